#pragma once
// The menu scene's start screen: the title, the player's coins, Play (an offline table against
// three computer seats, for the stake of 500 coins), and Quit with its confirmation. The back key
// asks to quit, or closes the question when one is open.
#include "game/table/table_launch.h"
#include "game/ui/ui_controller.h"

namespace varnel {

class IntroStartController : public UIController {
 public:
  void InitApp() override;
  void HandleBack() override;

  // Opens the offline table when the player has coins for the stake; otherwise says so.
  void OnPlayButtonClick();
  void OnQuitButtonClick();

  // What the menu writes before it opens a table, then the table scene and its HUD.
  static void LaunchOfflineTable();
};

// Builds the start screen into the scene being built and returns its controller.
IntroStartController* BuildIntroStartScreen();

}  // namespace varnel

namespace varnel {
// Registers "IntroScene" with its managers and the start screen, and "GameSceneHUD".
void RegisterMenuScenes();
}  // namespace varnel
