#pragma once
// The controller of the game scene's heads-up display: the player's coins, the pot and the ping
// on the gameplay screen, the chat button, the pause screen with its settings and pages, the
// back key, the quit flow back to the menu, and the two countdowns of the table's result panels
// (the next round's and the next match's).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/ui/game_scene_hud_link.h"
#include "game/ui/ui_controller.h"

namespace engine {
class Label;
}

namespace varnel {

class GameSceneUIController : public UIController, public GameSceneHudLink {
 public:
  // Scene references.
  engine::Ref<engine::Label> _gamePlayScreenCoinsLabel;
  engine::Ref<engine::Label> _gamePlayBetCoinsLabel;
  engine::Ref<engine::Label> _pingLabel;
  engine::Ref<engine::GameObject> _chatButton;
  engine::Ref<engine::GameObject> _toggleMusicTickMark, _toggleSFXTickMark;
  engine::Ref<engine::Label> _gameOverOutcomeLabel, _gameOverCoinsLabel, _gameOverCountdownLabel;
  engine::Ref<engine::GameObject> _gameOverContinueButton;

  void OnEnable() override;
  void OnDisable() override;
  void InitApp() override;
  void HandleBack() override;
  // The game-over screen goes with the final score it belongs to.
  void Update() override;

  // Label handlers.
  void OnPlayerCoinsUpdated(int prevBalance, int curBalance);
  void OnPhotonPingBroadcast(int ping);
  void OnPlayerXPModified(int xp);

  // What the table and the room layer call.
  bool gamePaused() const override { return gamePaused_; }
  void ShowChatButton(bool isShow) override;
  void OnBetCoinsUpdated(int prevBalance, int curBalance) override;
  engine::GameObject* GetCoinLabelObject() override;
  engine::GameObject* GetBetAmountLabelObject() override;
  void ContinueToMainMenu() override;
  void StartResultSceneCountDownTimer(int timerVal) override;
  void StopResultSceneCountDownTimer() override;
  void StartFinalScoreSceneCountDownTimer(int timerInSecs) override;
  void StopFinalScoreSceneCountDownTimer() override;
  void ShowGameOverScreen(bool won, int payout) override;
  engine::GameObject* GameOverContinueButton() override;
  void CloseChatWindow();

  // Buttons of the HUD scene.
  void QuitGame();
  void DoQuit();
  void TogglePauseScreen();
  void ToggleMusic();
  void ToggleSFX();
  void ShowGameRulesWindow();
  void ShowHowToPlayWindow();
  void ShowChatWindow();
  // Back from the game-over screen to the final score under it.
  void CloseGameOverScreen();
  // Loads the menu at once, without leaving the room or showing the loading overlay.
  void ContinueToMenu();
  void ResumeResultSceneCountDownTimer(int timerVal);
  // Ends the countdowns' pending steps. A return to the menu already under way goes on.
  void StopAllCountdownTimers();

  bool didGoBackToMainMenu() const { return _didGoBackToMainMenu; }

  static constexpr const char* kResultStep = "ResultSceneCountDownStep";
  static constexpr const char* kFinalScoreStep = "FinalScoreSceneCountDownStep";
  static constexpr const char* kReturnStep = "ReturnToMainMenu";
  static constexpr const char* kGameOverStep = "ShowGameOverScreen";
  // Seconds of the countdowns a new master starts.
  static constexpr int kNewMasterCountdown = 10;
  // The winnings fly to the coins label for a second before the game-over screen covers it.
  static constexpr double kGameOverDelay = 1.25;

 private:
  void ResultSceneCountDownStep();
  void FinalScoreSceneCountDownStep();
  void SetResultCountdownText(const std::string& text);
  void SetFinalScoreCountdownText(const std::string& text);
  void UpdateTickMarks();
  void OpenGameOverScreen(bool won, int payout);
  // Counts a label from one value to another: 1 s, ease-out cubic, after 0.1 s.
  static engine::TweenHandle CountLabel(engine::Label* label, int from, int to,
                                        const engine::Object* owner);

  bool gamePaused_ = false;
  bool _didGoBackToMainMenu = false;
  bool gameOverDue_ = false;
  // The game-over screen is up over a final score, and goes with it.
  bool gameOverOverScore_ = false;
  engine::TweenHandle coinsTween_, betTween_;
  std::uint64_t offlineCoinsToken_ = 0, coinsToken_ = 0, pingToken_ = 0, xpToken_ = 0;
  std::uint64_t resultCountdownToken_ = 0, scoreCountdownToken_ = 0;
};

}  // namespace varnel
