/*
 * Registers three scenes that build the ordinary menu scene and add a component to it which opens
 * one profile window. The component polls: Step looks at the menu's state and, while it isn't
 * ready, schedules itself again and returns. The guest window needs only the running UI tween to
 * end, since it switches to the login screen itself; the other two also wait for the main menu
 * screen.
 */
#include "game/menus/profile_preview_scenes.h"

#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/menus/guest_profile_windows.h"
#include "game/menus/intro_scene.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/services/player_profile.h"

namespace varnel {

namespace {

enum class Preview { GuestWindow, Profile, UpdateProfile };

// Waits for the menu to settle, then opens the window under review.
class OpenProfileWindow : public engine::Component {
 public:
  Preview preview = Preview::Profile;

  void Start() override {
    ExtensionUtils::InvokeDelayed(
        this, [this] { Step(); }, 0.2f);
  }

 private:
  // Every wait is a new one-shot call followed by a return, so at most one Step is pending and the
  // window is opened once.
  void Step() {
    auto* menu = gameObject()->GetComponent<IntroScreenUIController>();
    if (!menu) return;
    if (Game::tweeningUI) {
      ExtensionUtils::InvokeDelayed(
          this, [this] { Step(); }, 0.1f);
      return;
    }
    if (preview == Preview::GuestWindow) {
      // The window is opened from ShowScreen's callback, after the switch to the login screen, and
      // the name and avatar are filled in after ShowWindow.
      menu->ShowScreen(UIScreens::LoginScreen, nullptr, [menu] {
        menu->ShowWindow(UIWindows::GuestLoginWindow);
        if (menu->_guestNameInputField) menu->_guestNameInputField->SetText("Mirabel");
        if (menu->guestAvatars.size() > 2 && menu->guestAvatars[2])
          menu->SelectAvatar(menu->guestAvatars[2]->bgSprite.get(), 2);
      });
      return;
    }
    if (Game::uiScreen() != UIScreens::MainMenuScreen) {
      ExtensionUtils::InvokeDelayed(
          this, [this] { Step(); }, 0.1f);
      return;
    }
    // A negative index means no avatar was chosen. A profile that already has one is shown as it
    // is, with its own name.
    if (PlayerProfile::guestAvatarIndex() < 0) {
      // The guest of a headless run chose nothing; a player always has a name and an avatar.
      PlayerProfile::guestAvatarIndex(4);
      PlayerProfile::playerName("Mirabel Santos");
      PlayerProfile::GetLocalPlayerPictureOrStandIn([menu](engine::SpritePtr picture) {
        if (picture && menu->_mainMenuProfileImage) menu->_mainMenuProfileImage->SetSprite(picture);
      });
    }
    menu->ShowPlayerProfileWindow();
    if (preview == Preview::UpdateProfile)
      ExtensionUtils::InvokeDelayed(
          this, [menu] { menu->ShowUpdateProfileWindow(); }, 0.8f);
  }
};

void Register(const char* name, Preview preview) {
  // The flag is cleared before the menu is built, so the menu never starts with the quiet login
  // on. Setting preview after AddComponent is early enough, because Start only schedules Step and
  // Step is what reads it.
  engine::SceneManager::Register(name, [preview] {
    // The guest window is shown as it is, not skipped by a headless run's quiet login.
    if (preview == Preview::GuestWindow)
      IntroScreenUIController::guestLoginWithoutQuestions = false;
    BuildIntroScene()->gameObject()->AddComponent<OpenProfileWindow>()->preview = preview;
  });
}

}  // namespace

void RegisterProfilePreviewScenes() {
  Register(kGuestWindowPreviewScene, Preview::GuestWindow);
  Register(kProfilePreviewScene, Preview::Profile);
  Register(kUpdateProfilePreviewScene, Preview::UpdateProfile);
}

}  // namespace varnel
