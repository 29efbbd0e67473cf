#pragma once
// The menu scene's start screen: the title, the player's coins, Play (an offline table against
// three computer seats, for the stake of 500 coins), and Quit with its confirmation. The back key
// asks to quit, or closes the question when one is open. On an online skin the screen logs in
// to the backend as it opens (a saved login, or a guest under the default name) behind a loading
// overlay, and offers the guest login again when it fails.
#include "engine/core/event.h"
#include "engine/ui/label.h"
#include "game/core/enums.h"
#include "game/table/table_launch.h"
#include "game/ui/ui_controller.h"

namespace varnel {

class IntroStartController : public UIController {
 public:
  void InitApp() override;
  void HandleBack() override;

  void Update() override;

  // Opens the offline table when the player has coins for the stake; otherwise the no-coins
  // offer (a rewarded video for coins when one is ready).
  void OnPlayButtonClick();
  void OnQuitButtonClick();
  // Logs in when no login of this run holds yet.
  void OnGuestLoginButtonClick();

  engine::Ref<engine::GameObject> guestLoginButton;
  engine::Ref<engine::Label> playerNameLabel;

  void HandleNoBetCoinsDialog();
  void ShowAdMobPrivacyOptionScreen();

  // Shown while the consent service asks for a privacy-options entry point.
  engine::Ref<engine::GameObject> mPrivacyButton;

  // What the menu writes before it opens a table, then the table scene and its HUD.
  static void LaunchOfflineTable();

 private:
  void StartLogin();
  void ShowLoginOffer(bool show);

  engine::Event<bool>::Subscription setupCompleteSub_;
  engine::Event<const std::string&>::Subscription nameSub_;
};

// Builds the start screen into the scene being built and returns its controller.
IntroStartController* BuildIntroStartScreen();

}  // namespace varnel

namespace varnel {
// Registers "IntroScene" with its managers and the start screen, and "GameSceneHUD".
void RegisterMenuScenes();
}  // namespace varnel
