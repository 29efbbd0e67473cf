#pragma once
// The app's texts in six languages, read from a CSV table: a header row "key,en,fr,de,es,it,pt"
// (language columns in any order, English required), then one row per text key. An empty cell is
// a missing translation and reads as the English text; a key the table lacks reads as its own name.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace platform {

class LocalizationTable {
 public:
  // Supported languages; English is the first and the fallback.
  static constexpr std::array<std::string_view, 6> kLanguages = {"en", "fr", "de",
                                                                 "es", "it", "pt"};
  static constexpr std::string_view kDefaultFile = "localization/texts.csv";

  // The table the app uses.
  static LocalizationTable& Shared();

  // Loads `assetsDir`/localization/texts.csv once; later calls keep the loaded table.
  bool Initialise(const std::filesystem::path& assetsDir);
  bool initialised() const { return initialised_; }

  // Replace the table. On malformed input the old table stays and false is returned, with a log
  // line and the reason in `error`.
  bool LoadFromFile(const std::filesystem::path& file, std::string* error = nullptr);
  bool LoadFromText(std::string_view csv, std::string* error = nullptr);

  // Switches the language; an unsupported code changes nothing and returns false. The event
  // fires only when the language actually changes.
  bool SetLanguage(std::string_view code);
  const std::string& CurrentLanguage() const { return language_; }
  bool IsFirstLanguage() const { return language_ == kLanguages[0]; }

  // The text of `key` in the current language, falling back to English, then to the key name.
  std::string Lookup(std::string_view key) const;
  // The text exactly as the table holds it for one language, without fallback.
  std::optional<std::string> Find(std::string_view key, std::string_view language) const;
  std::vector<std::string> Keys() const;

  engine::Event<> onLanguageChanged;

 private:
  static std::optional<std::size_t> LanguageIndex(std::string_view code);

  // key -> texts, in the order of kLanguages (empty = missing)
  std::map<std::string, std::array<std::string, kLanguages.size()>, std::less<>> rows_;
  std::string language_{kLanguages[0]};
  bool initialised_ = false;
};

}  // namespace platform
