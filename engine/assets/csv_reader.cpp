/*
 * Reads CSV in one pass with a four-state machine, after checking the whole text for UTF-8, so the
 * parser itself can work byte by byte. Characters collect in a field, fields in a record and
 * records in the result; the first error discards everything read so far.
 */
#include "engine/assets/csv_reader.h"

#include <cstdint>

namespace engine {

// The lead byte gives the sequence length and the first bits, and each continuation byte adds six
// more: E2 82 AC builds 2, then 0x82, then 0x20AC. C0 AF builds 0x2F, which is below the two-byte
// minimum of 0x80, and is refused.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      // The text ends in the middle of a sequence.
      if (i + k >= n) return false;
      const auto cc = static_cast<std::uint8_t>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::optional<std::vector<CsvRecord>> ParseCsv(std::string_view text, CsvError* error) {
  auto fail = [&](int line, const char* message) -> std::optional<std::vector<CsvRecord>> {
    if (error) *error = {line, message};
    return std::nullopt;
  };
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (!IsValidUtf8(text)) return fail(0, "the text is not valid UTF-8");

  enum class State { StartField, Unquoted, Quoted, AfterQuote };
  State state = State::StartField;
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string field;
  int line = 1;
  // Where the open quote began, which tells more than the end of the text, where the missing quote
  // is noticed.
  int quoteLine = 0;

  auto endField = [&] {
    record.push_back(std::move(field));
    // A moved-from string has no guaranteed content, so it is cleared before reuse.
    field.clear();
    state = State::StartField;
  };
  auto endRecord = [&] {
    endField();
    records.push_back(std::move(record));
    record.clear();
  };

  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const bool newline = c == '\n' || c == '\r';
    if (newline && state != State::Quoted) {
      // CRLF is taken as one line end; a lone CR ends a record too.
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      // A line with nothing on it is not a record.
      if (!(state == State::StartField && record.empty())) endRecord();
      ++line;
      continue;
    }
    switch (state) {
      case State::StartField:
        if (c == '"') {
          state = State::Quoted;
          quoteLine = line;
        } else if (c == ',') {
          endField();
        } else {
          field.push_back(c);
          state = State::Unquoted;
        }
        break;
      case State::Unquoted:
        if (c == ',') {
          endField();
        } else if (c == '"') {
          return fail(line, "a quote inside an unquoted field");
        } else {
          field.push_back(c);
        }
        break;
      case State::Quoted:
        if (c == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field.push_back('"');
            ++i;
          } else {
            state = State::AfterQuote;
          }
        } else {
          // Only LF counts here, so a CRLF inside quotes adds one line.
          if (c == '\n') ++line;
          field.push_back(c);
        }
        break;
      case State::AfterQuote:
        // Line ends were handled above the switch, so a comma is the one character still allowed.
        if (c != ',') return fail(line, "text after a closing quote");
        endField();
        break;
    }
  }
  if (state == State::Quoted) return fail(quoteLine, "a quoted field is never closed");
  // Ends a last record that has no line break. For "a," the state is StartField but the record
  // holds one field, so a second, empty field is added.
  if (!(state == State::StartField && record.empty())) endRecord();
  return records;
}

}  // namespace engine
