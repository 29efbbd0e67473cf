/*
 * Feeds balance, ping and countdown events into the labels, moves between the gameplay, pause and
 * game-over screens, and takes the player back to the menu. OnEnable and OnDisable pair the event
 * subscriptions, and InitApp installs the object as the link through which the table and the room
 * layer reach it. Delayed work runs as named Invoke steps, so a new start can cancel a pending one
 * by name. A confirmed quit passes from QuitGame through DoQuit to ContinueToMainMenu, with
 * mQuitPressed and _didGoBackToMainMenu keeping it to one run.
 */
#include "game/menus/game_scene_ui_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_manager.h"
#include "engine/core/trace.h"
#include "engine/tween/easing.h"
#include "engine/ui/label.h"
#include "game/core/game.h"
#include "game/core/game_manager.h"
#include "game/core/player_preference.h"
#include "game/core/sound_manager.h"
#include "game/menus/coins_pill.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/currency.h"
#include "game/services/player_profile.h"
#include "game/table/game_play_script.h"
#include "game/menus/ui_game_over_panel.h"
#include "game/table/table_widgets.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_links.h"
#include "platform/localization_table.h"

namespace varnel {

namespace {

// Looks the table up at each call and may give null, so callers test the pointer before using it.
GamePlayScript* Table() {
  return GamePlayScript::mObjInstance.get();
}

// The private table's share-code panel is up.
bool SharePanelShowing() {
  const auto& showing = UILinks::Get().shareRoomCodePanelShowing;
  // The link is a callable that may be unset; an unset one counts as the panel not showing.
  return showing && showing();
}

// Only a count of exactly 1 takes the singular word: 1 gives the SECOND text, 2 the SECONDS text.
std::string Seconds(int count) {
  return std::to_string(count) + " " + Game::GetLocTxt(count == 1 ? LKeys::SECOND : LKeys::SECONDS);
}

void TraceHud(const std::string& what) {
  if (engine::Trace::Enabled()) engine::Trace::Emit("hud", what);
}

}  // namespace

void GameSceneUIController::OnEnable() {
  UIController::OnEnable();
  // QuitGame ignores a confirmation while this flag is set, so one left over from before would
  // block the next quit.
  mQuitPressed = false;
  // Two balance sources feed the same handler, so whichever changed last drives the coins label.
  offlineCoinsToken_ = PlayerPreference::onPlayerOfflineCoinsUpdatedEvent.Subscribe(
      [this](int prev, int cur) { OnPlayerCoinsUpdated(prev, cur); });
  coinsToken_ = Currency::onPlayerCoinsUpdatedEvent.Subscribe(
      [this](int prev, int cur) { OnPlayerCoinsUpdated(prev, cur); });
  pingToken_ = PhotonManager::onPhotonPingBroadcastEvent.Subscribe(
      [this](int ping) { OnPhotonPingBroadcast(ping); });
  xpToken_ =
      PlayerProfile::onPlayerXPModifiedEvent.Subscribe([this](int xp) { OnPlayerXPModified(xp); });
  // A master that took over once every device showed a result or the final score starts the
  // countdown its predecessor would have started, on every device.
  resultCountdownToken_ = PhotonManager::events.onStartResultSceneCountdown.Subscribe(
      [this] { StartResultSceneCountDownTimer(kNewMasterCountdown); });
  scoreCountdownToken_ = PhotonManager::events.onStartScoreSceneCountdown.Subscribe(
      [this] { StartFinalScoreSceneCountDownTimer(kNewMasterCountdown); });
}

void GameSceneUIController::OnDisable() {
  UIController::OnDisable();
  mQuitPressed = false;
  // The handlers capture this, so a subscription left behind would go on calling a HUD that is
  // switched off.
  PlayerPreference::onPlayerOfflineCoinsUpdatedEvent.Unsubscribe(offlineCoinsToken_);
  Currency::onPlayerCoinsUpdatedEvent.Unsubscribe(coinsToken_);
  PhotonManager::onPhotonPingBroadcastEvent.Unsubscribe(pingToken_);
  PlayerProfile::onPlayerXPModifiedEvent.Unsubscribe(xpToken_);
  PhotonManager::events.onStartResultSceneCountdown.Unsubscribe(resultCountdownToken_);
  PhotonManager::events.onStartScoreSceneCountdown.Unsubscribe(scoreCountdownToken_);
}

void GameSceneUIController::InitApp() {
  UIController::InitApp();
  // A screen of another scene (the menu's, in a test) is not this HUD's to close.
  if (std::none_of(screens.begin(), screens.end(),
                   [](const engine::Ref<UIScreen>& s) { return s == Game::activeScreen.get(); }))
    Game::activeScreen = nullptr;
  ShowScreen(UIScreens::GameplayScreen);
  // From here GameSceneHudLink::Get() finds this HUD, which the two callbacks below rely on.
  Install(this);
  if (GameManager::instance) GameManager::instance->gameSceneUIController = this;
  // The room layer asks the HUD whether a quit is under way, and returns to the menu through it.
  PhotonManager::quitConfirmed = [] {
    // Both callbacks capture nothing and look the HUD up when called, so they may stay set after
    // this HUD is gone; this one then answers false.
    GameSceneHudLink* hud = GameSceneHudLink::Get();
    return hud && hud->mQuitPressed;
  };
  PhotonManager::continueToMainMenu = [] {
    if (GameSceneHudLink* hud = GameSceneHudLink::Get()) {
      // The HUD's own return comes first because it guards against a second run and shows the
      // loading screen. Without a HUD the room layer's return is used.
      hud->ContinueToMainMenu();
    } else if (PhotonManager* photon = PhotonManager::instance.get()) {
      photon->ContinueToMainMenu();
    }
  };
  // Written at once rather than counted up, as there is no earlier balance to count from.
  if (_gamePlayScreenCoinsLabel)
    _gamePlayScreenCoinsLabel->SetText(CoinsText(PlayerProfile::totalCoins()));
  if (_gamePlayBetCoinsLabel) _gamePlayBetCoinsLabel->SetText("0");
  ShowChatButton(false);
  Game::SetUIState(UIScreens::GameplayScreen);
  // Pausing and the game-over screen hold back while this lock is set, so one left over from
  // another scene would block them.
  Game::tweeningUI = false;
}

// Labels.

engine::TweenHandle GameSceneUIController::CountLabel(engine::Label* label, int from, int to,
                                                      const engine::Object* owner) {
  // The tween goes on after this call returns, so it holds a Ref and tests it at each update in
  // case the label has gone. The running value is truncated: 4500.9 reads as 4,500.
  engine::Ref<engine::Label> ref(label);
  return engine::Tweens::Value(
             static_cast<float>(from), static_cast<float>(to), 1.0,
             [ref](float v) {
               if (ref) ref->SetText(CoinsText(static_cast<int>(std::trunc(v))));
             },
             owner)
      .SetEase(engine::Ease::OutCubic)
      .SetDelay(0.1);
}

void GameSceneUIController::OnPlayerCoinsUpdated(int prevBalance, int curBalance) {
  if (!_gamePlayScreenCoinsLabel) return;
  // Without the kill two tweens would write to the label in turn. The new count starts from
  // prevBalance, not from the number on display.
  coinsTween_.Kill();
  coinsTween_ = CountLabel(_gamePlayScreenCoinsLabel.get(), prevBalance, curBalance, this);
}

void GameSceneUIController::OnBetCoinsUpdated(int prevBalance, int curBalance) {
  if (!_gamePlayBetCoinsLabel) return;
  // The pot has its own handle, so a change of stakes leaves a running coins count alone.
  betTween_.Kill();
  betTween_ = CountLabel(_gamePlayBetCoinsLabel.get(), prevBalance, curBalance, this);
}

void GameSceneUIController::OnPhotonPingBroadcast(int ping) {
  if (_pingLabel)
    _pingLabel->SetText(Game::GetLocTxt(LKeys::PING) + ": " + std::to_string(ping) + "ms");
}

void GameSceneUIController::OnPlayerXPModified(int /*xp*/) {
  // Asking for the level brings the hub's level bookkeeping up to date.
  Game::GetPlayerLevel([](int, float, bool, float, float) {});
}

engine::GameObject* GameSceneUIController::GetCoinLabelObject() {
  return _gamePlayScreenCoinsLabel ? _gamePlayScreenCoinsLabel->gameObject() : nullptr;
}

engine::GameObject* GameSceneUIController::GetBetAmountLabelObject() {
  return _gamePlayBetCoinsLabel ? _gamePlayBetCoinsLabel->gameObject() : nullptr;
}

void GameSceneUIController::ShowChatButton(bool isShow) {
  // An offline table keeps the button hidden even when isShow is true. The mode is read now, so a
  // later change of mode needs another call.
  if (_chatButton) _chatButton->SetActive(isShow && Game::playMode() != PlayModes::Offline);
}

// Pause, back key and windows.

void GameSceneUIController::TogglePauseScreen() {
  // While a screen is still moving the flag keeps its value, and the show below asks again for the
  // screen that matches it.
  if (!Game::tweeningUI) gamePaused_ = !gamePaused_;
  auto onBegin = [] {
    if (SharePanelShowing()) UILinks::HideBanner();
  };
  if (gamePaused_) {
    UpdateTickMarks();
    ShowScreen(UIScreens::PauseScreen, onBegin);
  } else {
    ShowScreen(UIScreens::GameplayScreen, onBegin);
  }
  TraceHud(gamePaused_ ? "paused" : "resumed");
  // Back from the pause screen while the room layer rejoins: its reconnection screen again.
  PhotonManager* photon = PhotonManager::instance.get();
  if (photon && photon->RejoiningRoom && !gamePaused_) photon->ShowReconnectionLoadingScene();
}

void GameSceneUIController::UpdateTickMarks() {
  if (_toggleMusicTickMark) _toggleMusicTickMark->SetActive(PlayerPreference::isMusicEnabled());
  if (_toggleSFXTickMark) _toggleSFXTickMark->SetActive(PlayerPreference::isSFXEnabled());
}

void GameSceneUIController::ToggleMusic() {
  if (SoundManager::instance) SoundManager::instance->ToggleMusic();
  // The marks are read back from the preferences, so they show the stored setting even when there
  // is no SoundManager to switch.
  UpdateTickMarks();
}

void GameSceneUIController::ToggleSFX() {
  if (SoundManager::instance) SoundManager::instance->ToggleFX();
  UpdateTickMarks();
}

void GameSceneUIController::ShowGameRulesWindow() {
  ShowWindow(UIWindows::GameRulesWindow);
}

void GameSceneUIController::ShowHowToPlayWindow() {
  ShowWindow(UIWindows::HowToPlayWindow);
}

void GameSceneUIController::ShowChatWindow() {
  ShowWindow(UIWindows::ChatWindow);
}

// Game over.

void GameSceneUIController::ShowGameOverScreen(bool won, int payout) {
  // Set before the wait, so GameOverContinueButton offers the button while the screen is still
  // pending.
  gameOverDue_ = true;
  // A second call within the delay replaces the first, together with its outcome and payout.
  CancelInvoke(kGameOverStep);
  Invoke(kGameOverStep, kGameOverDelay, [this, won, payout] { OpenGameOverScreen(won, payout); });
}

// Runs after the delay and judges the state anew, since the player may have paused or begun to
// quit meanwhile. It gives the show up, puts it off by 0.1 s, or fills the labels and shows the
// screen.
void GameSceneUIController::OpenGameOverScreen(bool won, int payout) {
  GamePlayScript* table = Table();
  // Only over the final score it tells of, never over the pause screen, a question or a return
  // to the menu under way.
  if (!table || !table->mIsShowingScoreScene || Game::uiScreen() != UIScreens::GameplayScreen ||
      mQuitPressed || _didGoBackToMainMenu || DialogBox::showingDialog()) {
    gameOverDue_ = false;
    return;
  }
  // A screen or window still moving would drop the show: try again a moment later.
  if (Game::tweeningUI) {
    // gameOverDue_ stays set across the retries, and each retry goes through the checks above
    // again.
    Invoke(kGameOverStep, 0.1, [this, won, payout] { OpenGameOverScreen(won, payout); });
    return;
  }
  gameOverDue_ = false;
  if (_gameOverOutcomeLabel)
    _gameOverOutcomeLabel->SetText(
        platform::LocalizationTable::Shared().Lookup(won ? UIGameOverPanel::kWonKey : UIGameOverPanel::kLostKey));
  // A loss or a payout of 0 leaves the text empty. A win of 1000 puts 1,000 between the YOUGOT and
  // COINS texts.
  if (_gameOverCoinsLabel)
    _gameOverCoinsLabel->SetText(won && payout > 0 ? Game::GetLocTxt(LKeys::YOUGOT) + " " +
                                                         CoinsText(payout) + " " +
                                                         Game::GetLocTxt(LKeys::COINS)
                                                   : std::string());
  // The wait as the panel under the screen tells it now; the countdown's steps follow.
  if (_gameOverCountdownLabel)
    _gameOverCountdownLabel->SetText(TextOf(table->widgets().scoreCountdownText.get()));
  // The panel component is found through the outcome label, which therefore has to stay a direct
  // child of the object carrying UIGameOverPanel. If it is not found, the screen still shows but
  // Init is skipped.
  if (engine::GameObject* panel = _gameOverOutcomeLabel ? _gameOverOutcomeLabel->gameObject()->parent()
                                                : nullptr) {
    if (auto* over = panel->GetComponent<UIGameOverPanel>()) over->Init(won);
  }
  ShowScreen(UIScreens::GameOverScreen);
  // From now on Update watches the table and closes the screen when the final score goes.
  gameOverOverScore_ = true;
  TraceHud(won ? "game-over won" : "game-over lost");
}

void GameSceneUIController::CloseGameOverScreen() {
  gameOverOverScore_ = false;
  if (Game::uiScreen() == UIScreens::GameOverScreen) ShowScreen(UIScreens::GameplayScreen);
}

// Offers the button from the moment the screen is due, so a caller may get it before the screen is
// up.
engine::GameObject* GameSceneUIController::GameOverContinueButton() {
  const bool up = Game::uiScreen() == UIScreens::GameOverScreen;
  return (up || gameOverDue_) && _gameOverContinueButton ? _gameOverContinueButton.get() : nullptr;
}

void GameSceneUIController::Update() {
  // These returns leave the flag set, so a close that meets a moving screen is put off to a later
  // frame and not lost.
  if (!gameOverOverScore_ || mQuitPressed || _didGoBackToMainMenu || Game::tweeningUI) return;
  GamePlayScript* table = Table();
  if (table && table->mIsShowingScoreScene) return;
  // The next game started (its countdown ran out, or a snapshot took the panel away).
  gameOverOverScore_ = false;
  if (Game::uiScreen() == UIScreens::GameOverScreen) ShowScreen(UIScreens::GameplayScreen);
}

void GameSceneUIController::CloseChatWindow() {
  HideWindow(UIWindows::ChatWindow);
}

void GameSceneUIController::HandleBack() {
  UIController::HandleBack();
  GamePlayScript* table = Table();
  // One press does one thing, from the top layer down: a loading screen blocks it, then an open
  // dialog is cancelled, then windows close, and only then does the pause toggle.
  if (!DialogBox::showingLoadingScreen()) {
    if (DialogBox::showingDialog()) {
      DialogBox::CloseDialogWithCancelCallback();
    } else if (IsAnyWindowOpen()) {
      HideAllWindows(false);
    } else if (static_cast<int>(Game::uiScreen()) <= static_cast<int>(UIScreens::GameplayScreen) &&
               table && !SharePanelShowing()) {
      // The test above compares enum values, so reordering UIScreens changes where the back key
      // works. PauseScreen has to stay at or below GameplayScreen for the key to resume the game.
      TogglePauseScreen();
    }
  }
  // The table's own back handling runs whatever happened above.
  if (table) table->HandleDeviceBack();
}

// Quit flow.

void GameSceneUIController::QuitGame() {
  // The answer comes later, perhaps after the HUD has gone, so the callback holds a Ref and tests
  // it.
  engine::Ref<GameSceneUIController> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION),
                  Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::CANCEL),
                  [self](bool response, bool didCancel) {
                    if (!self || !response || didCancel || self->mQuitPressed) return;
                    self->mQuitPressed = true;
                    TraceHud("quit");
                    if (GamePlayScript* table = Table()) {
                      table->HideWinLostAnimations();
                      table->ShowOverlayBg(true);
                      // Both saves run while the table still exists, before the room is left and
                      // the menu replaces the scene.
                      table->WriteGameDataToPreferences();
                      table->WriteGameStateToPreferences();
                    }
                    if (Game::isOnlineGame()) {
                      // Paused first, so the others stop waiting for this player before he
                      // is gone.
                      if (PhotonManager* photon = PhotonManager::instance.get())
                        photon->OnPaused(true, false, false);
                      if (GamePlayScript* table = Table()) table->mAutoMoveToMainMenu = false;
                      PhotonManager::LeaveRoomAndDisconnectFromPhoton();
                    }
                    AdsManager* ads = AdsManager::instance.get();
                    if (ads && ads->goodTimeToShowInterstitial() && ads->interstitialAdReady()) {
                      DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
                      // The advert adds a second of its own. From the gameplay screen the
                      // scheduled waits are then 1 s here, 1 s in DoQuit and 1 s in
                      // ContinueToMainMenu, 3 s in all.
                      self->Invoke(kReturnStep, 1.0, [self] {
                        if (!self) return;
                        DialogBox::HideLoadingScreen();
                        if (AdsManager::instance) AdsManager::instance->ShowInterstitial(false);
                        self->DoQuit();
                      });
                      return;
                    }
                    self->DoQuit();
                  });
}

void GameSceneUIController::DoQuit() {
  // Whatever screen is up, the player goes back to the menu; the screen's close is only the
  // look of it, and a close the navigation drops does not hold the return up.
  const UIScreens screen = Game::uiScreen();
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
  if (screen == UIScreens::GameOverScreen) {
    mQuitPressed = false;
    HideScreen(UIScreens::GameOverScreen);
    // Skips the further second the other screens wait, so the menu loads 1 s from here instead of
    // 2 s.
    ContinueToMainMenu();
    return;
  }
  if (screen == UIScreens::PauseScreen) HideScreen(UIScreens::PauseScreen);
  // From the pause screen the flag stays set until the step below, so quitConfirmed goes on
  // answering true for that second.
  if (screen != UIScreens::PauseScreen) mQuitPressed = false;
  Invoke(kReturnStep, 1.0, [this] {
    mQuitPressed = false;
    ContinueToMainMenu();
  });
}

void GameSceneUIController::ContinueToMainMenu() {
  // Nothing in this class sets the flag back, so only the first call leaves the room and schedules
  // the load, whether it came from the quit flow or the room layer.
  if (_didGoBackToMainMenu) return;
  _didGoBackToMainMenu = true;
  mQuitPressed = false;
  TraceHud("to-menu");
  // Out of the room for good, through the room layer, so no seat waits for this player.
  if (PhotonManager* photon = PhotonManager::instance.get()) {
    if (photon->inRoom()) photon->LeaveRoom();
  }
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
  Invoke(kReturnStep, 1.0, [] { engine::SceneManager::LoadScene(Game::INTROSCENENAME); });
}

void GameSceneUIController::ContinueToMenu() {
  engine::SceneManager::LoadScene(Game::INTROSCENENAME);
}

// Countdowns.

void GameSceneUIController::SetResultCountdownText(const std::string& text) {
  if (GamePlayScript* table = Table()) SetText(table->widgets().resultCountdownText.get(), text);
}

void GameSceneUIController::SetFinalScoreCountdownText(const std::string& text) {
  if (GamePlayScript* table = Table()) SetText(table->widgets().scoreCountdownText.get(), text);
  // The game-over screen over the panel tells the same wait.
  if (_gameOverCountdownLabel) _gameOverCountdownLabel->SetText(text);
}

void GameSceneUIController::StartResultSceneCountDownTimer(int timerVal) {
  // The table and a new master may both ask for a start. The second is ignored, so with 7 seconds
  // left the count stays at 7.
  if (mIsResultSceneCountDownTicking) return;
  mResultSceneCountDown = timerVal;
  SetResultCountdownText(Game::GetLocTxt(LKeys::STR_RESULT_NXT_ROUND_TXT) +
                         std::to_string(timerVal) + " " + Game::GetLocTxt(LKeys::SECONDS));
  // Has to be cleared before the first step is due, because a step returns at once while it is
  // set.
  mStopResultSceneCountdown = false;
  // One pending step per countdown: a start replaces what an earlier start scheduled.
  CancelInvoke(kResultStep);
  // The first step comes after a full second: from 10 the text reads 10 now, 9 after 1 s, and the
  // count reaches 0 after 10 s.
  Invoke(kResultStep, 1.0, [this] { ResultSceneCountDownStep(); });
  mIsResultSceneCountDownTicking = true;
}

void GameSceneUIController::ResultSceneCountDownStep() {
  if (mStopResultSceneCountdown) return;
  --mResultSceneCountDown;
  // Tests for 0 or less because ResumeResultSceneCountDownTimer can set the count to 0, which the
  // decrement turns into -1.
  if (mResultSceneCountDown <= 0) {
    // Both flags are settled before the table is called, so a start made from within that call is
    // not turned away as already ticking.
    mIsResultSceneCountDownTicking = false;
    mStopResultSceneCountdown = true;
    SetResultCountdownText(Game::GetLocTxt(LKeys::STR_RESULT_NXT_ROUND_STARTS));
    if (GamePlayScript* table = Table()) table->OnResultDialogPlayButtonClick(false);
    return;
  }
  SetResultCountdownText(Game::GetLocTxt(LKeys::STR_RESULT_NXT_ROUND_TXT) +
                         Seconds(mResultSceneCountDown));
  Invoke(kResultStep, 1.0, [this] { ResultSceneCountDownStep(); });
}

void GameSceneUIController::StopResultSceneCountDownTimer() {
  mStopResultSceneCountdown = true;
  // Lets a new start through at once, even within the same second.
  mIsResultSceneCountDownTicking = false;
  CancelInvoke(kResultStep);
}

// Sets the count and lifts the stop but schedules no step, so a cancelled countdown stays still
// until a start. A negative value such as -3 is stored as 0.
void GameSceneUIController::ResumeResultSceneCountDownTimer(int timerVal) {
  mResultSceneCountDown = timerVal < 0 ? 0 : timerVal;
  mStopResultSceneCountdown = false;
}

void GameSceneUIController::StartFinalScoreSceneCountDownTimer(int timerInSecs) {
  // No ticking flag guards this countdown: each start resets the count and replaces the pending
  // step, so the latest caller wins.
  mFinalScoreSceneCountDown = timerInSecs;
  SetFinalScoreCountdownText(Game::GetLocTxt(LKeys::STR_FINALSCORE_NXT_MATCH) +
                             std::to_string(timerInSecs) + " " + Game::GetLocTxt(LKeys::SECONDS));
  mStopFinalScoreSceneCountdown = false;
  CancelInvoke(kFinalScoreStep);
  Invoke(kFinalScoreStep, 1.0, [this] { FinalScoreSceneCountDownStep(); });
}

void GameSceneUIController::FinalScoreSceneCountDownStep() {
  if (mStopFinalScoreSceneCountdown) return;
  --mFinalScoreSceneCountDown;
  if (mFinalScoreSceneCountDown <= 0) {
    SetFinalScoreCountdownText(Game::GetLocTxt(LKeys::STR_FINALSCORE_NXT_MATCH_START));
    if (GamePlayScript* table = Table()) table->OnScoreDialogPlayButtonClick();
    return;
  }
  SetFinalScoreCountdownText(Game::GetLocTxt(LKeys::STR_FINALSCORE_NXT_MATCH) +
                             Seconds(mFinalScoreSceneCountDown));
  Invoke(kFinalScoreStep, 1.0, [this] { FinalScoreSceneCountDownStep(); });
}

void GameSceneUIController::StopFinalScoreSceneCountDownTimer() {
  mStopFinalScoreSceneCountdown = true;
  CancelInvoke(kFinalScoreStep);
}

// Leaves the counts and texts as they are, so the labels keep their last number. Clearing the
// ticking flag allows a later result countdown to start.
void GameSceneUIController::StopAllCountdownTimers() {
  CancelInvoke(kResultStep);
  CancelInvoke(kFinalScoreStep);
  mIsResultSceneCountDownTicking = false;
}

}  // namespace varnel
