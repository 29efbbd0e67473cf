#pragma once
// The device's one preference store, opened from the data directory at start-up (the first-launch
// set-up of PlayerPreference runs as it opens). Tests and headless tools that set no directory
// get a store with no file behind it.
#include <filesystem>

#include "engine/store/preference_store.h"

namespace varnel {

class AppPreferences {
 public:
  static engine::PreferenceStore& Store();
  // Opens (or re-opens) the store file under dataDir; an empty dir uses the default location.
  static void Open(const std::filesystem::path& dataDir);
  // Replaces the store with an empty one that keeps nothing (tests).
  static void UseMemoryStore();
};

}  // namespace varnel
