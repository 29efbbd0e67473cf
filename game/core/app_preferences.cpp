#include "game/core/app_preferences.h"

#include "game/core/player_preference.h"

namespace varnel {

namespace {
// The first-launch set-up runs whenever a store is opened, before anyone reads or writes it, so
// that a counter written early in the first launch is not wiped by it afterwards.
engine::PreferenceStore& Instance() {
  static engine::PreferenceStore store = [] {
    engine::PreferenceStore s;
    PlayerPreference::RunFirstLaunchSetup(s);
    return s;
  }();
  return store;
}
}  // namespace

engine::PreferenceStore& AppPreferences::Store() {
  return Instance();
}

void AppPreferences::Open(const std::filesystem::path& dataDir) {
  Instance() = engine::PreferenceStore::Open(engine::PreferenceStore::DefaultPath(dataDir));
  PlayerPreference::RunFirstLaunchSetup(Instance());
}

void AppPreferences::UseMemoryStore() {
  Instance() = engine::PreferenceStore();
  PlayerPreference::RunFirstLaunchSetup(Instance());
}

}  // namespace varnel
