#pragma once
// The game scene's heads-up display as the card table and the room layer see it: both sit
// beneath the HUD, so they reach it through this base, which the HUD's controller derives from
// and installs while it lives. With no HUD up (a table scene opened alone, the simulator) Get
// is null and the callers go on without labels or countdowns.
#include "engine/core/object.h"

namespace varnel {

class GameSceneHudLink {
 public:
  virtual ~GameSceneHudLink() = default;

  // The HUD of the running game scene, or null.
  static GameSceneHudLink* Get();

  // Set from a confirmed quit until the return to the menu starts.
  bool mQuitPressed = false;
  // Seconds left of the next-round countdown, and whether it runs.
  int mResultSceneCountDown = 0;
  bool mIsResultSceneCountDownTicking = false;
  bool mStopResultSceneCountdown = false;
  // Seconds left of the next-match countdown.
  int mFinalScoreSceneCountDown = 0;
  bool mStopFinalScoreSceneCountdown = false;

  // The pause screen is up.
  virtual bool gamePaused() const = 0;
  virtual void ShowChatButton(bool isShow) = 0;
  // The pot label counts from prevBalance to curBalance.
  virtual void OnBetCoinsUpdated(int prevBalance, int curBalance) = 0;
  // The coin and pot labels, the targets of the table's coin and chip flights.
  virtual engine::GameObject* GetCoinLabelObject() = 0;
  virtual engine::GameObject* GetBetAmountLabelObject() = 0;
  // Leaves the room (when in one) and loads the menu; once per HUD.
  virtual void ContinueToMainMenu() = 0;
  virtual void StartResultSceneCountDownTimer(int timerVal) = 0;
  virtual void StopResultSceneCountDownTimer() = 0;
  virtual void StartFinalScoreSceneCountDownTimer(int timerInSecs) = 0;
  virtual void StopFinalScoreSceneCountDownTimer() = 0;
  // A game was decided on the final score: the HUD shows its outcome over the table, with what
  // it paid.
  virtual void ShowGameOverScreen(bool /*won*/, int /*payout*/) {}
  // The button that leaves the game-over screen, while the screen is up or about to show; null
  // otherwise (the autopilot taps it as a player would).
  virtual engine::GameObject* GameOverContinueButton() { return nullptr; }

 protected:
  // The controller installs itself when it starts; its death uninstalls it.
  static void Install(engine::Component* hud);
};

}  // namespace varnel
