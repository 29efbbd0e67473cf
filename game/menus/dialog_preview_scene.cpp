#include "game/menus/dialog_preview_scene.h"

#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "game/core/extension_utils.h"
#include "game/menus/intro_start_screen.h"

namespace varnel {

namespace {
// Asks the start screen's quit question a moment after the scene opens.
class AskToQuit : public engine::Component {
 public:
  void Start() override {
    ExtensionUtils::InvokeDelayed(
        this,
        [this] {
          if (auto* menu = gameObject()->GetComponent<IntroStartController>()) menu->OnQuitButtonClick();
        },
        0.3f);
  }
};
}  // namespace

void RegisterUIPreviewScenes() {
  engine::SceneManager::Register(kDialogPreviewScene, [] {
    BuildIntroStartScreen()->gameObject()->AddComponent<AskToQuit>();
  });
}

}  // namespace varnel
