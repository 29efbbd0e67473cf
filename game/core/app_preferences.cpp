#include "game/core/app_preferences.h"

namespace varnel {

namespace {
engine::PreferenceStore& Instance() {
  static engine::PreferenceStore store;
  return store;
}
}  // namespace

engine::PreferenceStore& AppPreferences::Store() { return Instance(); }

void AppPreferences::Open(const std::filesystem::path& dataDir) {
  Instance() = engine::PreferenceStore::Open(engine::PreferenceStore::DefaultPath(dataDir));
}

void AppPreferences::UseMemoryStore() { Instance() = engine::PreferenceStore(); }

}  // namespace varnel
