// The table launch of the menu: the three play modes with their checks, the resume question, the
// stake window with its coin check, create or join for a private table, the code window, the
// no-coins offer, and the scene change to the table.
#include <string>

#include "engine/core/scene_manager.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/services/ads_manager.h"
#include "game/services/player_profile.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_sound.h"

namespace varnel {

namespace {
// Coins the player must hold before the bet window opens at all; with fewer, the no-coins offer
// takes its place. The stake then picked is checked again in onChooseBets.
constexpr int kSmallestStake = IntroScreenUIController::VARNEL_BET_AMOUNT_OPTION_1;
bool RewardVideoReady() {
  return AdsManager::instance && AdsManager::instance->rewardVideoReady();
}
}  // namespace

// The offline game saved at the table is what the resume question offers.
std::function<bool()> IntroScreenUIController::IsSavedGameDataProgressExists = [] {
  // Replaceable hook; PlayOfflineGame takes an empty one to mean that no saved game exists.
  return GamePlayScript::IsSavedGameDataProgressExists();
};
// This default reports no new version, so it never holds up online play; a hook that returns true
// makes OnlineModeChecks fail.
std::function<bool()> IntroScreenUIController::CheckForNewVersion = [] { return false; };

// The table type and mode are set before the resume question, so its "new game" answer can go
// straight on to the stake without setting them again.
void IntroScreenUIController::PlayOfflineGame() {
  if (Game::tweeningUI) return;
  GamePlayScript::mTableType = Constants::OFFLINE;
  Game::SetGameMode(PlayModes::Offline);
  if (IsSavedGameDataProgressExists && IsSavedGameDataProgressExists()) {
    HandleResumeSavedGame();
    return;
  }
  OpenBetWindowOrOffer(false);
}

// The checks stop at the first failure: a running UI tween, then the connection, the login and
// last the version hook. Callers run this before they touch any table state, so a refused tap
// leaves the previous mode and table type as they were.
bool IntroScreenUIController::OnlineModeChecks() {
  if (Game::tweeningUI) return false;
  if (!CheckIfConnectedToInternet(true)) return false;
  if (!CheckIfLoggedInToCurrentSession(true)) return false;
  return !(CheckForNewVersion && CheckForNewVersion());
}

void IntroScreenUIController::PlayOnlineRandom() {
  if (!OnlineModeChecks()) return;
  Game::SetGameMode(PlayModes::OnlineRandom);
  GamePlayScript::mTableType = Constants::MULTIPLAYER;
  OpenBetWindowOrOffer(false);
}

void IntroScreenUIController::PlayOnlinePrivate(bool isFromJoinButton) {
  if (!OnlineModeChecks()) return;
  Game::SetGameMode(PlayModes::OnlinePrivate);
  GamePlayScript::mTableType = Constants::PRIVATE_TABLE;
  // A code left from an earlier private game is dropped here. An invited player's code has to
  // survive until the table loads, so it is kept.
  if (!GamePlayScript::mIsInvitedToGame) GamePlayScript::mJoinRoomCode.clear();
  OpenBetWindowOrOffer(isFromJoinButton);
}

// The flag matters only on the offer path, where it decides whether the bet window opens after a
// rewarded video.
void IntroScreenUIController::OpenBetWindowOrOffer(bool isFromJoinButton) {
  if (PlayerProfile::totalCoins() >= kSmallestStake)
    ShowWindow(UIWindows::BetScreenWindow);
  else
    HandleNoBetCoinsDialog(true, isFromJoinButton);
}

void IntroScreenUIController::HandleResumeSavedGame() {
  // The answer comes later, when this controller may be gone, so the callback holds a Ref and
  // tests it before use.
  engine::Ref<IntroScreenUIController> self(this);
  DialogBox::Show(
      Game::GetLocTxt(LKeys::STR_RESUME), Game::GetLocTxt(LKeys::STR_GAME_RESUME_DESC),
      Game::GetLocTxt(LKeys::STR_RESUME), Game::GetLocTxt(LKeys::STR_NEW),
      [self](bool response, bool didCancel) {
        if (!self || didCancel) return;
        if (response) {
          // Resuming skips the bet window: no coin check runs and mBetAmount is not set on this
          // path.
          GamePlayScript::isSavedGameExists = true;
          Game::SetGameMode(PlayModes::Offline);
          LoadGameScene();
          return;
        }
        GamePlayScript::isSavedGameExists = false;
        self->OpenBetWindowOrOffer(false);
      },
      false, true);
}

// Without a ready video this is a plain notice with one button. With one, the player can watch it
// for coins; fromMainMenu picks the notice's text, the amount credited and what follows.
void IntroScreenUIController::HandleNoBetCoinsDialog(bool fromMainMenu, bool isFromJoinButton) {
  if (!RewardVideoReady()) {
    DialogBox::Show(
        Game::GetLocTxt(LKeys::ALERT),
        Game::GetLocTxt(fromMainMenu ? LKeys::STR_NOCOINS_MENU : LKeys::STR_NOCOINS_GENERAL),
        Game::GetLocTxt(LKeys::OK), nullptr);
    return;
  }
  engine::Ref<IntroScreenUIController> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::STR_NOCOINS_500_DESC),
                  Game::GetLocTxt(LKeys::WATCH), Game::GetLocTxt(LKeys::LATER),
                  [self, fromMainMenu, isFromJoinButton](bool response, bool didCancel) {
                    // The instance is tested again because time has passed between the readiness
                    // check and the player's answer.
                    if (!response || didCancel || !AdsManager::instance) return;
                    AdsManager::instance->ShowRewardVideo(
                        [self, fromMainMenu, isFromJoinButton](bool completed, int reward) {
                          if (!completed) return;
                          // The coins are credited here, at the reward: a loading overlay can hide
                          // the dialog below without its callback, and coins granted on its close
                          // would be lost.
                          if (fromMainMenu) {
                            // The menu path credits the amount the ad callback reports. No test of
                            // self comes first, so the player gets the coins even when the menu is
                            // gone.
                            PlayerProfile::AddCoins(reward);
                            DialogBox::Show(Game::GetLocTxt(LKeys::FREECOINS),
                                            FreeCoinsRewardText(reward), Game::GetLocTxt(LKeys::OK),
                                            [self, isFromJoinButton](bool, bool) {
                                              // Only the join path goes on to the bet window;
                                              // otherwise the player stays where the offer was
                                              // made.
                                              if (self && isFromJoinButton)
                                                self->ShowWindow(UIWindows::BetScreenWindow);
                                            });
                          } else {
                            // Outside the menu path the amount is fixed, whatever reward the
                            // callback reports.
                            PlayerProfile::AddCoins(VARNEL_AD_REWARD_COINS);
                            DialogBox::Show(Game::GetLocTxt(LKeys::STR_FREE_COINS),
                                            Game::GetLocTxt(LKeys::STR_COINS_RECVD),
                                            Game::GetLocTxt(LKeys::OK), nullptr);
                          }
                          if (DialogBox::showingLoadingScreen()) DialogBox::HideLoadingScreen();
                        });
                  });
}

void IntroScreenUIController::onChooseBets(int betAmt) {
  PlayOneShot(AudioClips::ButtonTap);
  // A balance equal to the stake is enough: 500 coins pass for a stake of 500, 499 lead to the
  // offer. Nothing is deducted here.
  if (PlayerProfile::totalCoins() < betAmt) {
    HandleNoBetCoinsDialog(false, false);
    return;
  }
  GamePlayScript::isSavedGameExists = false;
  GamePlayScript::mBetAmount = betAmt;
  // A private table without an invitation still needs the create or join answer, so the bet window
  // stays open behind that question. An invited player already has a room code and goes straight
  // to the table.
  if (GamePlayScript::mTableType == Constants::PRIVATE_TABLE && !GamePlayScript::mIsInvitedToGame) {
    ShowPlayOnlinePrivateOptionDialog();
    return;
  }
  HideWindow(UIWindows::BetScreenWindow);
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
  LoadGameScene();
}

void IntroScreenUIController::ShowPlayOnlinePrivateOptionDialog() {
  engine::Ref<IntroScreenUIController> self(this);
  DialogBox::Show(
      Game::GetLocTxt(LKeys::STR_PRIVATE_TABLE), Game::GetLocTxt(LKeys::STR_CR_JOIN_TABLE),
      Game::GetLocTxt(LKeys::STR_CREATE), Game::GetLocTxt(LKeys::JOIN),
      [self](bool response, bool didCancel) {
        // Cancelling leaves the bet window open, so another stake can be picked.
        if (!self || didCancel) return;
        self->HideWindow(UIWindows::BetScreenWindow);
        if (response) {
          // Creating loads the table with an empty room code; joining stores four characters in
          // SubmitPrivateModeJoinCode first.
          GamePlayScript::mJoinRoomCode.clear();
          LoadGameScene();
          return;
        }
        if (self->_privatecodeTextField) self->_privatecodeTextField->SetText("");
        // Brings the Join button in line with the emptied field: length 0 is not 4, so it is
        // disabled.
        self->OnPrivateModeJoinTextFieldValueChanged();
        // The bet window's close runs first; the code window follows it.
        self->Invoke("ShowCodeEnterWindow", UIWindow::WINDOWANIMATIONTIME + 0.05,
                     [c = self.get()] { c->ShowWindow(UIWindows::CodeEnterWindow); });
      },
      false, true);
}

void IntroScreenUIController::OnPrivateModeJoinTextFieldValueChanged() {
  if (!_privatecodeTextField || !_privatecodeJoinButton) return;
  // Only the length counts: "123" keeps the button disabled, "1234" enables it.
  const bool four = _privatecodeTextField->text().size() == 4;
  _privatecodeJoinButton->ChangeButtonState(four ? UIButton::ButtonState::Enabled
                                                 : UIButton::ButtonState::Disabled);
}

// Connection and length are tested again at the moment of joining. A code of the wrong length gets
// a notice and leaves mJoinRoomCode unchanged.
void IntroScreenUIController::SubmitPrivateModeJoinCode() {
  if (!_privatecodeTextField) return;
  if (!CheckIfConnectedToInternet(true)) return;
  const std::string code = _privatecodeTextField->text();
  if (code.size() == 4) {
    GamePlayScript::mJoinRoomCode = code;
    LoadGameScene();
    return;
  }
  DialogBox::Show(Game::GetLocTxt(LKeys::STR_INVALID_CODE),
                  Game::GetLocTxt(LKeys::STR_INVALID_CODE_DESC), Game::GetLocTxt(LKeys::OK),
                  nullptr);
}

void IntroScreenUIController::CloseBetScreenWindow() {
  if (GamePlayScript::mIsInvitedToGame) {
    // The flag and the code go together. A flag left set would make the next private game keep the
    // old code and skip the create or join question.
    GamePlayScript::mIsInvitedToGame = false;
    GamePlayScript::mJoinRoomCode.clear();
  }
  HideWindow(UIWindows::BetScreenWindow);
}

// Gives up a pending invitation as CloseBetScreenWindow does, but leaves the window open, and acts
// only while the bet window is the active one.
void IntroScreenUIController::HandleInviteResetInBetScreenWindow() {
  UIWindow* active = Game::activeWindow.get();
  if (active && active->windowName == UIWindows::BetScreenWindow &&
      GamePlayScript::mIsInvitedToGame) {
    GamePlayScript::mIsInvitedToGame = false;
    GamePlayScript::mJoinRoomCode.clear();
  }
}

void IntroScreenUIController::OnBetDialogCancelButtonClicked() {
  engine::GameObject* bet = mBetObject.get();
  engine::GameObject* anchor = mBetDialogPositionObj.get();
  if (!bet || !anchor) return;
  // The target is measured from the anchor, not from the dialog's current place, so a repeated
  // call ends at the same spot.
  const engine::Vector3 p = anchor->transform()->position();
  engine::tween::Move(bet->transform(), {p.x + 10, p.y, p.z}, 0.2);
}

// Callers set the table's static fields first. The Single load replaces the menu and the HUD is
// added to the table scene, so the HUD has to come second.
void IntroScreenUIController::LoadGameScene() {
  engine::SceneManager::LoadSceneAsync(Game::GAMESCENENAME, engine::LoadSceneMode::Single);
  engine::SceneManager::LoadSceneAsync(Game::GAMESCENEHUDNAME, engine::LoadSceneMode::Additive);
  Game::GCCollect();
}

}  // namespace varnel
