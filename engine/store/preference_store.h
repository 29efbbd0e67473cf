#pragma once
// Key-value preference store: ints, floats and texts by key. Writes are visible to reads at once;
// they reach the disk only on Save, which replaces the file atomically (temp file, fsync, rename),
// so a crash at any moment leaves either the old file or the new one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

class PreferenceStore {
 public:
  // A store with no file behind it; Save succeeds and keeps nothing.
  PreferenceStore() = default;

  // Loads `path` when it exists. A file that cannot be read or parsed is renamed aside
  // (see SetAsidePath) and the store starts empty.
  static PreferenceStore Open(const std::filesystem::path& path);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // A key holding another type reads as the default.
  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
  void SetInt(const std::string& key, std::int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  // Writes every value to the file. Returns false (and logs) when the disk refused.
  bool Save();

  std::size_t size() const { return values_.size(); }
  const std::filesystem::path& path() const { return path_; }
  bool persistent() const { return !path_.empty(); }

  // Runs between writing the temp file and renaming it; returning false stops the save there,
  // exactly as a crash at that moment would. For tests.
  void SetBeforeRenameHookForTest(std::function<bool()> hook) { beforeRename_ = std::move(hook); }

  // Where an unreadable file of `path` is kept: "<name>.corrupt" beside it.
  static std::filesystem::path SetAsidePath(const std::filesystem::path& path);
  static std::filesystem::path TempPath(const std::filesystem::path& path);

  // The default store file: $XDG_DATA_HOME/varnel/preferences.json, or
  // ~/.local/share/varnel/preferences.json; `dataDir` overrides the folder when not empty.
  static std::filesystem::path DefaultPath(const std::filesystem::path& dataDir = {});

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  bool LoadFile();

  std::filesystem::path path_;
  std::map<std::string, Value> values_;
  std::function<bool()> beforeRename_;
};

}  // namespace engine
