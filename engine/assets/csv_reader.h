#pragma once
// CSV as RFC 4180 writes it: fields separated by commas, records by LF or CRLF; a field in double
// quotes may hold commas, line breaks and doubled quotes (""). The text must be UTF-8; a leading
// byte-order mark is skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using CsvRecord = std::vector<std::string>;

struct CsvError {
  int line = 0;  // 1-based line of the text where reading stopped
  std::string message;
};

// Returns every record, or nothing when the text is malformed (error then says where and why).
// An empty line is skipped; a line holding only "" is a record of one empty field.
std::optional<std::vector<CsvRecord>> ParseCsv(std::string_view text, CsvError* error = nullptr);

bool IsValidUtf8(std::string_view text);

}  // namespace engine
