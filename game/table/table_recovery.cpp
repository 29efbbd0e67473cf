// The master's recovery of protocol steps whose acknowledgements can no longer all arrive
// (a player paused, left or came back, or the master changed): a step whose counter has reached
// the lowered requirement runs its completion now. No timer waits for acknowledgements.
#include "engine/core/trace.h"
#include "game/multiplayer/photon_manager.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/table/table_presence_controller.h"

namespace varnel {

void TablePresenceController::CheckAndCallMissingAcknowledgeCalls(bool needMCSwitch) {
  GamePlayScript* t = table();
  if (!t || !PhotonManager::IsMasterClient()) return;
  if (t->mGameState == eGameBiddingState) {
    if (PhotonManager::Protocol().needToCallBidAmountReceived()) t->onAllPlayersBidAmountRecieved();
    return;
  }
  CheckForNeedAdditionalCalls(needMCSwitch);
}

void TablePresenceController::CheckForNeedAdditionalCalls(bool isMCSwith) {
  GamePlayScript* t = table();
  if (!t) return;
  TableProtocol& protocol = PhotonManager::Protocol();
  switch (t->mGameState) {
    case eGameDealCardsState:
      if (!PhotonManager::IsMasterClient()) return;
      if (protocol.needToCallTableSetRPC()) {
        protocol.makeTeams();
      } else if (protocol.needToCallacknowledgeShuffleRPC()) {
        protocol.callAdditionalDealCardRPC();
      } else if (PhotonManager::instance && PhotonManager::instance->needToCallOnPlayersFound()) {
        PhotonManager::instance->onPlayersFound();
      }
      return;
    case eGameCardDiscardState:
    case eGamePlayState:
      if (!protocol.needToCallDiscardNestCardIndoReceivedRPC()) return;
      if (isMCSwith) {
        protocol.ackDiscardedNestcardInfoRecieved();
      } else {
        protocol.mTrumpNestCardAck = 0;
        t->onAllPlayersDiscardedNestCardInfoReceived();
      }
      return;
    case eGamePlayNewTrickCardPlayState:
    case eGamePlayExistingTrickCardPlayState: {
      VarnelPlayer* self = t->GetRealPlayerObject();
      if (self && static_cast<int>(self->mPlayCards.size()) >= TOTAL_TRICK_ROUNDS &&
          protocol.needToCallMissingDiscardNestCardIndoReceivedRPC())
        protocol.ackDiscardedNestcardInfoRecieved();
      if (!isMCSwith) return;
      // A turn within the trick that the old master had still to give: the new master gives
      // it now, as the completion of the played card does on a master.
      if (t->mSetNextTurnNotYetCalled || t->mSetNextRoundTurnNotYetCalled) {
        engine::Trace::Emit("recovery", "pending turn");
        t->onAllPlayersAckDiscardCard();
      }
      return;
    }
    case eGamePlayDecideTrickRoundWinnerState:
      if (protocol.needToCallDiscardCardRPCForRoundCompletion()) {
        t->onAllPlayersAckDiscardCard();
      } else if (takingOver_ && !trickDecisionSeen_ &&
                 static_cast<int>(t->mTrick.size()) == TOTAL_PLAYERS) {
        // The old master went before it decided the full trick: nobody else would.
        engine::Trace::Emit("recovery", "undecided trick");
        t->onAllPlayersAckDiscardCard();
      } else if (takingOver_ && static_cast<int>(t->mTrick.size()) == TOTAL_PLAYERS) {
        // The old master's word on the trick came, but the trick did not end here: the word
        // was dropped while this device waited for a snapshot, or its step was stopped by the
        // device's return. The others have ended it; this device ends it too, alone.
        engine::Trace::Emit("recovery", "trick end finished");
        t->onSetTrickRoundCompleted(t->GetTrickRoundWinner());
      }
      return;
    case eGameEndState:
    case eGameShowScoreScreen:  // an online table's final score is a state of its own
      if (protocol.needToCallAckScoreDisplayedRPC()) protocol.doScoreSceneCountdownTimerToAll();
      return;
    case eGameDecideWinningTeamState:
    case eGameShowResultScreen:
      if (protocol.needToCallAckResultDisplayedRPC()) {
        protocol.doResultSceneCountdownTimerToAll();
      } else if (protocol.needToCallAckReadyForNextRoundRPC()) {
        protocol.ackReadyForNextRound();
      }
      return;
    default:
      return;
  }
}

void TablePresenceController::onMCSwitched(int masterClientID) {
  GamePlayScript* t = table();
  if (!t) return;
  if (masterClientID != PhotonManager::LocalPlayerID()) {
    // A request the old master took with it is asked of the new one.
    if (t->mRequesting && snapshotAsked_) AskMasterForSnapshot();
    return;
  }
  engine::Trace::Emit("recovery", "new master in state " + std::to_string(t->mGameState));
  if (t->mRequesting && PhotonManager::GetPlayerCountInRoom() > 1) {
    // While this device waits for a snapshot its table is behind: what came meanwhile was
    // dropped. The role goes on to a player whose table is current, as from a master gone to
    // the background, and the request with it; only with nobody to take it does this device's
    // own table become the table.
    VarnelPlayer* candidate = HandOverCandidate();
    if (candidate && PhotonManager::SetMasterClient(candidate->mPlayerID)) {
      engine::Trace::Emit("recovery", "role handed on while waiting for a snapshot");
      return;
    }
  }
  StopWaitingForSnapshot();
  if (t->mGameState == eGameDealCardsState) {
    if (PhotonManager::instance && PhotonManager::instance->needToCallOnPlayersFound()) {
      PhotonManager::instance->onPlayersFound();
    } else if (!t->mShuffledCardsReceived) {
      // The old master went while the first deal's seats were still being set: the table-set
      // step makes the teams and shuffles, once. A second deck order here as well would let
      // devices deal from different orders.
      if (PhotonManager::Protocol().mTableSet > 0) {
        CheckForNeedAdditionalCalls(true);
        return;
      }
      t->onTimeToShuffle();
      return;
    }
  }
  if (t->mGameState != eGameBiddingState) {
    takingOver_ = true;
    CheckForNeedAdditionalCalls(true);
    takingOver_ = false;
    return;
  }
  bool run = PhotonManager::Protocol().needToCallBidAmountReceived();
  if (!run && t->mSetNextBiddingTurnPending) {
    t->mSetNextBiddingTurnPending = false;
    run = true;
  } else if (!run && t->mStartBiddingTurnPending) {
    t->mStartBiddingTurnPending = false;
    run = true;
  }
  if (run) {
    // The turn given now starts a computer seat's bid on this device when it comes back; a
    // second start here would make that seat bid twice.
    t->onAllPlayersBidAmountRecieved();
    return;
  }
  VarnelPlayer* bidder = t->GetCurrentPlayerObject();
  if (t->mGameState == eGameBiddingState && bidder && bidder->mIsAIPlayer)
    t->StartCoroutine(t->onChangeBiddingTurn(false), "onChangeBiddingTurn");
}

}  // namespace varnel
