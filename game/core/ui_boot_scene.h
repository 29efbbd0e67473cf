#pragma once
// The first scene's script: hands the skins to the skin data, then loads "IntroScene" alone
// after _loadDelay seconds.
#include <functional>
#include <string>

#include "engine/core/object.h"

namespace varnel {

class UIBootScene : public engine::Component {
 public:
  float _loadDelay = 1.0f;

  // Set by the skin data at start-up: initialises the current skin and returns an empty text,
  // or the reason the app cannot start.
  static std::function<std::string()> skinInit;
  // The last boot failure, shown to the player instead of the menu.
  static std::string bootError;

  void Awake() override;
  void LoadLevel();

  static constexpr const char* kSceneName = "BootScene";
};

// Registers the app's scenes: "BootScene", "IntroScene", "GameScene", "GameSceneHUD". The menu
// and the table register fuller builders of their own scenes over these.
void RegisterScenes();
// The process-wide managers that the menu scene carries (the first copy of each is kept).
void BuildIntroManagers();

}  // namespace varnel
