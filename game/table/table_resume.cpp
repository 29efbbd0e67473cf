// The online table's background and return: the keep-alive, the 60-s limit on the app's own
// clock, the wait for the master's snapshot, the master's answer now or at its next safe
// point, and the snapshot applied and the table rebuilt from it.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/table/table_presence_controller.h"
#include "game/table/table_snapshot.h"
#include "game/ui/dialog_box.h"
#include "game/ui/game_scene_hud_link.h"

namespace varnel {

namespace {

// True when state is one of the listed states; ShouldDeferSnapshot uses it for the states in which
// no snapshot may be taken.
bool InRoundStates(int state, std::initializer_list<int> states) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

}  // namespace

// ---------------------------------------------------------------- background and return

void TablePresenceController::OnApplicationPause(bool paused) {
  GamePlayScript* t = table();
  if (!t) return;
  if (paused) {
    // Cleared on leaving, so a snapshot applied before this pause does not count for the next
    // return.
    alreadyReceivedMasterData_ = false;
    // Noted here too: the layer's pause handling is skipped without a network, and a return
    // must not then measure from an older pause.
    mPauseTime = engine::Time::appTime();
    // The role is offered to another player as soon as the app pauses, while this device can still
    // send.
    if (onlineTable() && PhotonManager::IsMasterClient()) FindAndMakeRealPlayerAsMasterClient();
    return;
  }
  SetRequestingFlag();
}

// Decides on return whether this device's table must be replaced by the master's. With one player
// in the room, or fewer than two active (three in the room but one active, say), there is nobody
// to ask and the flag goes down. A private table still at its first deal does not ask either.
// Otherwise mRequesting goes up and stays up until a snapshot or a recovery path clears it.
void TablePresenceController::SetRequestingFlag() {
  GamePlayScript* t = table();
  if (!t || !onlineTable()) return;
  if (PhotonManager::GetPlayerCountInRoom() == 1 || PhotonManager::GetActivePlayerCount() < 2) {
    t->mRequesting = false;
    ShowOverlayBg(false);
  } else if (GamePlayScript::mTableType == Constants::PRIVATE_TABLE &&
             t->mGameState <= eGameDealCardsState && IsFirstRoundofGame()) {
    t->mRequesting = false;
  } else {
    t->mRequesting = true;
  }
}

// Judged from the match totals, not from a round counter: the two totals must add up to zero.
// Without a table the answer is false.
bool TablePresenceController::IsFirstRoundofGame() const {
  GamePlayScript* t = table();
  return t && t->mMatch.OurTotal() + t->mMatch.TheirTotal() == 0;
}

// Both directions of a background trip pass through here. Leaving sets the keep-alive and settles
// this seat's open steps. Returning measures the time away and then takes one of three ways: out
// of the game after too long, on alone when the room is empty, or into handleUnpause to fetch the
// master's table.
void TablePresenceController::handlePause(bool pause, bool shouldMute, bool isRejoining) {
  GamePlayScript* t = table();
  if (!t || !onlineTable()) return;
  const int roomCount = PhotonManager::GetPlayerCountInRoom();
  if (pause) {
    mPauseTime = engine::Time::appTime();
    // This is the default; the waiting-room case below replaces it with its own value.
    PhotonManager::SetKeepAliveInBackground(60);
    if (t->mGameState == eGameStateNone) {
      if (GamePlayScript::mTableType == Constants::MULTIPLAYER) {
        if (roomCount == 1 && PhotonManager::IsMasterClient()) PhotonManager::CloseCurrentRoom();
      } else {
        // Before a game starts, a player waiting alone gets 600 seconds, while one with others in
        // the room gets only 15.
        PhotonManager::SetKeepAliveInBackground(roomCount == 1 ? 600 : 15);
      }
      return;
    }
    // With nobody else in the room there is no seat to hand over and no role to pass, so the table
    // is left as it stands.
    if (roomCount > 1) handlePauseOfPlayer(true, false);
    return;
  }

  alreadyReceivedMasterData_ = false;
  const double away = engine::Time::appTime() - mPauseTime;
  engine::Trace::Emit("returned", std::to_string(static_cast<int>(away)));
  // The comparison is strict, so a return after exactly BG_TIMEOUT is still in time. A rejoining
  // player is exempt from the limit whatever the time away.
  if (away > BG_TIMEOUT && !isRejoining) {
    // The game is over for this player and the master plays the seat. The table runs on under
    // the dialog until it is answered; out of the room, it can no longer play the seat too.
    PhotonManager::LeaveCurrentRoom();
    ShowOverlayBg(true);
    Invoke("ShowLongPauseDialog", 0.5, [this] { ShowLongPauseDialog(); });
    return;
  }
  (void)shouldMute;
  if (roomCount < 2) {
    const int active = PhotonManager::GetActivePlayerCount();
    // roomCount is 0 or 1 here. With 1, the first half is false and mIsReconnectedToGame alone
    // decides: unset goes on alone at once, set rebuilds the screen from the local table below.
    // With 0 and no single active player, the first branch is taken either way.
    if ((active != 1 && roomCount != 1) || !mIsReconnectedToGame) {
      // Nobody else is here: the player goes on alone with computer seats.
      ResetActivePlayerToOne();
      ShowOverlayBg(false);
      if (t->mGameState > eGameDealCardsState) DialogBox::HideLoadingScreen();
      t->HideAllResultDisplayScenes(true);
    } else {
      DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), false);
      // No master can send a snapshot here, so the screen is rebuilt from this device's own state,
      // with mRequesting lowered once that is done.
      HandleSingleActivePlayerResumeFromPause();
      ResetActivePlayerToOne();
      ShowOverlayBg(false);
      t->mRequesting = false;
    }
    return;
  }
  if (!DialogBox::showingLoadingScreen())
    DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), false);
  // Raised a full second before handleUnpause runs, so the device already counts as waiting during
  // the delay.
  t->mRequesting = true;
  Invoke("handleUnpause", 1.0, [this] { handleUnpause(false); });
}

void TablePresenceController::ShowLongPauseDialog() {
  engine::Trace::Emit("long-pause", "dialog");
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::PUNGOTDISCONNECTED),
                  Game::GetLocTxt(LKeys::OK), [](bool, bool) {
                    PhotonManager::LeaveCurrentRoom();
                    DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), false);
                    if (PhotonManager::instance) {
                      // The menu follows a second after the room is left. The instance is tested
                      // again inside the callback because it may have gone during that second;
                      // with no instance at all, the intro scene is loaded directly.
                      PhotonManager::instance->Invoke("LongPauseToMenu", 1.0, [] {
                        if (!PhotonManager::instance) return;
                        PhotonManager::instance->DisconnectFromPhoton();
                        PhotonManager::instance->ContinueToMainMenu();
                      });
                    } else {
                      engine::SceneManager::LoadScene(Game::INTROSCENENAME);
                    }
                  });
}

// Acts on a pause only. The order matters: the seat's own turn and discards are finished first,
// then steps held up by missing acknowledgements, then snapshots owed to others, and only then is
// the master role passed on. Coroutines are stopped near the end so they cannot advance a table
// nobody is watching.
void TablePresenceController::handlePauseOfPlayer(bool isPause, bool /*shouldMute*/) {
  GamePlayScript* t = table();
  if (!t || !isPause) return;
  VarnelPlayer* self = t->GetRealPlayerObject();
  const int active = PhotonManager::GetActivePlayerCount();
  if (self) {
    // Marked before CheckAndCallMissingAcknowledgeCalls below, because the pause is what lowers
    // the number of acknowledgements a step needs.
    PhotonManager::Protocol().setPlayerPauseState(self->mPlayerSeatID, true);
    if (t->mGameState > eGameDealCardsState) HandleLastFewSecondsTimerCoutdown();
    // The bid winner's trump choice and discard were being played automatically. Their coroutines
    // are about to stop, so the whole process is completed at once; clearing the state also
    // removes one of the reasons for deferring snapshots.
    if (t->mGameAICardDiscardState != eGameAIStateNone &&
        t->mGameBidWinner == self->mPlayerSeatID) {
      t->StopAllCoroutines();
      t->InstantCompleteAITakeOverTrumpAndDiscardNestProcess();
      t->mGameAICardDiscardState = eGameAIStateNone;
    }
    if (active > 1) {
      t->StopResultOrScoreSceneTimers();
      t->HideNestCardDispalyScene();
      t->HideAllResultDisplayScenes(true);
    }
  }
  CheckAndCallMissingAcknowledgeCalls(false);
  BroadcastMasterDataToAllIfLastActivePlayer();
  // Must come before the role is handed over: SendDifferedMasterDataToClients does nothing on a
  // device that is not the master, and the waiting list is local to this one.
  if (PhotonManager::IsMasterClient()) SendDifferedMasterDataToClients();
  if (t->mAllPlayerList.size() > 1) {
    PhotonManager::SetLocalPlayerProperty("reason", "switchtoai");
    if (PhotonManager::IsMasterClient()) {
      if (VarnelPlayer* candidate = HandOverCandidate())
        PhotonManager::SetMasterClient(candidate->mPlayerID);
    }
  }
  // The auction step waits for each seat's acknowledgement, so one still owed is sent before
  // leaving; the flag keeps it from being sent twice.
  if (!PhotonManager::IsMasterClient() && !t->mDidAckBidAmountReceived) {
    PhotonManager::ackBidAmountReceieved();
    t->mDidAckBidAmountReceived = true;
  }
  if (active > 1 && t->mGameState != eGameDealCardsState) t->StopAllCoroutines();
}

// A turn of this player's own with three seconds or less left is timed out now instead of being
// left to run down in the background. With 2.4 seconds left it ends here; with 10 left it goes on.
void TablePresenceController::HandleLastFewSecondsTimerCoutdown() {
  GamePlayScript* t = table();
  VarnelPlayer* self = t ? t->GetRealPlayerObject() : nullptr;
  VarnelPlayer* current = t ? t->GetCurrentPlayerObject() : nullptr;
  if (!self || current != self || !self->IsTurnTimerRunning()) return;
  if (self->GetRemainingTimerSeconds() <= 3.0f) t->onPlayerTimedOut(self->mPlayerSeatID);
}

// Second half of the return, a second after handlePause. A device that is the master, or has just
// claimed the role, keeps its own table and clears its pause mark. Any other device keeps the
// loading screen up and asks for a snapshot.
void TablePresenceController::handleUnpause(bool /*isPause*/) {
  GamePlayScript* t = table();
  if (!t) return;
  VarnelPlayer* self = t->GetRealPlayerObject();
  const int roomCount = PhotonManager::GetPlayerCountInRoom();
  const int active = PhotonManager::GetActivePlayerCount();
  bool master = PhotonManager::IsMasterClient();
  if (roomCount == 1 || (master && active <= 1)) {
    t->mRequesting = false;
    if (self) PhotonManager::Protocol().setPlayerPauseState(self->mPlayerSeatID, false);
    return;
  }
  // The deal is left running; in any other state the old coroutines would go on from a position
  // the snapshot is about to replace.
  if (active > 1 && t->mGameState != eGameDealCardsState) {
    t->mGameAICardDiscardState = eGameAIStateNone;
    t->StopAllCoroutines();
  }
  if (active == 1) {
    // The role is asked for now and arrives a round trip later; this device acts as the
    // master already, or it would wait for a snapshot that nobody sends.
    PhotonManager::SetMasterClient(PhotonManager::LocalPlayerID());
    master = true;
  }
  if (!self) {
    t->mRequesting = false;
    return;
  }
  if (!PhotonManager::IsConnected()) return;
  if (master) {
    t->mRequesting = false;
    PhotonManager::Protocol().setPlayerPauseState(self->mPlayerSeatID, false);
    t->HideAllResultDisplayScenes(true);
    return;
  }
  if (!DialogBox::showingLoadingScreen())
    DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), false);
  t->mRequesting = true;
  AskMasterForSnapshot();
}

// snapshotAsked_ remembers that a request is out, so onMCSwitched can repeat it to a new master if
// the old one left without answering.
void TablePresenceController::AskMasterForSnapshot() {
  GamePlayScript* t = table();
  VarnelPlayer* self = t ? t->GetRealPlayerObject() : nullptr;
  if (!self) return;
  snapshotAsked_ = true;
  engine::Trace::Emit("snapshot-request", std::to_string(self->mPlayerID));
  PhotonManager::Protocol().requestGamePlayDataInfoFromMaster(self->mPlayerID);
}

// Ends the wait without a snapshot, as when this device becomes the master and its own table
// becomes the table. It undoes what the return put up: the flag, the pause mark, the loading
// screen and the overlay. It does nothing if no wait is on.
void TablePresenceController::StopWaitingForSnapshot() {
  GamePlayScript* t = table();
  if (!t || !t->mRequesting) return;
  t->mRequesting = false;
  snapshotAsked_ = false;
  engine::Trace::Emit("recovery", "no snapshot to wait for");
  if (VarnelPlayer* self = t->GetRealPlayerObject())
    PhotonManager::Protocol().setPlayerPauseState(self->mPlayerSeatID, false);
  if (DialogBox::showingLoadingScreen()) DialogBox::HideLoadingScreen();
  ShowOverlayBg(false);
}

// ---------------------------------------------------------------- the master's answer

bool TablePresenceController::ShouldDeferSnapshot() const {
  // The table is not checked for null here; AnswerOrDefer, the caller, has done so. The listed
  // states and an automatic discard in progress are moments between steps, where a copy would
  // catch the table half changed.
  GamePlayScript* t = table();
  if (!onlineTable()) return false;
  return t->mGameAICardDiscardState != eGameAIStateNone ||
         InRoundStates(t->mGameState, {eGameDealCardsState, eGamePlayNestCardClaimState,
                                       eGamePlayDecideTrickRoundWinnerState, eGamePlayIdleState,
                                       eGameDecideWinningTeamState});
}

void TablePresenceController::onRequestGamePlayDataInfoFromMasterInfo(int playerID) {
  if (!PhotonManager::IsMasterClient()) return;
  AnswerOrDefer(playerID);
}

// Returns true only when the request was put on the waiting list; false means either sent or
// refused. An id of -1 has no requester and addresses whoever is still waiting, as
// BroadcastMasterDataToAllIfLastActivePlayer uses it.
bool TablePresenceController::AnswerOrDefer(int playerID) {
  GamePlayScript* t = table();
  if (!t) return false;
  VarnelPlayer* requester = t->GetPlayerObjectBasedonPlayerID(playerID);
  if (playerID != -1 && !requester) {
    VLOG_WARN("presence: a snapshot request from player " << playerID << " who has no seat");
    return false;
  }
  if (requester && requester->mPlayerID == PhotonManager::MasterClientActorNumber()) return false;
  // While answers wait, every request waits with them, so none is lost (the others' order
  // kept); a request in an unsafe state waits for the next safe point.
  if (mDifferSendingGameDatafromMaster || ShouldDeferSnapshot()) {
    mDifferSendingGameDatafromMaster = true;
    mDifferPlayerIDlist.push_back(playerID);
    engine::Trace::Emit("snapshot-deferred", std::to_string(playerID));
    return true;
  }
  SendSnapshot(playerID);
  return false;
}

// The caller must have checked the table. Each copy from the live table has to come before its
// SnapshotToJson, or the text would carry the values of an earlier copy.
void TablePresenceController::SendSnapshot(int playerID) {
  GamePlayScript* t = table();
  t->CopyGameDatatoDataSerializableClass();
  const std::string game = SnapshotToJson(t->mVarnelData);
  t->CopyBidGameDataToDataSerializableClass();
  const std::string auction = SnapshotToJson(t->mDunlo_BidData);
  const float seconds = GetCurrentTimerInSecsValue();
  engine::Trace::Emit("snapshot-sent",
                      std::to_string(playerID) + " " + std::to_string(t->mGameState));
  PhotonManager::Protocol().sendGamePlayInfoToPlayer(playerID, game, auction, seconds);
}

void TablePresenceController::SendDifferedMasterDataToClients() {
  GamePlayScript* t = table();
  if (!t || !PhotonManager::IsMasterClient() || !mDifferSendingGameDatafromMaster) return;
  // Lowered before the answers go out; left up, AnswerOrDefer would put every request straight
  // back on the list.
  mDifferSendingGameDatafromMaster = false;
  auto nextState = [t] {
    // While tricks remain the next state is a new trick, which can be answered. After the last one
    // it is eGamePlayIdleState, which ShouldDeferSnapshot refuses, so the requests are listed
    // again for a later safe point.
    return t->mTrickRoundCount < TOTAL_TRICK_ROUNDS ? eGamePlayNewTrickCardPlayState
                                                    : eGamePlayIdleState;
  };
  // A trick with cards on the table keeps its state; only a finished one moves on.
  if (t->mGameState == eGamePlayNewTrickCardPlayState) t->SetGameState(nextState());
  if (t->mGameState == eGamePlayDecideTrickRoundWinnerState) {
    // The handler may move the state on itself; the fallback applies only if it did not.
    t->HandleTrickRoundWinnerGamePlayState();
    if (t->mGameState == eGamePlayDecideTrickRoundWinnerState) t->SetGameState(nextState());
  }
  t->mGameAICardDiscardState = eGameAIStateNone;
  // Walk a copy: an answer deferred again is listed anew, and no requester is lost.
  std::vector<int> waiting = std::move(mDifferPlayerIDlist);
  // A moved-from vector has no promised content, so it is emptied explicitly before AnswerOrDefer
  // may add to it.
  mDifferPlayerIDlist.clear();
  for (int playerID : waiting) AnswerOrDefer(playerID);
}

void TablePresenceController::AtSafePoint() {
  if (mObjInstance) mObjInstance->SendDifferedMasterDataToClients();
}

void TablePresenceController::AtTurnChange() {
  if (mObjInstance) mObjInstance->WriteCurrentGameDataToRoomProperties();
}

int TablePresenceController::DeferredRequestCount() {
  return mObjInstance ? mObjInstance->GetDifferDataRequestListCount() : 0;
}

void TablePresenceController::BroadcastMasterDataToAllIfLastActivePlayer() {
  GamePlayScript* t = table();
  if (!t || !onlineTable() || !PhotonManager::IsMasterClient()) return;
  const bool alone =
      PhotonManager::GetActivePlayerCount() == 1 || PhotonManager::GetPlayerCountInRoom() == 1;
  // Goes through AnswerOrDefer like any request, so in an unsafe state the broadcast also waits
  // for the next safe point.
  if (alone && t->mGameState != eGameDealCardsState) AnswerOrDefer(-1);
}

float TablePresenceController::GetCurrentTimerInSecsValue() const {
  GamePlayScript* t = table();
  if (!t) return 0;
  // The seconds left on the HUD's countdown of the panel that is up.
  GameSceneHudLink* hud = GameSceneHudLink::Get();
  if (t->mGameState == eGameShowResultScreen)
    return hud ? static_cast<float>(hud->mResultSceneCountDown) : 0.f;
  if (t->mGameState == eGameShowScoreScreen)
    return hud ? static_cast<float>(hud->mFinalScoreSceneCountDown) : 0.f;
  // During the trump choice and the discard the clock belongs to the bid winner, who need not be
  // the current player. With no acting seat the result is 0.
  VarnelPlayer* acting =
      (t->mGameState == eGameTrumpChooseState || t->mGameState == eGameCardDiscardState)
          ? t->GetPlayerObject(t->mGameBidWinner)
          : t->GetCurrentPlayerObject();
  return acting ? acting->GetCurrentTimerSeconds() : 0.0f;
}

// ---------------------------------------------------------------- the snapshot received

void TablePresenceController::onGamePlayDataInfoFromMasterReceived(
    int playerID, const std::string& gamePlayData, const std::string& bidGameplaydata,
    float timeInSecs) {
  GamePlayScript* t = table();
  if (!t) return;
  VarnelPlayer* self = t->GetRealPlayerObject();
  const bool master = PhotonManager::IsMasterClient();
  const bool alone =
      PhotonManager::GetActivePlayerCount() == 1 || PhotonManager::GetPlayerCountInRoom() == 1;
  // A snapshot is applied only if it is addressed to this player, or is a broadcast (-1) reaching
  // a device that is waiting and alone. A master never applies one; it only brings the current
  // player's timer into line. A device that is neither waiting nor addressed keeps its table and
  // just drops the overlay.
  if (self && playerID == self->mPlayerID && !master) {
    ApplySnapshot(gamePlayData, bidGameplaydata, timeInSecs);
  } else if (playerID == -1 && t->mRequesting && alone) {
    ApplySnapshot(gamePlayData, bidGameplaydata, timeInSecs);
    DialogBox::HideLoadingScreen();
  } else if (master) {
    if (VarnelPlayer* current = t->GetCurrentPlayerObject()) {
      current->ShowTurnIndicatorforProfilePic(true, timeInSecs, GamePlayScript::mTableType);
      current->UpdateCurrentTimerSeconds(timeInSecs);
    }
  } else if (t->mRequesting) {
    // Another returning player's table: this device still waits for its own, or it would play
    // on from the table it had before it went away.
    engine::Trace::Emit("snapshot-not-mine", std::to_string(playerID));
    return;
  }
  if (t->mGameState > eGameCardDiscardState && DialogBox::showingLoadingScreen())
    DialogBox::HideLoadingScreen();
  ShowOverlayBg(false);
  t->mRequesting = false;
  snapshotAsked_ = false;
}

void TablePresenceController::ApplySnapshot(const std::string& gamePlayData,
                                            const std::string& bidGameplaydata, float timeInSecs) {
  GamePlayScript* t = table();
  // Both texts are read into copies, so if the second fails, nothing from the first has reached
  // the table.
  VarnelData game = t->mVarnelData;
  GameBidStageData auction = t->mDunlo_BidData;
  // A snapshot that does not read is dropped whole: the table stays as it was.
  if (!ApplySnapshotJson(gamePlayData, game) || !ApplySnapshotJson(bidGameplaydata, auction)) {
    VLOG_WARN("presence: a snapshot that does not read; dropped");
    return;
  }
  alreadyReceivedMasterData_ = true;
  // Taken before the copy below overwrites mGameState; HandleGameUISetupToPlayer needs the state
  // the screen was showing as well as the new one.
  const int prevGameState = t->mGameState;
  t->mVarnelData = game;
  t->CopyGameDataFromDataSerializableClass();
  t->mDunlo_BidData = auction;
  t->CopyBidGameDataFromDataSerializableClass();
  // A card this device played just before it went away came back while it waited and was not
  // handled; its mark would take the next seat's card for this device's own and drop it.
  t->mDiscardedCardbySelf = false;
  engine::Trace::Emit("snapshot-applied",
                      std::to_string(prevGameState) + " " + std::to_string(t->mGameState));
  t->HandleGameUISetupToPlayer(prevGameState, timeInSecs);
}

// The counterpart of ApplySnapshot for a player with no one to ask: the state does not change, so
// the current one is passed as the previous one, with the seconds left on the acting seat's timer.
void TablePresenceController::HandleSingleActivePlayerResumeFromPause() {
  GamePlayScript* t = table();
  if (!t) return;
  VarnelPlayer* acting =
      (t->mGameState == eGameTrumpChooseState || t->mGameState == eGameCardDiscardState)
          ? t->GetPlayerObject(t->mGameBidWinner)
          : t->GetCurrentPlayerObject();
  t->HandleGameUISetupToPlayer(t->mGameState, acting ? acting->GetCurrentTimerSeconds() : 0.0f);
}

void TablePresenceController::WriteCurrentGameDataToRoomProperties() {
  GamePlayScript* t = table();
  if (!t || !onlineTable() || !PhotonManager::IsMasterClient()) return;
  // Nothing is stored for states up to and including eGamePlayState.
  if (t->mGameState <= eGamePlayState || !PhotonManager::instance) return;
  t->CopyGameDatatoDataSerializableClass();
  t->CopyBidGameDataToDataSerializableClass();
  // The auction text goes before the game text here, the reverse of the order in
  // sendGamePlayInfoToPlayer; both are strings, so a swap would compile.
  PhotonManager::instance->SetGameDataToRoomCustomProperties(
      PhotonManager::LocalPlayerID(), SnapshotToJson(t->mDunlo_BidData),
      SnapshotToJson(t->mVarnelData), GetCurrentTimerInSecsValue());
}

}  // namespace varnel
