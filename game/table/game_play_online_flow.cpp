// The online table's round as the room layer drives it: the master gives each bidding turn and
// each turn of a trick, plays the computer seats and decides every trick; every device applies
// each step to its one rules state and acknowledges it.
#include <string>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/table/card.h"
#include "game/table/deck.h"
#include "game/table/game_play_script.h"
#include "game/table/nest_rules.h"
#include "game/table/table_motion.h"
#include "game/table/table_recording.h"
#include "game/table/table_widgets.h"
#include "game/ui/dialog_box.h"
#include "game/ui/game_scene_hud_link.h"

namespace varnel {

using engine::GameObject;
using engine::Ref;

namespace {

constexpr std::size_t kMostCardsBeforeNest = 13;

bool IsMaster() {
  return PhotonManager::IsMasterClient();
}

}  // namespace

// ---------------------------------------------------------------- the auction

void GamePlayScript::onSetPlayerBiddingTurn(int playerIndex) {
  if (mRequesting) return;
  VarnelPlayer* seat = GetPlayerObject(playerIndex);
  if (!seat) return;
  mSetNextBiddingTurnPending = false;
  mStartBiddingTurnPending = false;
  HideLoading();
  mPlayerTurnOrder = playerIndex;
  if (!openerRecorded_) {
    openerRecorded_ = true;
    TableRecording::Opener(*this);
  }
  StopAllTurnTimers();
  seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
  if (!seat->mIsPlayerYOU) seat->SetChatDisplayText("...");
  if (!seat->mIsAIPlayer) {
    if (seat->mIsPlayerYOU) {
      DisableRealPlayerBidButton(false);
    } else {
      if (VarnelPlayer* self = GetRealPlayerObject())
        self->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
      DisableRealPlayerBidButton(true);
    }
    return;
  }
  DisableRealPlayerBidButton(true);
  if (!IsMaster()) return;
  StartCoroutine(onChangeBiddingTurn(false), "onChangeBiddingTurn");
  PhotonManager::ackSetBidTurn(playerIndex);
}

void GamePlayScript::onBiddingAmountReceived(int playerId, int bidAmount) {
  if (mRequesting) return;
  VarnelPlayer* seat = GetPlayerObject(playerId);
  if (!seat) return;
  mDidAckBidAmountReceived = false;
  seat->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
  if (!ApplyBid(*seat, bidAmount)) return;
  if (bidAmount == kBidPass) {
    seat->SetChatDisplayText(Game::GetLocTxt(LKeys::STR_PASS));
    seat->mCurrentBidAmount = kBidPass;
  } else {
    seat->mCurrentBidAmount = bidAmount;
    SetBiddingTextinUI(seat, bidAmount);
    VarnelPlayer* self = GetRealPlayerObject();
    if (self && !self->IsBidPassed() && bidAmount < MAX_BID_AMOUNT) {
      self->SetChatDisplayText(std::to_string(GetNextBidAmount(false, bidAmount)));
      mStagedBidAmount = std::max(mStagedBidAmount, GetNextBidAmount(false, bidAmount));
    }
  }
  TableRecording::Bid(*this, *seat);
  mDidAckBidAmountReceived = true;
  if (!mQuitting) PhotonManager::ackBidAmountReceieved();
}

void GamePlayScript::onAllPlayersBidAmountRecieved() {
  if (!IsMaster()) {
    mSetNextBiddingTurnPending = true;
    return;
  }
  if (!CheckforBiddingProcessCompletion() && !mAuction.HasAnsweredItsTurn(mPlayerTurnOrder)) {
    // Acknowledgements left over from an earlier bid, completed by a late one or by a lowered
    // requirement: the seat at its turn has not bid yet, and keeps the turn.
    VLOG("GamePlayScript: bid acknowledgements before seat " << mPlayerTurnOrder
                                                             << " bid; its turn stays");
    return;
  }
  mSetNextBiddingTurnPending = false;
  mStartBiddingTurnPending = false;
  if (!CheckforBiddingProcessCompletion()) {
    int next = NextSeat(mPlayerTurnOrder);
    for (int i = 0; i < TOTAL_PLAYERS && mAuction.mBidPassed[static_cast<std::size_t>(next)]; ++i)
      next = NextSeat(next);
    mPlayerTurnOrder = next;
    PhotonManager::setBidTurn(next);
    return;
  }
  mGameBidWinner = GetPlayerwhoWontheFinalBid();
  PhotonManager::sendBidWinnerInfo(mGameBidWinner, NestCardSlots(mNestCards));
}

// ---------------------------------------------------------------- the nest and the trump

void GamePlayScript::onFinalBidWinnerInfoReceived(int playerIndex,
                                                  const std::vector<std::string>& nestcards) {
  if (mRequesting) return;
  VarnelPlayer* winner = GetPlayerObject(playerIndex);
  if (!winner) return;
  mSetNextBiddingTurnPending = false;
  mStartBiddingTurnPending = false;
  SetGameState(eGameTrumpChooseState);
  mGameBidWinner = playerIndex;
  TableRecording::BidWinner(*this);
  HideAllBidRelatedUI();
  DisableRealPlayerBidButton(true);
  winner->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
  // The nest every device dealt; the names only confirm it.
  if (auto nest = ParseNestCardSlots(nestcards); nest && nest->size() == mNestCards.size())
    mNestCards = *nest;
  if (winner->mPlayCards.size() <= kMostCardsBeforeNest)
    winner->AppendPlayingCardList(NestCardObjects());
  winner->SortPlayingCards();
  const std::string deciding = winner->mName + " - " + Game::GetLocTxt(LKeys::STR_DECIDING_TRUMP);
  if (winner->mIsAIPlayer && IsMaster()) {
    DialogBox::ShowLoadingScreen(deciding, true);
    mGameAICardDiscardState = eGameAIWontheBidState;
    StartAIProcess();
    return;
  }
  if (winner->mIsPlayerYOU) {
    ShowAllGamePlayersCardsintheUI(winner->mPlayerSeatID, true);
    winner->DisableInteractionToAllCards(true);
    for (std::size_t i = 1; i < w_.places.size(); ++i)
      SetActive(w_.places[i].profilePic.get(), false);
    ShowAllChooseTrumpButtons(true);
    return;
  }
  if (PhotonManager::IsConnected()) {
    ShowToast(winner->mName + " - " + Game::GetLocTxt(LKeys::STR_WON_BID) + " " +
              std::to_string(mGameBidAmount));
    DialogBox::ShowLoadingScreen(deciding, true);
  }
}

void GamePlayScript::onTrumpDecided(int trumpIndex, int playerId) {
  if (mRequesting) {
    ApplyTrump(trumpIndex);
    if (w_.scoreBgRight && w_.scoreBgRightParent) {
      TableMotion::Move(this, w_.scoreBgRight.get(), w_.scoreBgRightParent->transform()->position(),
                        0.01);
      w_.scoreBgRight->SetParent(w_.scoreBgRightParent.get(), true);
    }
    return;
  }
  if (playerId != LocalSeatId()) {
    HideLoading();
    ApplyTrump(trumpIndex);
    UpdateRightScorePanelValues();
    if (PhotonManager::IsConnected())
      ShowToast(Game::GetLocTxt(LKeys::STR_TRUMP_CARD) + " - " + GetTrumpSuitString(trumpIndex));
    SetGameState(eGameCardDiscardState);
    Ref<GameObject> panel = w_.scoreBgRight;
    Ref<GameObject> anchor = w_.scoreBgRightParent;
    if (panel && anchor) {
      TableMotion::Move(this, panel.get(), anchor->transform()->position(), 0.5,
                        [this, panel, anchor] {
                          if (panel && anchor) panel->SetParent(anchor.get(), true);
                          if (mGameState == eGameCardDiscardState)
                            DialogBox::ShowLoadingScreen(
                                Game::GetLocTxt(LKeys::STR_WAIT_FOR_CARDS_TO_NEST), true);
                        });
    }
  }
  PhotonManager::ackTrumpInfoRecieved();
}

void GamePlayScript::onDiscardedNestCardDecided(const std::vector<std::string>& discarded_nestcards,
                                                int bidWinnerIndex) {
  if (mRequesting) return;
  VarnelPlayer* winner = GetPlayerObject(bidWinnerIndex);
  auto nest = ParseNestCardSlots(discarded_nestcards);
  if (!winner || !nest) return;
  winner->ShowTurnIndicatorforProfilePic(false, 0, mTableType);
  // A device that has not given the winner the old nest yet does so first.
  if (winner->mPlayCards.size() <= kMostCardsBeforeNest)
    winner->AppendPlayingCardList(NestCardObjects());
  mNestCards = *nest;
  for (GameObject* card : NestCardObjects()) winner->RemovePlayingCard(card);
  winner->SortPlayingCards();
  HideLoading();
  PhotonManager::ackDiscardedNestcardInfoRecieved();
}

// ---------------------------------------------------------------- trick play

void GamePlayScript::GiveTrickTurn(int playerindex, bool acknowledge) {
  VarnelPlayer* seat = GetPlayerObject(playerindex);
  if (!seat) return;
  mSetNextTurnNotYetCalled = false;
  mSetNextRoundTurnNotYetCalled = false;
  mPlayerTurnOrder = playerindex;
  StopAllTurnTimers();
  seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
  VarnelPlayer* self = GetRealPlayerObject();
  if (seat->mIsPlayerYOU) {
    auto led = mFirstTrickRoundCard();
    if (mGameState == eGamePlayExistingTrickCardPlayState && led) {
      seat->SetValidCardObjectListForCard(*led, TrumpLetter());
    } else {
      seat->MakeAllCardsValid(true);
    }
  } else if (self) {
    self->MakeAllCardsValid(false);
    self->RemoveDisableColorfromAllCards();
  }
  if (seat->mIsAIPlayer && IsMaster())
    StartCoroutine(onChangeTurn(true, nullptr, false, false, seat), "onChangeTurn");
  if (acknowledge) PhotonManager::ackSetTurn();
}

void GamePlayScript::onSetPlayerTurn(int playerindex) {
  if (mRequesting) return;
  EndTrickIfDecided();
  GiveTrickTurn(playerindex, true);
}

void GamePlayScript::SendDiscardCardAndAckFromMaster(VarnelPlayer* playerObj,
                                                     GameObject* cardObject) {
  if (!playerObj || !cardObject) return;
  PhotonManager::discardCard(playerObj->mPlayerSeatID, cardObject->name());
  PhotonManager::ackPlayerDiscard(playerObj->mPlayerSeatID);
}

void GamePlayScript::onPlayerDiscardCard(int playerIndex, const std::string& cardName) {
  if (mRequesting) return;
  VarnelPlayer* seat = GetPlayerObject(playerIndex);
  if (!seat) return;
  EndTrickIfDecided();
  if (!mDiscardedCardbySelf) {
    mIsTimedOutMethodPlayed = true;
    if (IsMaster() && seat->mIsAIPlayer && !seat->mPaused) {
      // The master played this card itself and sent its acknowledgement with it.
      onAllPlayersAckDiscardCard();
      mDiscardedCardbySelf = false;
      return;
    }
    // A card for a player's seat while the player is away (the master's, or the player's own
    // from before its return) joins the trick here, where the room's order puts it; the master
    // relays its own unchecked, so it is checked now.
    if (IsMaster() && seat->mPaused && !CanPlayNow(playerIndex, cardName)) {
      VLOG_WARN("GamePlayScript: a card " << cardName << " for seat " << playerIndex
                                          << " that is not its to play now; dropped");
      engine::Trace::Emit("card-dropped", std::to_string(playerIndex) + " " + cardName);
      return;
    }
    GameObject* card = mCardsDeck ? mCardsDeck->getCardOfType(cardName, true) : nullptr;
    if (!card) return;
    mPlayerTurnOrder = playerIndex;
    seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
    mDidAckDiscardcard = false;
    StartCoroutine(onChangeTurn(false, Ref<GameObject>(card), true, false, seat), "onChangeTurn");
  }
  PhotonManager::ackPlayerDiscard(playerIndex);
  mDidAckDiscardcard = true;
  onAllPlayersAckDiscardCard();
  mDiscardedCardbySelf = false;
}

void GamePlayScript::EndTrickIfDecided() {
  if (!trickWinnerReceived_ || mGameState != eGamePlayDecideTrickRoundWinnerState) return;
  HandleTrickRoundWinnerGamePlayState(mPlayerIndexToPlayCard);
}

void GamePlayScript::onAllPlayersAckDiscardCard() {
  if (mRequesting) return;
  HideLoading();
  if (!IsMaster()) {
    mSetNextTurnNotYetCalled = true;
    return;
  }
  mSetNextTurnNotYetCalled = false;
  if (mGameState == eGamePlayDecideTrickRoundWinnerState || mGameState == eGamePlayIdleState ||
      static_cast<int>(mTrick.size()) == TOTAL_PLAYERS) {
    // One word on each trick's end: the recovery after a pause or a departure runs this step
    // again, and a second word reaching a device that has collected the trick ends its next.
    const int trick = mGameRound * TOTAL_TRICK_ROUNDS + mTrickRoundCount;
    if (trickEndSentFor_ == trick) return;
    trickEndSentFor_ = trick;
    mPlayerIndexToPlayCard = GetTrickRoundWinner();
    PhotonManager::setTrickRoundCompleted(mPlayerIndexToPlayCard);
    return;
  }
  if (mGameState == eGamePlayNestCardClaimState || mGameState == eGameDecideWinningTeamState ||
      mTrick.empty())
    return;
  const int next = NextSeat(mTrick.back().seat);
  mPlayerTurnOrder = next;
  if (VarnelPlayer* seat = GetPlayerObject(next))
    seat->ShowTurnIndicatorforProfilePic(true, 0, mTableType);
  PhotonManager::setTurn(next);
}

void GamePlayScript::onSetTrickRoundCompleted(int playerindex) {
  if (mRequesting) return;
  SetGameState(eGamePlayDecideTrickRoundWinnerState);
  mPlayerIndexToPlayCard = playerindex;
  trickWinnerReceived_ = true;
  StartCoroutine(onChangeTurn(true, nullptr, false, false, GetPlayerObject(playerindex)),
                 "onChangeTurn");
}

// ---------------------------------------------------------------- the round's and game's end

void GamePlayScript::onAllPlayersAckRreadyforNextRound() {
  // Acknowledgements are counted without their senders, and a new master's recovery sends its
  // own again, so the step can complete a second time once the next round (or the final score)
  // is already under way; a second deal or a second final score would follow.
  if ((mGameState >= eGameDealCardsState && mGameState <= eGamePlayExistingTrickCardPlayState) ||
      mGameState == eGameShowScoreScreen) {
    VLOG("GamePlayScript: ready for the next round again in state " << mGameState << "; ignored");
    return;
  }
  HideLoading();
  if (IsGameRoundCompleted()) {
    ShowScoreScreenDialog(true, false, 10);
    return;
  }
  ShowLoading(Game::GetLocTxt(LKeys::STR_NEXT_ROUND_START));
  SetGameState(eGameDealCardsState);
  mShuffledCardsReceived = false;
  if (IsMaster()) onTimeToShuffle();
}

void GamePlayScript::onAllPlayersAckFinalScoreScreenDisplayed() {
  HideLoading();
  GameSceneHudLink* hud = GameSceneHudLink::Get();
  if (mIsShowingScoreScene && hud) hud->StartFinalScoreSceneCountDownTimer(10);
}

}  // namespace varnel
