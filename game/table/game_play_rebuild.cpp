// The table shown again as it now stands, after a snapshot from the master was applied or when a
// device alone again resumes from its own state: the right panels, the acting seat's turn ring
// and timer, and only the cards that may be played. Thresholds read the snapshot's seconds, the
// master's own measure of the turn.
#include <string>

#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/table_protocol.h"
#include "game/table/bid_rules.h"
#include "game/table/card.h"
#include "game/table/computer_player.h"
#include "game/table/deck.h"
#include "game/table/game_play_script.h"
#include "game/table/nest_rules.h"
#include "game/table/table_motion.h"
#include "game/table/table_widgets.h"
#include "game/table/timer.h"
#include "game/table/turn_timer_state.h"
#include "game/ui/dialog_box.h"
#include "game/ui/game_scene_hud_link.h"

namespace varnel {

using engine::GameObject;
using engine::Ref;

namespace {

// A turn restored with this little left is over: the auction passes (below it), the trump and
// the discard are completed for the seat (at or below it).
constexpr float kLastSecondsOfTurn = 2.0f;
// A discard restored this early in its turn is laid out again from its start.
constexpr float kFreshDiscardSeconds = 1.0f;
// A hand without the nest: the winner takes the five when it holds at most this many.
constexpr std::size_t kHandWithoutNest = 13;

float SecondsLeft(float elapsed) {
  return TimerState::waitTime - elapsed;
}

}  // namespace

int GamePlayScript::ActingSeatForRebuild() const {
  if (mGameState == eGameTrumpChooseState || mGameState == eGameCardDiscardState)
    return mGameBidWinner;
  return GetCurrentPlayerIndex();
}

void GamePlayScript::HandleGameUISetupToPlayer(int prevGameState, float timeInSecs) {
  AddClockwisePlayerOrderIfDoesnotExist();
  const bool changed = prevGameState != mGameState;
  const bool fromRoundEnd = prevGameState == eGamePlayNestCardClaimState ||
                            prevGameState == eGamePlayIdleState ||
                            prevGameState >= eGameDecideWinningTeamState;
  const bool intoPlay = mGameState >= eGameTrumpChooseState &&
                        mGameState <= eGamePlayDecideTrickRoundWinnerState &&
                        mGameState != eGamePlayNestCardClaimState;
  if (changed && fromRoundEnd && intoPlay) {
    // Back from a round's end into the next round past its auction: that end's panel leaves
    // the screen, and the seats' pictures, which carry the turn timers, come back as the
    // auction would have shown them (without them this seat's turn never times out).
    if (mIsShowingResultScene) ShowResultScreenDialog(false, false, 10, false);
    if (mIsShowingScoreScene) ShowScoreScreenDialog(false, false, 10);
    PhotonManager::Protocol().resetReadyForNextRoundFlag();
    ShowProfileUIControls(true);
  }
  switch (mGameState) {
    case eGameDealCardsState:
    case eGameBiddingState:
    case eGameTrumpChooseState:
    case eGameCardDiscardState:
      SetupGamePlayUIChangesBasedonCurrentGameState(prevGameState, timeInSecs);
      if (changed && IsOnlineTable(mTableType) && mCardsDeck) {
        mCardsDeck->UpdateDeck(mCurrentCardDeckIndices);
      }
      SortPlayingCardsToAllPlayers();
      for (auto& p : mAllPlayerList) ShowAllGamePlayersCardsintheUI(p->mPlayerSeatID, true);
      DisableInteractionToCardsToAllPlayers();
      if (LocalDiscardOpen()) {
        // The local bid winner is laying five back: its hand keeps the discard's layout and
        // stays tappable.
        HandleDiscardUIElements();
        if (VarnelPlayer* self = GetRealPlayerObject()) self->MakeAllCardsValid(true);
      }
      if (mGameState == eGameBiddingState) HideLoading();
      break;
    case eGamePlayNestCardClaimState:
    case eGamePlayIdleState:
    case eGameDecideWinningTeamState:
      RebuildRoundEnd();
      break;
    case eGameShowResultScreen:
    case eGameShowScoreScreen:
      RebuildResultScreens(prevGameState, timeInSecs);
      break;
    default:
      RebuildTrickPlay(timeInSecs);
      break;
  }
  // The others learn that this seat is back in person.
  if (VarnelPlayer* self = GetRealPlayerObject()) {
    PhotonManager::Protocol().setPlayerPauseState(self->mPlayerSeatID, false);
    PhotonManager::Protocol().setPlayerAsAi(self->mPlayerSeatID, false);
  }
  mDialogState = eGameDialogStateNone;
  onTableRebuilt.Raise(mGameState);
}

bool GamePlayScript::LocalDiscardOpen() {
  VarnelPlayer* self = GetRealPlayerObject();
  return mGameState == eGameCardDiscardState && self && self->mPlayerSeatID == mGameBidWinner &&
         mGameAICardDiscardState == eGameAIStateNone && w_.discardPanel &&
         w_.discardPanel->activeSelf();
}

void GamePlayScript::SetupGamePlayUIChangesBasedonCurrentGameState(int prevGameState,
                                                                   float timeInSecs) {
  ShowSeatExtras(false);
  switch (mGameState) {
    case eGameDealCardsState:
    case eGameBiddingState:
      MakeUIChangesForBidScreen(prevGameState, timeInSecs);
      break;
    case eGameTrumpChooseState:
      MakeUIChangesForChooseTrumpScene(prevGameState, timeInSecs);
      break;
    case eGameCardDiscardState:
      MakeUIChangesForNestCardDiscardScene(prevGameState, timeInSecs);
      break;
    default:
      break;
  }
}

void GamePlayScript::ShowSeatExtras(bool isShow) {
  for (auto& p : mAllPlayerList) {
    if (!isShow) p->HideAllMicIcons();
  }
  EnableAddFriendButtonToAllProfiles(isShow);
  ShowMicIconsToAllProfiles(isShow);
  onSeatExtrasShown.Raise(isShow);
}

// The auction.

void GamePlayScript::MakeUIChangesForBidScreen(int prevGameState, float timeInSecs) {
  VarnelPlayer* current = GetCurrentPlayerObject();
  VarnelPlayer* self = GetRealPlayerObject();
  const bool localTurn = current && current == self;
  if (prevGameState == mGameState) {
    SortPlayingCardsToAllPlayers();
    for (auto& p : mAllPlayerList) ShowAllGamePlayersCardsintheUI(p->mPlayerSeatID, true);
    SetBidChatTextBasedOnData();
    if (localTurn && !current->IsBidPassed() && SecondsLeft(timeInSecs) < kLastSecondsOfTurn) {
      // The turn ran out while the table was away: it is a pass.
      if (current->mTurnTimer) current->mTurnTimer->ClearTimedOutFlag();
      onPassButtonClick();
      return;
    }
    if (current && !localTurn) current->SetChatDisplayText("...");
  } else {
    if (prevGameState == eGameShowScoreScreen) {
      ShowScoreScreenDialog(false, false, 10);
      PhotonManager::Protocol().resetReadyForNextRoundFlag();
    } else if (prevGameState == eGameShowResultScreen) {
      ShowResultScreenDialog(false, false, 10, false);
      PhotonManager::Protocol().resetReadyForNextRoundFlag();
    }
    ResetAllUIElements();
    ShowAllCardPlaceHolderUIElements(false);
    ShowAllProfileandBidUIControls(true);
    ShowBiddingUIControls(true);
    StopAllTimers();
    PhotonManager::ResetRoundVariables();
    SetBidChatTextBasedOnData();
  }
  if (localTurn) {
    DisableRealPlayerBidButton(current->IsBidPassed());
  } else {
    DisableRealPlayerBidButton(true);
    if (current) current->SetChatDisplayText("...");
  }
  if (current && !current->IsBidPassed()) {
    StopAllTurnTimers();
    UpdateTurnTimerSeconds(timeInSecs);
  }
  HideLoading();
}

void GamePlayScript::SetBidChatTextBasedOnData() {
  VarnelPlayer* self = GetRealPlayerObject();
  for (auto& p : mAllPlayerList) {
    if (p.get() == self) continue;
    if (p->IsBidPassed()) {
      p->SetChatDisplayText(Game::GetLocTxt(LKeys::STR_PASS));
    } else if (p->mCurrentBidAmount == 0) {
      p->SetChatDisplayText(Game::GetLocTxt(LKeys::STR_BID));
    } else {
      p->SetChatDisplayText(std::to_string(p->mCurrentBidAmount));
    }
  }
  if (!self) return;
  if (self->IsBidPassed()) {
    self->SetChatDisplayText(Game::GetLocTxt(LKeys::STR_PASS));
    DisableRealPlayerBidButton(true);
    return;
  }
  // The local dial offers the next amount this seat may bid.
  mStagedBidAmount =
      GetRebuiltDialAmount(self->mCurrentBidAmount != 0, mFirstBidAttempt, mGameBidAmount);
  self->SetChatDisplayText(std::to_string(mStagedBidAmount));
}

void GamePlayScript::UpdateTurnTimerSeconds(float timeInSecs) {
  VarnelPlayer* seat = GetPlayerObject(ActingSeatForRebuild());
  if (!seat) return;
  seat->ShowTurnIndicatorforProfilePic(true, timeInSecs, mTableType);
  seat->UpdateCurrentTimerSeconds(timeInSecs);
}

// The trump choice.

void GamePlayScript::MakeUIChangesForChooseTrumpScene(int prevGameState, float timeInSecs) {
  UpdateTurnTimerSeconds(timeInSecs);
  VarnelPlayer* winner = GetPlayerObject(mGameBidWinner);
  if (!winner) return;
  if (mGameAICardDiscardState != eGameAIStateNone) return;
  if (SecondsLeft(timeInSecs) <= kLastSecondsOfTurn) {
    onPlayerTimedOut(mGameBidWinner);
    return;
  }
  if (prevGameState != mGameState) {
    DisableRealPlayerBidButton(true);
    HideAllBidRelatedUI();
    if (!winner->mIsPlayerYOU) {
      PhotonManager::ResetRoundVariables();
      if (PhotonManager::IsConnected()) {
        ShowToast(winner->mName + " - " + Game::GetLocTxt(LKeys::STR_WON_BID) + " " +
                  std::to_string(mGameBidAmount));
        DialogBox::ShowLoadingScreen(
            winner->mName + " - " + Game::GetLocTxt(LKeys::STR_DECIDING_TRUMP), true);
      }
      return;
    }
    if (winner->mPlayCards.size() <= kHandWithoutNest) {
      winner->AppendPlayingCardList(NestCardObjects());
    }
    winner->SortPlayingCards();
    ShowAllGamePlayersCardsintheUI(winner->mPlayerSeatID, true);
    winner->MakeAllCardsValid(false);
    for (std::size_t i = 1; i < w_.places.size(); ++i)
      SetActive(w_.places[i].profilePic.get(), false);
    ShowAllChooseTrumpButtons(true);
  }
  HideLoading();
}

// The nest discard.

void GamePlayScript::MakeUIChangesForNestCardDiscardScene(int prevGameState, float timeInSecs) {
  UpdateTurnTimerSeconds(timeInSecs);
  VarnelPlayer* winner = GetPlayerObject(mGameBidWinner);
  if (!winner) return;
  if (winner->mPlayCards.size() <= static_cast<std::size_t>(TOTAL_TRICK_ROUNDS)) {
    // The five are laid back already (the master did it for a winner away, and this device
    // missed it while it waited): nothing is laid again, or this table's nest and hands would
    // differ from everyone's. It acknowledges the discard it missed and plays on.
    UpdateRightScorePanelValues();
    mRequesting = false;
    PhotonManager::Protocol().ackDiscardedNestcardInfoRecieved();
    onAllPlayersDiscardedNestCardInfoReceived();
    return;
  }
  if (timeInSecs <= 0.0f || SecondsLeft(timeInSecs) <= kLastSecondsOfTurn) {
    // Too late to lay five back by hand: the table finishes the trump and discard for the seat.
    if (mGameAICardDiscardState == eGameAIStateNone)
      mGameAICardDiscardState = eGameTimeOutOverDiscardNestState;
    InstantCompleteAITakeOverTrumpAndDiscardNestProcess();
    UpdateRightScorePanelValues();
    mRequesting = false;
    onAllPlayersDiscardedNestCardInfoReceived();
    return;
  }
  if (prevGameState == mGameState) {
    if (winner->mIsPlayerYOU) HideLoading();
    SetActive(w_.nestChooseDoneButton.get(), false);
    if (!mDiscardCardObjects.empty()) HandleDiscardUIElements();
    return;
  }
  DisableRealPlayerBidButton(true);
  HideAllBidRelatedUI();
  UpdateRightScorePanelValues();
  PhotonManager::ResetRoundVariables();
  if (winner->mPlayCards.size() <= kHandWithoutNest) {
    winner->AppendPlayingCardList(NestCardObjects());
  }
  winner->SortPlayingCards();
  if (!winner->mIsPlayerYOU) {
    if (!(IsOnlineTable(mTableType) && !PhotonManager::IsConnected())) {
      ShowToast(Game::GetLocTxt(LKeys::STR_TRUMP_CARD) + " - " +
                GetTrumpSuitString(mTrumpSuiteIndex));
    }
    PlaceRightScorePanel(0.5);
    SetActive(w_.scoreBgRight.get(), true);
    return;
  }
  if (timeInSecs > kFreshDiscardSeconds) {
    // Back to the discard as after naming the trump, with the picks made so far; an online
    // table hears the trump again.
    onChooseTrumpDoneButtonClick(false);
    HideLoading();
    return;
  }
  PlaceRightScorePanel(0.1);
  mDiscardCardObjects.clear();
  SetActive(w_.scoreBgRight.get(), true);
  ShowAllChooseTrumpButtons(false);
  // A discard that has only just begun is laid out too: the player still has the turn to make.
  HandleDiscardUIElements();
}

void GamePlayScript::PlaceRightScorePanel(double seconds) {
  if (!w_.scoreBgRight || !w_.scoreBgRightParent) return;
  Ref<GameObject> panel = w_.scoreBgRight;
  Ref<GameObject> anchor = w_.scoreBgRightParent;
  TableMotion::Move(this, panel.get(), anchor->transform()->position(), seconds, [panel, anchor] {
    if (panel && anchor) panel->SetParent(anchor.get(), true);
  });
}

void GamePlayScript::HandleDiscardUIElements() {
  for (std::size_t i = 0; i < mDiscardCardObjects.size() && i < w_.discardSlots.size(); ++i) {
    GameObject* card = mDiscardCardObjects[i].discardCardObject.get();
    GameObject* slot = w_.discardSlots[i].get();
    if (!card || !slot) continue;
    card->SetActive(true);
    card->GetComponent<Card>()->setFaceVisible();
    card->SetParent(slot, false);
    card->transform()->SetLocalPosition({0, 0, 0});
    card->transform()->SetLocalScale({0.8f, 0.8f, 1});
  }
  ReOrderAllCardsintheNestCardUI();
  SetActive(w_.discardPanel.get(), true);
  SetActive(w_.nestChooseDoneButton.get(),
            static_cast<int>(mDiscardCardObjects.size()) == TOTAL_NEST_CARDS);
}

void GamePlayScript::InstantCompleteAITakeOverTrumpAndDiscardNestProcess() {
  const int step = mGameAICardDiscardState;
  if (step < eGameChooseTrumpState || step > eGameTimeOutStartGamePlayState) return;
  VarnelPlayer* winner = GetPlayerObject(mGameBidWinner);
  if (!winner) return;
  StopCoroutine("OnAIDoingNestAndTrumpCardProcess");
  if (step == eGameChooseTrumpState || step == eGameTimeOutChooseTrumpState) {
    if (winner->mPlayCards.size() <= kHandWithoutNest) {
      winner->AppendPlayingCardList(NestCardObjects());
    }
    if (!mUserTappedTrumpColor) ApplyTrump(GetTrumpCardSuite(winner->mPlayCards));
    SendTrumpIfNeeded();
  }
  if (step <= eGameTimeOutAnimateTrumpButtonState) PlaceRightScorePanel(0.01);
  if (step <= eGameTimeOutOverDiscardNestState &&
      static_cast<int>(mDiscardCardObjects.size()) < TOTAL_NEST_CARDS) {
    winner->DisableInteractionToAllCards(true);
    for (CardName name :
         GetDiscardNestCardsFromPlayCards(winner->mPlayCards, DiscardPicks(), TrumpLetter())) {
      if (static_cast<int>(mDiscardCardObjects.size()) >= TOTAL_NEST_CARDS) break;
      if (GameObject* card = winner->CardObjectOf(name)) HandleCardDiscardList(card);
    }
  }
  mGameAICardDiscardState = eGameAIStateNone;
  mUserTappedTrumpColor = false;
  OnNestCardChooseDone();
}

// The end of a round and its screens.

void GamePlayScript::RebuildRoundEnd() {
  ShowSeatExtras(false);
  SetActive(w_.nestCardText.get(), false);
  HideNestCardDispalyScene();
  ShowAllCardPlaceHolderUIElements(false);
  ShowAllProfileandBidUIControls(false);
  ShowResultScreenDialog(true, false, 10, false);
}

void GamePlayScript::RebuildResultScreens(int prevGameState, float timeInSecs) {
  ShowSeatExtras(false);
  const int seconds = static_cast<int>(timeInSecs);
  const int shown = seconds > 1 ? seconds - 1 : seconds;
  auto resultOrNextRound = [this, seconds](bool skipTimer) {
    if (seconds > 1) {
      ShowResultScreenDialog(true, true, seconds - 1, skipTimer);
    } else {
      StopResultOrScoreSceneTimers();
      // Too late to show the panel: the table moves on as its button would.
      mGameState = eGameShowResultScreen;
      mResultPanelReady = true;
      resultClosing_ = false;
      OnResultDialogPlayButtonClick(false);
    }
  };
  if (prevGameState != mGameState) {
    ShowAllCardPlaceHolderUIElements(false);
    ShowAllProfileandBidUIControls(false);
    if (mGameState == eGameShowScoreScreen) {
      ShowResultScreenDialog(false, false, 10, false);
      ShowScoreScreenDialog(true, true, shown);
    } else {
      resultOrNextRound(false);
    }
    HideLoading();
    return;
  }
  GameSceneHudLink* hud = GameSceneHudLink::Get();
  if (mGameState == eGameShowScoreScreen) {
    if (hud) hud->StartFinalScoreSceneCountDownTimer(seconds);
  } else {
    resultOrNextRound(hud && hud->mResultSceneCountDown > 0);
  }
}

// Trick play and every other state.

void GamePlayScript::RebuildTrickPlay(float timeInSecs) {
  ShowSeatExtras(true);
  HideAllBidRelatedUI();
  ShowAllChooseTrumpButtons(false);
  SetActive(w_.nestChooseDoneButton.get(), false);
  SetActive(w_.discardPanel.get(), false);
  SetActive(w_.changeTrumpButton.get(), false);
  ShowProfileUIControls(true);
  ShowAllCardPlaceHolderUIElements(true);
  PlaceRightScorePanel(0.01);
  UpdateLeftScorePanelValues();
  UpdateRightScorePanelValues();
  SortPlayingCardsToAllPlayers();
  for (auto& p : mAllPlayerList) ShowAllGamePlayersCardsintheUI(p->mPlayerSeatID, true);
  CalucateFinalRoundScoreForCurrentRound();
  for (auto& p : mAllPlayerList) UpdateScoreValueForPlayerTeam(p.get(), false);
  if (mGameState != eGamePlayDecideTrickRoundWinnerState) {
    StopAllTurnTimers();
    UpdateTurnTimerSeconds(timeInSecs);
    VarnelPlayer* current = GetCurrentPlayerObject();
    VarnelPlayer* self = GetRealPlayerObject();
    if (current && self && current != self) {
      self->MakeAllCardsValid(false);
      self->RemoveDisableColorfromAllCards();
    } else if (current && self) {
      MakeRebuiltHandPlayable(*self);
    }
  } else {
    // The trick is being decided: nobody has the turn until the master names its winner.
    for (auto& p : mAllPlayerList) p->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    if (VarnelPlayer* self = GetRealPlayerObject()) self->MakeAllCardsValid(false);
  }
  HideLoading();
}

void GamePlayScript::MakeRebuiltHandPlayable(VarnelPlayer& self) {
  const std::optional<CardName> led = mFirstTrickRoundCard();
  if (mGameState != eGamePlayNewTrickCardPlayState && led) {
    self.SetValidCardObjectListForCard(*led, TrumpLetter());
    return;
  }
  if (mGameState == eGamePlayNewTrickCardPlayState && mTrickRoundCount > 0) {
    self.MakeAllCardsValid(true);
    return;
  }
  if (self.mPlayCards.size() == static_cast<std::size_t>(TOTAL_TRICK_ROUNDS) &&
      self.mPlayerSeatID == mGameBidWinner) {
    // Before the first trick the seat after the bid winner leads, not the winner.
    self.ShowTurnIndicatorforProfilePic(false, 0, mTableType);
    self.MakeAllCardsValid(false);
    mPlayerTurnOrder = NextSeat(mGameBidWinner);
    if (VarnelPlayer* next = GetCurrentPlayerObject())
      next->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
    return;
  }
  self.MakeAllCardsValid(true);
}

}  // namespace varnel
