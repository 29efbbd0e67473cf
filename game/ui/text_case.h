#pragma once
// Upper-casing of shown texts by the rules of the current language (ß becomes SS in German,
// accented letters keep their accents), never byte by byte.
#include <string>
#include <string_view>

namespace varnel {

std::string ToUpperText(std::string_view utf8);

}  // namespace varnel
