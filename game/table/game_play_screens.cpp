// The result and score panels' other ways out: closing them when the app comes back from the
// background, stopping their timers, the confirmed way back to the menu, and clearing the table
// of the nest display.
#include "engine/core/scene_manager.h"
#include "game/core/game.h"
#include "game/table/game_play_script.h"
#include "game/table/table_widgets.h"
#include "game/ui/dialog_box.h"
#include "game/ui/game_scene_hud_link.h"

namespace varnel {

namespace {
// A countdown this close to its end is left to finish on its own.
constexpr int kCountdownAboutToEnd = 3;
}  // namespace

void GamePlayScript::HideAllResultDisplayScenes(bool ignoreTime) {
  GameSceneHudLink* hud = GameSceneHudLink::Get();
  const int resultLeft = hud ? hud->mResultSceneCountDown : 0;
  const int scoreLeft = hud ? hud->mFinalScoreSceneCountDown : 0;
  if (mIsShowingResultScene && mGameState == eGameShowResultScreen &&
      (ignoreTime || resultLeft < kCountdownAboutToEnd)) {
    if (hud) hud->StopResultSceneCountDownTimer();
    OnResultDialogPlayButtonClick(!ignoreTime);
    mIsShowingResultScene = false;
  } else if (mIsShowingScoreScene && mGameState == eGameShowScoreScreen &&
             (ignoreTime || scoreLeft < kCountdownAboutToEnd)) {
    if (hud) hud->StopFinalScoreSceneCountDownTimer();
    OnScoreDialogPlayButtonClick();
    mIsShowingScoreScene = false;
  }
}

void GamePlayScript::StopAllTimers() {
  StopAllTurnTimers();
  StopResultOrScoreSceneTimers();
}

void GamePlayScript::StopResultOrScoreSceneTimers() {
  GameSceneHudLink* hud = GameSceneHudLink::Get();
  if (!hud) return;
  if (mGameState == eGameShowResultScreen) hud->StopResultSceneCountDownTimer();
  if (mGameState == eGameShowScoreScreen) hud->StopFinalScoreSceneCountDownTimer();
}

void GamePlayScript::HideNestCardDispalyScene() {
  if (mGameState != eGamePlayNestCardClaimState && mGameState != eGamePlayIdleState &&
      mGameState != eGameDecideWinningTeamState)
    return;
  SetActive(w_.nestDisplay.get(), false);
  SetActive(w_.nestCardText.get(), false);
  ShowAllCardPlaceHolderUIElements(false);
  ShowAllProfileandBidUIControls(false);
  CancelInvoke("RemoveNestCardsFromScene");
  // The right panel goes back to the middle, where it starts each round.
  if (engine::GameObject* right = w_.scoreBgRight.get(); right && w_.scoreBgRightHome) {
    right->SetParent(w_.scoreBgRightHome.get(), false);
    right->transform()->SetLocalPosition({0, 0, 0});
  }
  SetActive(w_.scoreBgRight.get(), false);
  SetActive(w_.scoreBgLeft.get(), false);
}

void GamePlayScript::OnScoreDialogHomeButtonClickConfirmation() {
  if (!mIsShowingScoreScene || scoreClosing_) return;
  engine::Ref<GamePlayScript> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION),
                  Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::CANCEL),
                  [self](bool response, bool /*didCancel*/) {
                    if (response && self) self->OnScoreDialogMenuButtonClick();
                  });
}

void GamePlayScript::OnScoreDialogRoundCompleteAndMenuButtonClick() {
  if (scoreClosing_) return;
  scoreClosing_ = true;
  if (GameSceneHudLink* hud = GameSceneHudLink::Get()) hud->StopFinalScoreSceneCountDownTimer();
  PlayOneShot(AudioClips::ButtonTap);
  SlidePanel(w_.scorePanel.get(), false, 0.5, [this] {
    if (mGameRound == 0) DestroyScoreRows();
    if (!mIsVarnelGameRoundInProgress) mMatch.ClearTeamScores();
    SetActive(w_.scoreWonAnim.get(), false);
    SetActive(w_.scoreLostAnim.get(), false);
    mIsShowingScoreScene = false;
    engine::SceneManager::LoadScene(Game::INTROSCENENAME);
  });
}

}  // namespace varnel
