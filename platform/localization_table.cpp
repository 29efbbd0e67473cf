/*
 * Turns a CSV table into one array of texts per key and answers lookups from it. Loading passes
 * from file to text to parsed records and fills a local map that replaces the old one only after
 * the checks have passed, so a refused table changes nothing. File columns are mapped to the fixed
 * order of kLanguages, where index 0 is English, the fallback. Language and table are independent:
 * loading keeps the language, and switching needs no reload.
 */
#include "platform/localization_table.h"

#include <fstream>
#include <sstream>

#include "engine/assets/csv_reader.h"
#include "engine/core/log.h"

namespace platform {

namespace {
// Returns false so that a caller can log, report and leave in one statement; `error` may be null.
bool Fail(std::string* error, std::string message) {
  VLOG_WARN("localization: " << message);
  if (error) *error = std::move(message);
  return false;
}
}  // namespace

LocalizationTable& LocalizationTable::Shared() {
  static LocalizationTable table;
  return table;
}

std::optional<std::size_t> LocalizationTable::LanguageIndex(std::string_view code) {
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    if (kLanguages[i] == code) return i;
  }
  return std::nullopt;
}

bool LocalizationTable::Initialise(const std::filesystem::path& assetsDir) {
  if (initialised_) return true;
  // Only success is remembered, so a failed load can be tried again. A table loaded directly does
  // not set the flag, and a later Initialise replaces it.
  initialised_ = LoadFromFile(assetsDir / kDefaultFile);
  return initialised_;
}

bool LocalizationTable::LoadFromFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, "cannot open " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  if (!LoadFromText(text.str(), &why)) return Fail(error, file.string() + ": " + why);
  return true;
}

bool LocalizationTable::LoadFromText(std::string_view csv, std::string* error) {
  engine::CsvError csvError;
  auto records = engine::ParseCsv(csv, &csvError);
  if (!records) {
    return Fail(error, "line " + std::to_string(csvError.line) + ": " + csvError.message);
  }
  if (records->empty() || records->front().empty() || records->front()[0] != "key") {
    return Fail(error, "the first row must be the header, starting with \"key\"");
  }
  // column in the file -> language index
  const auto& header = records->front();
  // Entry 0, the key column, stays empty. A header "key,fr,en" gives none, 1, 0.
  std::vector<std::optional<std::size_t>> columns(header.size());
  bool hasEnglish = false;
  for (std::size_t c = 1; c < header.size(); ++c) {
    columns[c] = LanguageIndex(header[c]);
    if (!columns[c])
      VLOG_WARN("localization: column \"" << header[c] << "\" is no language; ignored");
    // An empty optional is not equal to 0, so an unknown column never passes for English.
    if (columns[c] == 0) hasEnglish = true;
  }
  if (!hasEnglish) return Fail(error, "the table has no English column");

  decltype(rows_) rows;
  for (std::size_t r = 1; r < records->size(); ++r) {
    const auto& record = (*records)[r];
    if (record[0].empty()) {
      VLOG_WARN("localization: row " << r + 1 << " has no key; ignored");
      continue;
    }
    auto [it, fresh] = rows.try_emplace(record[0]);
    if (!fresh) VLOG_WARN("localization: key " << record[0] << " appears twice; the last row wins");
    // A short row ends early and leaves the other languages as they were, empty for a new key;
    // cells beyond the header are dropped.
    for (std::size_t c = 1; c < record.size() && c < columns.size(); ++c) {
      if (columns[c]) it->second[*columns[c]] = record[c];
    }
  }
  rows_ = std::move(rows);
  return true;
}

bool LocalizationTable::SetLanguage(std::string_view code) {
  if (!LanguageIndex(code)) {
    VLOG_WARN("localization: unsupported language \"" << code << "\"");
    return false;
  }
  if (language_ == code) return true;
  // Set before the event, so handlers that look up texts get the new language.
  language_ = std::string(code);
  onLanguageChanged.Raise();
  return true;
}

std::string LocalizationTable::Lookup(std::string_view key) const {
  auto it = rows_.find(key);
  if (it == rows_.end()) return std::string(key);
  const auto& texts = it->second;
  // The index always exists: language_ starts as English and changes only after SetLanguage has
  // checked the code.
  const std::string& own = texts[*LanguageIndex(language_)];
  if (!own.empty()) return own;
  if (!texts[0].empty()) return texts[0];
  return std::string(key);
}

std::optional<std::string> LocalizationTable::Find(std::string_view key,
                                                   std::string_view language) const {
  auto it = rows_.find(key);
  auto index = LanguageIndex(language);
  if (it == rows_.end() || !index || it->second[*index].empty()) return std::nullopt;
  return it->second[*index];
}

std::vector<std::string> LocalizationTable::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(rows_.size());
  // The map is ordered, so the keys come out sorted.
  for (const auto& [key, texts] : rows_) keys.push_back(key);
  return keys;
}

}  // namespace platform
