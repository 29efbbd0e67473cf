/*
 * Applies the room layer's events to the table's seats, so that each device knows which seats are
 * paused, played by the computer, left or back. OnEnable registers the controller as the room
 * layer's view of the table and subscribes the handlers; OnDisable undoes both. The seat handlers
 * find the table on their own game object, change the flags of one seat and mostly finish with a
 * check for steps that still wait on that player. A departure takes the longest path: the master
 * decides who plays the seat from then on, while other devices only mark it. A lost connection
 * ends in the menu or in an alert that leads there.
 */
#include "game/table/table_presence_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/table/table_widgets.h"
#include "game/table/timer.h"
#include "game/ui/dialog_box.h"
#include "server/rooms/room_codes.h"

namespace varnel {

engine::Ref<TablePresenceController> TablePresenceController::mObjInstance;

namespace {

// Subscribes the handler and returns the function that removes it again, so OnEnable can keep
// events of different signatures in one list. The event is captured by reference and must outlive
// the returned function.
template <typename... Args, typename F>
std::function<void()> Listen(engine::Event<Args...>& event, F handler) {
  auto token = event.Subscribe(std::move(handler));
  return [&event, token] { event.Unsubscribe(token); };
}

}  // namespace

void TablePresenceController::Awake() {
  mObjInstance = this;
}

void TablePresenceController::OnEnable() {
  PhotonManager::tablePresence = this;
  TableEvents& e = PhotonManager::events;
  unsubscribe_.push_back(
      Listen(e.onSetPlayerPauseState, [this](int s, bool v) { onSetPlayerPauseState(s, v); }));
  unsubscribe_.push_back(
      Listen(e.onSetPlayerStateAsAI, [this](int s, bool v) { onSetPlayerStateAsAI(s, v); }));
  unsubscribe_.push_back(
      Listen(e.onSetPlayerRejoinState, [this](int s, bool v) { onSetPlayerRejoinState(s, v); }));
  unsubscribe_.push_back(Listen(e.onSetRejoinedPlayerStateAsAI,
                                [this](int p, bool v) { onSetRejoinedPlayerStateAsAI(p, v); }));
  unsubscribe_.push_back(Listen(e.onOtherPlayerLeftRoom, [this](const platform::RoomPlayer& p) {
    onOtherPlayerLeftRoom(p);
  }));
  unsubscribe_.push_back(
      Listen(e.onActivePlayersFound, [this](int n) { onActivePlayersFound(n); }));
  unsubscribe_.push_back(
      Listen(e.onMasterClientSwitchedEvent, [this](int actor) { onMCSwitched(actor); }));
  // The argument is ignored: the arrival of the message is all that counts.
  unsubscribe_.push_back(
      Listen(e.onSetTrickRoundCompleted, [this](int) { trickDecisionSeen_ = true; }));
  if (GamePlayScript* t = table()) {
    auto token = t->onGameStateChanged.Subscribe([this](int state) {
      // Entering the deciding state clears the flag, so a decision that came for an earlier trick
      // is not taken for this one.
      if (state == eGamePlayDecideTrickRoundWinnerState) trickDecisionSeen_ = false;
    });
    // The table is looked up again when the undo runs, not captured here, so the undo does nothing
    // if the script can no longer be found.
    unsubscribe_.push_back([this, token] {
      if (GamePlayScript* t = table()) t->onGameStateChanged.Unsubscribe(token);
    });
  }
  unsubscribe_.push_back(
      Listen(e.onDisconnectedFromPhoton, [this](int c) { onDisconnectedFromPhoton(c); }));
  unsubscribe_.push_back(Listen(e.onRequestGamePlayDataInfoFromMasterInfo,
                                [this](int p) { onRequestGamePlayDataInfoFromMasterInfo(p); }));
  unsubscribe_.push_back(Listen(e.onGamePlayDataInfoFromMasterReceived,
                                [this](int p, const std::string& g, const std::string& b, float t) {
                                  onGamePlayDataInfoFromMasterReceived(p, g, b, t);
                                }));
}

void TablePresenceController::OnDisable() {
  for (auto& undo : unsubscribe_) undo();
  unsubscribe_.clear();
  // Lets go of the view only while it is still this controller's. If another one has registered in
  // the meantime, its registration stays.
  if (PhotonManager::tablePresence == this) PhotonManager::tablePresence = nullptr;
}

GamePlayScript* TablePresenceController::table() const {
  return gameObject()->GetComponent<GamePlayScript>();
}

bool TablePresenceController::onlineTable() const {
  return IsOnlineTable(GamePlayScript::mTableType);
}

int TablePresenceController::gameState() const {
  GamePlayScript* t = table();
  return t ? t->mGameState : eGameStateNone;
}

// A missing table counts as true here, while requesting() answers false for it.
bool TablePresenceController::autoMoveToMainMenu() const {
  GamePlayScript* t = table();
  return !t || t->mAutoMoveToMainMenu;
}

bool TablePresenceController::requesting() const {
  GamePlayScript* t = table();
  return t && t->mRequesting;
}

std::optional<LocalSeatFacts> TablePresenceController::localSeat() const {
  GamePlayScript* t = table();
  VarnelPlayer* self = t ? t->GetRealPlayerObject() : nullptr;
  if (!self) return std::nullopt;
  return LocalSeatFacts{self->mPlayerSeatID, self->mPaused};
}

void TablePresenceController::ShowOverlayBg(bool show) {
  if (GamePlayScript* t = table()) SetActive(t->widgets().overlay.get(), show);
}

void TablePresenceController::HideWinLostAnimations() {
  GamePlayScript* t = table();
  if (!t) return;
  SetActive(t->widgets().scoreWonAnim.get(), false);
  SetActive(t->widgets().scoreLostAnim.get(), false);
}

void TablePresenceController::StopAllTimers() {
  if (GamePlayScript* t = table()) t->StopAllTimers();
}

void TablePresenceController::ShowToast(const std::string& text) {
  DialogBox::ShowToastMessage(text, 2.0f);
}

// ---------------------------------------------------------------- presence of the seats

void TablePresenceController::onSetPlayerPauseState(int seatId, bool state) {
  GamePlayScript* t = table();
  VarnelPlayer* seat = t ? t->GetPlayerObject(seatId) : nullptr;
  if (!seat) return;
  seat->mPaused = state;
  engine::Trace::Emit("seat-paused", std::to_string(seatId) + (state ? " true" : " false"));
  // With one active player left, a device that is not the master claims the role for itself, since
  // the master's decisions have to come from someone still playing.
  if (PhotonManager::GetActivePlayerCount() == 1 && !PhotonManager::IsMasterClient())
    PhotonManager::SetMasterClient(PhotonManager::LocalPlayerID());
  // The new pause state doubles as the needMCSwitch argument: a seat going away passes true, a
  // seat coming back passes false.
  CheckAndCallMissingAcknowledgeCalls(state);
}

void TablePresenceController::onSetPlayerStateAsAI(int seatId, bool state) {
  GamePlayScript* t = table();
  VarnelPlayer* seat = t ? t->GetPlayerObject(seatId) : nullptr;
  if (!seat) return;
  engine::Trace::Emit("seat-computer", std::to_string(seatId) + (state ? " true" : " false"));
  if (state) {
    seat->mIsAIPlayer = true;
    // A computer seat is also marked paused, and either flag alone keeps it out of
    // HandOverCandidate. Handing the seat back below clears only mIsAIPlayer; the pause ends
    // through the pause or rejoin handler.
    seat->mPaused = true;
    CheckAndCallMissingAcknowledgeCalls(false);
  } else {
    seat->mIsAIPlayer = false;
  }
}

void TablePresenceController::onSetPlayerRejoinState(int seatId, bool state) {
  GamePlayScript* t = table();
  VarnelPlayer* seat = t ? t->GetPlayerObject(seatId) : nullptr;
  if (!seat) return;
  seat->mPaused = state;
  // A player on the way back (true) is paused but human again. With false only the pause ends, and
  // mIsAIPlayer keeps its value.
  if (state) seat->mIsAIPlayer = false;
  CheckAndCallMissingAcknowledgeCalls(state);
  // Cleared for both values of state, and only after the acknowledgement check has run.
  seat->mPlayerDidLeftRoom = false;
}

void TablePresenceController::onSetRejoinedPlayerStateAsAI(int playerId, bool state) {
  GamePlayScript* t = table();
  VarnelPlayer* seat = t ? t->GetPlayerObjectBasedonPlayerID(playerId) : nullptr;
  if (!seat) {
    VLOG_WARN("presence: no seat for returning player " << playerId);
    return;
  }
  // Only the return to human play is handled here; true changes nothing and shows no toast.
  if (state) return;
  seat->mIsAIPlayer = false;
  ShowToast(seat->mPlayerProfile.playerName() + " " + Game::GetLocTxt(LKeys::STR_RECONNECTED));
}

void TablePresenceController::onOtherPlayerLeftRoom(const platform::RoomPlayer& player) {
  GamePlayScript* t = table();
  VarnelPlayer* seat = t ? t->GetPlayerObjectBasedonPlayerID(player.actorNumber) : nullptr;
  if (!seat) return;
  if (!onlineTable()) return;
  handlePlayerLeftInMultiplayer(*seat, player.isInactive);
  if (player.isInactive) CheckForNeedAdditionalCalls(false);
}

// Marks the seat as left, then splits by role. The master pauses the seat and, if the player is
// gone for good, gives it to the computer and tells the room; other devices set flags only. The
// last step, for a player left alone, runs on both sides. The table must exist, which
// onOtherPlayerLeftRoom ensures by finding the seat through it.
void TablePresenceController::handlePlayerLeftInMultiplayer(VarnelPlayer& seat,
                                                            bool leaverInactive) {
  GamePlayScript* t = table();
  // Read once on entry: the calls below may move the game on, but the choices here rest on the
  // state in which the player left.
  const int state = t->mGameState;
  if (GamePlayScript::mTableType == Constants::PRIVATE_TABLE) {
    ShowToast(seat.mPlayerProfile.playerName() + " " + Game::GetLocTxt(LKeys::STR_LEFT_THE_GAME) +
              "\n" + Game::GetLocTxt(LKeys::STR_AI_PLAYS_NOW) + " " +
              seat.mPlayerProfile.playerName() + ".");
  }
  seat.mPlayerDidLeftRoom = true;
  engine::Trace::Emit("seat-left", std::to_string(seat.mPlayerSeatID) +
                                       (leaverInactive ? " inactive" : " for-good"));
  const int roomCount = PhotonManager::GetPlayerCountInRoom();
  if (PhotonManager::IsMasterClient()) {
    // Goes through the pause handler only if the seat was not paused yet, so its trace and
    // acknowledgement check are not repeated for a player who was already in the background.
    if (!seat.mPaused) onSetPlayerPauseState(seat.mPlayerSeatID, true);
    if (!seat.mIsAIPlayer) {
      seat.mPaused = true;
      // An inactive leaver may still return, so the seat stays human and merely paused, and no
      // message goes out.
      if (!leaverInactive) {
        seat.mIsAIPlayer = true;
        PhotonManager::Protocol().setPlayerAsAi(seat.mPlayerSeatID, true);
      }
      const bool turnState = state == eGameBiddingState || state == eGameTrumpChooseState ||
                             state == eGameCardDiscardState ||
                             state == eGamePlayNewTrickCardPlayState ||
                             state == eGamePlayExistingTrickCardPlayState;
      // Only a timer that has already fired matters here. A turn with time left is not cut short
      // at this point.
      Timer* timer = seat.mTurnTimer.get();
      if (turnState && timer && timer->isTimedOutMethodCalled()) {
        // Its time ran out while it was away: the computer takes this turn at once.
        timer->ClearTimedOutFlag();
        t->onPlayerTimedOut(seat.mPlayerSeatID);
      }
      // Either count is enough: the others may still be in the room without being active.
      const bool alone = PhotonManager::GetActivePlayerCount() <= 1 || roomCount == 1;
      // Skipped when the leaver holds the turn and the trick's first card is no longer awaited.
      // Example: seat 2 leaves while the turn is at local seat 0 and its timer is idle; 0 != 2
      // holds, so the loading screen goes and onSetPlayerTurn(0) starts the turn. If that timer
      // already runs, the turn is not started twice.
      if (state == eGamePlayNewTrickCardPlayState && alone &&
          (t->GetCurrentPlayerIndex() != seat.mPlayerSeatID || t->mIsFirstTrickCardTobePlayed)) {
        DialogBox::HideLoadingScreen();
        VarnelPlayer* self = t->GetRealPlayerObject();
        if (self && t->GetCurrentPlayerIndex() == self->mPlayerSeatID &&
            !self->IsTurnTimerRunning())
          t->onSetPlayerTurn(self->mPlayerSeatID);
      }
      // Nobody else is in the room to answer a pending request, so the wait and its loading screen
      // end.
      if (roomCount == 1) {
        t->mRequesting = false;
        DialogBox::HideLoadingScreen();
      }
    }
  } else {
    // On other online tables the computer flag is left alone here; onSetPlayerStateAsAI sets it
    // when that event comes.
    if (GamePlayScript::mTableType == Constants::MULTIPLAYER) seat.mIsAIPlayer = true;
    seat.mPaused = true;
  }
  if ((roomCount == 1 || PhotonManager::GetActivePlayerCount() <= 1) &&
      state >= eGameBiddingState) {
    // Looks at whichever seat holds the turn, not necessarily the leaver's. With 0.8 seconds left
    // it is timed out at once; with 5 seconds left it plays on.
    VarnelPlayer* current = t->GetCurrentPlayerObject();
    if (current && current->GetRemainingTimerSeconds() <= 1.0f) {
      t->mRequesting = false;
      t->onPlayerTimedOut(current->mPlayerSeatID);
    }
  }
}

VarnelPlayer* TablePresenceController::HandOverCandidate() const {
  GamePlayScript* t = table();
  if (!t) return nullptr;
  const int master = PhotonManager::MasterClientActorNumber();
  for (auto& seat : t->mAllPlayerList) {
    if (seat->mIsAIPlayer || seat->mPaused || seat->mPlayerID == master) continue;
    // The seat flags alone are not enough: the room's presence must also count the player as
    // active.
    if (!PhotonManager::Protocol().presence().IsActive(seat->mPlayerID)) continue;
    return seat.get();
  }
  return nullptr;
}

// Only the master can hand the role over, and only with someone else in the room. Without a
// candidate it keeps the role.
void TablePresenceController::FindAndMakeRealPlayerAsMasterClient() {
  GamePlayScript* t = table();
  if (!t || !onlineTable() || t->mAllPlayerList.size() <= 1) return;
  if (!PhotonManager::IsMasterClient() || PhotonManager::GetPlayerCountInRoom() <= 1) return;
  if (VarnelPlayer* candidate = HandOverCandidate())
    PhotonManager::SetMasterClient(candidate->mPlayerID);
}

void TablePresenceController::ResetActivePlayerToOne() {
  GamePlayScript* t = table();
  // Below two active players there is nothing to reset, so repeated calls have no effect.
  if (!t || PhotonManager::Protocol().mNumOfActivePlayers() < 2) return;
  PhotonManager::ResetActivePlayerToOne();
  for (auto& seat : t->mAllPlayerList) {
    if (seat->mIsPlayerYOU) continue;
    seat->mIsAIPlayer = true;
    seat->mPaused = true;
  }
}

void TablePresenceController::onActivePlayersFound(int activePlayers) {
  GamePlayScript* t = table();
  if (!t) return;
  // An online table that has lost its connection shows no count; an offline table always does.
  if (!onlineTable() || PhotonManager::IsConnected()) {
    ShowToast(std::to_string(activePlayers) + "/" + std::to_string(TOTAL_PLAYERS) + " " +
              Game::GetLocTxt(LKeys::STR_PLAYERS_JOINED));
  }
  if (GamePlayScript::mTableType == Constants::PRIVATE_TABLE && activePlayers == TOTAL_PLAYERS) {
    // The full table closes the open dialog through its cancel callback, except while the no-coins
    // dialog shows. The invitation flag is cleared in both cases.
    if (!t->mIsShowingNocoinsDialog) DialogBox::CloseDialogWithCancelCallback();
    GamePlayScript::mIsInvitedToGame = false;
  }
}

// ---------------------------------------------------------------- a lost connection

void TablePresenceController::onDisconnectedFromPhoton(int cause) {
  GamePlayScript* t = table();
  if (!t) return;
  // The device closed the connection itself, so no alert is due. If mAutoMoveToMainMenu was
  // switched off, this one disconnect leaves the player where they are and switches the flag on
  // again for the next.
  if (cause == server::rooms::cause::kByClient) {
    if (t->mAutoMoveToMainMenu) {
      DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), false);
      Invoke("DisconnectedToMenu", 0.4,
             [] { engine::SceneManager::LoadScene(Game::INTROSCENENAME); });
    } else {
      t->mAutoMoveToMainMenu = true;
    }
    return;
  }
  ShowOverlayBg(true);
  // Set before the time-out check, so the overlay and this state hold for a time-out as well.
  t->mDialogState = eGameDisconnectedState;
  // After a server time-out nothing more: the back key leads to the menu.
  if (cause == server::rooms::cause::kServerTimeout) return;
  engine::Trace::Emit("disconnected-alert", std::to_string(cause));
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::PUNGOTDISCONNECTED),
                  Game::GetLocTxt(LKeys::OK), [](bool, bool) {
                    // Both arguments of the callback are ignored, so any answer leaves the room
                    // first and then loads the menu.
                    PhotonManager::LeaveCurrentRoom();
                    engine::SceneManager::LoadScene(Game::INTROSCENENAME);
                  });
}

}  // namespace varnel
