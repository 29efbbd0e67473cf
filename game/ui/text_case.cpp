/*
 * Upper-cases UTF-8 text through an ICU string under the language current at the call, so one
 * input can give different results: Turkish turns i into İ.
 */
#include "game/ui/text_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/localization_table.h"

namespace varnel {

std::string ToUpperText(std::string_view utf8) {
  const std::string& language = platform::LocalizationTable::Shared().CurrentLanguage();
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.toUpper(icu::Locale(language.c_str()));
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace varnel
