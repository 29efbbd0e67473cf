/*
 * Keeps preferences in a map from key to one typed value, and moves the whole map to and from a
 * JSON document that has one object per type. Open stores the path, clears a leftover temp file
 * and fills the map through LoadFile; after that, getters and setters touch just the map. Save
 * writes everything to a temp file beside the target, syncs it, renames it over the target and
 * then syncs the folder. That order matters: renaming before the data is synced could leave the
 * real name on an incomplete file after a crash.
 */
#include "engine/store/preference_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// write may take fewer bytes than asked, so the loop goes on from where it stopped: with 100 bytes
// and a first call that takes 60, the second starts at offset 60 with 40 left. An interrupted call
// is simply repeated.
bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable.
void SyncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which means the working directory. Failure here is
  // not reported, because the rename has already taken effect.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path PreferenceStore::SetAsidePath(const fs::path& path) {
  // The suffix is added to the full name, so preferences.json becomes preferences.json.corrupt in
  // the same folder, and the rename in Open stays within one directory.
  fs::path p = path;
  p += ".corrupt";
  return p;
}

fs::path PreferenceStore::TempPath(const fs::path& path) {
  fs::path p = path;
  p += ".tmp";
  return p;
}

fs::path PreferenceStore::DefaultPath(const fs::path& dataDir) {
  fs::path folder = dataDir;
  if (folder.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset.
    if (xdg && *xdg) {
      folder = fs::path(xdg) / "varnel";
    } else if (home && *home) {
      folder = fs::path(home) / ".local" / "share" / "varnel";
    } else {
      folder = "varnel-data";
    }
  }
  return folder / "preferences.json";
}

PreferenceStore PreferenceStore::Open(const fs::path& path) {
  PreferenceStore store;
  store.path_ = path;
  std::error_code ec;
  // A temp file left by a save that never reached its rename is not a committed version.
  fs::remove(TempPath(path), ec);
  // A missing file is a normal first run and gives an empty store. When loading fails, path_ stays
  // set, so the next Save creates a fresh file under the original name.
  if (fs::exists(path, ec) && !store.LoadFile()) {
    store.values_.clear();
    fs::path aside = SetAsidePath(path);
    fs::rename(path, aside, ec);
    VLOG_WARN("preferences: " << path.string() << " could not be read; kept as " << aside.string()
                              << (ec ? " (rename failed: " + ec.message() + ")" : std::string())
                              << ", starting with defaults");
  }
  return store;
}

bool PreferenceStore::LoadFile() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return false;
  // With exceptions off, a syntax error yields a discarded value. Empty text is such an error, so
  // a zero-length file counts as unreadable.
  json doc = json::parse(buf.str(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return false;

  auto section = [&](const char* name) -> const json* {
    auto it = doc.find(name);
    if (it == doc.end()) return nullptr;
    if (!it->is_object()) {
      VLOG_WARN("preferences: section " << name << " is not an object; dropped");
      return nullptr;
    }
    return &*it;
  };
  if (const json* ints = section("ints")) {
    for (const auto& [key, v] : ints->items()) {
      // The range is tested in 64 bits before narrowing: 99999999999 exceeds 2147483647, so that
      // entry is dropped while its neighbours still load.
      if (v.is_number_integer() &&
          v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
          v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
        values_[key] = static_cast<std::int32_t>(v.get<std::int64_t>());
      } else {
        VLOG_WARN("preferences: int " << key << " has a bad value; dropped");
      }
    }
  }
  if (const json* floats = section("floats")) {
    for (const auto& [key, v] : floats->items()) {
      // Integers pass this test too, so a stored 2 loads as 2.0f.
      if (v.is_number()) {
        values_[key] = v.get<float>();
      } else {
        VLOG_WARN("preferences: float " << key << " has a bad value; dropped");
      }
    }
  }
  if (const json* strings = section("strings")) {
    for (const auto& [key, v] : strings->items()) {
      if (v.is_string()) {
        values_[key] = v.get<std::string>();
      } else {
        VLOG_WARN("preferences: text " << key << " has a bad value; dropped");
      }
    }
  }
  return true;
}

bool PreferenceStore::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
  values_.erase(key);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
}

std::int32_t PreferenceStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // get_if gives null when the key holds another type; nothing is converted, so a float 1.0 read
  // here yields the default.
  if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
  return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key,
                                       const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, std::int32_t value) {
  // Assigning to the variant replaces the type as well as the value, so a key has one type at a
  // time and Save puts it in one section.
  values_[key] = value;
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
  values_[key] = value;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
}

bool PreferenceStore::Save() {
  if (path_.empty()) return true;
  json ints = json::object(), floats = json::object(), strings = json::object();
  for (const auto& [key, v] : values_) {
    if (auto* i = std::get_if<std::int32_t>(&v)) {
      ints[key] = *i;
    } else if (auto* f = std::get_if<float>(&v)) {
      floats[key] = *f;
    } else {
      strings[key] = std::get<std::string>(v);
    }
  }
  json doc = {{"format", 1}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
  // Invalid UTF-8 in a text is replaced rather than failing the whole save.
  std::string text = doc.dump(1, ' ', false, json::error_handler_t::replace);
  text.push_back('\n');

  std::error_code ec;
  const fs::path folder = path_.parent_path();
  // The error code is not checked here: if the folder could not be made, the open below fails and
  // reports it.
  if (!folder.empty()) fs::create_directories(folder, ec);
  const fs::path temp = TempPath(path_);
  // Mode 0600 keeps the file private to its owner, and the rename carries that mode over to the
  // final file.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    VLOG_WARN("preferences: cannot write " << temp.string() << ": " << std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // close comes first in the expression so that it runs even after a failed write; its own failure
  // also fails the save.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    VLOG_WARN("preferences: writing " << temp.string() << " failed: " << std::strerror(errno));
    fs::remove(temp, ec);
    return false;
  }
  // Unlike the failure paths around it, this one leaves the temp file in place, as a crash would;
  // the next Open removes it.
  if (beforeRename_ && !beforeRename_()) return false;
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    VLOG_WARN("preferences: cannot replace " << path_.string() << ": " << std::strerror(errno));
    fs::remove(temp, ec);
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace engine
