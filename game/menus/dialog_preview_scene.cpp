#include "game/menus/dialog_preview_scene.h"

#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "game/core/extension_utils.h"
#include "game/menus/fortune_wheel_manager.h"
#include "game/menus/intro_scene.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/profile_preview_scenes.h"

namespace varnel {

namespace {
// Asks the menu's quit question a moment after the scene opens.
class AskToQuit : public engine::Component {
 public:
  void Start() override {
    ExtensionUtils::InvokeDelayed(
        this,
        [this] {
          if (auto* menu = gameObject()->GetComponent<IntroScreenUIController>()) {
            menu->ContinueToMainMenu();
            menu->ShowQuitDialog();
          }
        },
        0.6f);
  }
};

// Opens the menu's own fortune wheel over the start screen with its free spin ready, and spins
// it.
class SpinTheWheel : public engine::Component {
 public:
  engine::Ref<FortuneWheelManager> wheel;
  void Start() override {
    if (!wheel) return;
    wheel->TimerMaxSeconds = 0;
    wheel->ShowPanel();
    wheel->Init();
    ExtensionUtils::InvokeDelayed(
        this,
        [this] {
          if (wheel) wheel->TurnWheelButtonClick();
        },
        0.8f);
  }
};
}  // namespace

void RegisterUIPreviewScenes() {
  RegisterProfilePreviewScenes();
  engine::SceneManager::Register(
      kDialogPreviewScene, [] { BuildIntroScene()->gameObject()->AddComponent<AskToQuit>(); });
  engine::SceneManager::Register(kFortuneWheelPreviewScene, [] {
    IntroScreenUIController* menu = BuildIntroScene();
    menu->gameObject()->AddComponent<SpinTheWheel>()->wheel = menu->_freeRewardManager;
  });
}

}  // namespace varnel
