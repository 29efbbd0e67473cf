// The menu's side of the daily rewards: the check after each showing of the main menu and the
// window's button.
#include "game/core/game.h"
#include "game/menus/daily_rewards_interface.h"
#include "game/menus/intro_login.h"
#include "game/menus/intro_screen_ui_controller.h"

namespace varnel {

void IntroScreenUIController::CheckForDailyRewards() {
  if (!IntroLogin::LoggedIn() || !Game::isConnectedToInternet()) return;
  if (DailyRewardsInterface* rewards = _dailyRewards.get()) rewards->Init();
}

void IntroScreenUIController::ShowDailyRewardsWindow() {
  ShowWindow(UIWindows::DailyRewardsWindow);
  if (DailyRewardsInterface* rewards = _dailyRewards.get()) rewards->OnWindowOpened();
}

}  // namespace varnel
