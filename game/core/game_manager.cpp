/*
 * Claims the single instance on the first Awake and does the process-wide setup once; an extra
 * copy leaves before it can touch the launch count.
 */
#include "game/core/game_manager.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "game/core/app_preferences.h"

namespace varnel {

engine::Ref<GameManager> GameManager::instance;

void GameManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  if (instance) return;
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
  auto& prefs = AppPreferences::Store();
  // A missing key reads as 0, so the first launch stores 1.
  prefs.SetInt(kLaunchCountKey, prefs.GetInt(kLaunchCountKey, 0) + 1);
  engine::Log::SetAppLoggingEnabled(false);
  engine::Screen::SetNeverSleep(true);
}

}  // namespace varnel
