// PhotonManager's side of presence: a lost connection sorted by its cause and the table's
// progress, the reconnect-and-rejoin loop, the background flag, and the headless control's
// network commands of this device.
#include <optional>
#include <vector>

#include "engine/app/headless_control.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_box.h"
#include "platform/compression.h"
#include "platform/device_facts.h"
#include "server/rooms/room_codes.h"

namespace varnel {

namespace {

namespace cause = server::rooms::cause;

// The last round state before trick play: a loss up to here gives the table up.
constexpr int kLastStateBeforeTrickPlay = 6;

// OnPaused asks this only when the app goes away: on other screens a pause is not announced. The
// way back is not tied to a screen.
bool AtTableScreen() {
  const UIScreens screen = Game::uiScreen();
  return screen == UIScreens::GameplayScreen || screen == UIScreens::PauseScreen;
}

// The other players whose published background flag is set.
std::vector<int> PlayersInTheBackground(const platform::RoomClient& client) {
  std::vector<int> actors;
  // UpdateCustomProperties publishes the flag zipped, so each value is unzipped and compared with
  // the serialized bytes of true. A flag that is missing, not binary, does not unzip or holds
  // false leaves its player out of the result.
  const platform::Bytes inBackground = platform::Compression::SerializeBoxedBoolean(true);
  for (const platform::RoomPlayer& player : client.PlayerList()) {
    if (player.isInactive || player.actorNumber == client.LocalPlayer().actorNumber) continue;
    const auto flag = player.customProperties.find(PhotonManager::PLAYERWENTTOBG);
    if (flag == player.customProperties.end() || !flag->is_binary()) continue;
    const std::optional<platform::Bytes> value = platform::Compression::Gunzip(flag->get_binary());
    if (value && *value == inBackground) actors.push_back(player.actorNumber);
  }
  return actors;
}

}  // namespace

// ---------------------------------------------------------------- the table's calls

int PhotonManager::GetActivePlayerCount() {
  // This is the number of acknowledgements the protocol waits for, not the head count of the room,
  // so it can differ from GetPlayerCountInRoom.
  return Protocol().getAcksRequired();
}

int PhotonManager::GetPlayerCountInRoom() {
  // 0 also stands for no instance, a connection that is not ready and not being in a room, so
  // callers cannot tell these apart.
  if (!instance || !instance->isConnectedAndReady() || !instance->inRoom()) return 0;
  return instance->client_->PlayerCount();
}

int PhotonManager::LocalPlayerID() {
  return instance ? instance->localPlayerID() : -1;
}

bool PhotonManager::SetMasterClient(int actorNumber) {
  if (!instance || !instance->inRoom()) return false;
  // Traced before the request is made, so the trace shows that it was asked for even when the
  // client returns false.
  engine::Trace::Emit("master-asked", std::to_string(actorNumber));
  return instance->client_->SetMasterClient(actorNumber);
}

void PhotonManager::SetKeepAliveInBackground(double seconds) {
  if (instance && instance->client_) instance->client_->SetKeepAliveInBackground(seconds);
}

void PhotonManager::SetLocalPlayerProperty(const std::string& key, const std::string& value) {
  // Without a network the property is dropped here, not kept for later; a caller that needs it
  // published must set it again.
  if (instance && instance->client_ && Game::isConnectedToInternet())
    instance->client_->SetLocalPlayerProperties({{key, value}});
}

void PhotonManager::CloseCurrentRoom() {
  if (instance && instance->inRoom()) instance->CloseRoom();
}

void PhotonManager::LeaveCurrentRoom() {
  if (instance) instance->LeaveRoom();
}

// ---------------------------------------------------------------- loss of the connection

void PhotonManager::OnDisconnected(int lostCause) {
  VLOG("rooms: disconnected, cause " << lostCause);
  engine::Trace::Emit("disconnected", std::to_string(lostCause));
  // Cleared before the cause is looked at, so it holds on every path below.
  wantsRoom_ = false;
  LogDisconnectCause(lostCause);
  // An attempt that started but could not reach the room ends here: it counts as failed, so
  // the spacing and the limit hold.
  if (RejoiningRoom && lostCause != cause::kByClient) {
    // Returning here keeps a running loop away from StartRejoin, which would set the count back to
    // zero and so never reach the limit.
    FailedReconnectAttempt();
    return;
  }
  if (presence()) presence()->SetReconnectedToGame(false);
  // A disconnect by this client is never retried, however far the table has come. It gets here
  // even during a rejoin, since the check above lets this cause through.
  if (lostCause == cause::kByClient) {
    CleanUpAfterLoss();
    ReportLoss(lostCause);
    return;
  }
  // The flag and the code are cleared together, so no room code is left behind without its
  // invitation.
  if (link_ && link_->isInvitedToGame()) {
    link_->SetInvitedToGame(false);
    link_->SetJoinRoomCode("");
  }
  // Without a presence the state counts as 0 and the table is given up. With the limit at 6, a
  // loss in state 6 still gives up, while one in state 7 goes on to the rejoin.
  const int state = presence() ? presence()->gameState() : 0;
  if (state <= kLastStateBeforeTrickPlay) {
    if (client_->InRoom()) client_->LeaveRoom(false);
    CleanUpAfterLoss();
    ReportLoss(lostCause);
    return;
  }
  // Past that limit a server timeout is only reported; the other causes that come this far start
  // the rejoin loop.
  if (lostCause != cause::kServerTimeout) {
    StartRejoin();
    return;
  }
  ReportLoss(lostCause);
}

void PhotonManager::LogDisconnectCause(int lostCause) {
  GameEvents event = GameEvents::None;
  const char* name = nullptr;
  // Only these four causes are logged. The default returns before LogEvent, so the null name never
  // gets into an event body.
  switch (lostCause) {
    case cause::kServerTimeout:
      event = GameEvents::DisconnectReasonServerTimeout;
      name = "ServerTimeout";
      break;
    case cause::kClientTimeout:
      event = GameEvents::DisconnectReasonClientTimeout;
      name = "ClientTimeout";
      break;
    case cause::kMaxUsers:
      event = GameEvents::DisconnectReasonMaxCcuReached;
      name = "MaxCcuReached";
      break;
    case cause::kByClient:
      event = GameEvents::DisconnectReasonDisconnectByClientLogic;
      name = "DisconnectByClientLogic";
      break;
    default:
      return;
  }
  PlayFabManager::LogEvent(event, EventBody{"Cause", name});
}

void PhotonManager::CleanUpAfterLoss() {
  if (presence() && presence()->exists() && !presence()->autoMoveToMainMenu())
    DialogBox::HideLoadingScreen();
}

void PhotonManager::ReportLoss(int lostCause) {
  // This relies on the numeric order of UIScreens: a screen with a lower value than SettingsScreen
  // gets neither the overlay nor the event. Reordering that enum changes where a loss is reported.
  if (static_cast<int>(Game::uiScreen()) < static_cast<int>(UIScreens::SettingsScreen)) return;
  if (presence()) {
    presence()->ShowOverlayBg(true);
    presence()->HideWinLostAnimations();
  }
  events_->onDisconnectedFromPhoton.Raise(lostCause);
}

// ---------------------------------------------------------------- the rejoin loop

void PhotonManager::StartRejoin() {
  if (presence()) {
    // Cleared before any attempt, so the check planned in OnRejoinedRoom asks about master data
    // that came after this loss, not about data from before it.
    presence()->SetAlreadyReceivedMasterData(false);
    presence()->ShowOverlayBg(true);
    presence()->HideWinLostAnimations();
    if (onlineTable()) presence()->StopAllTimers();
  }
  TryReconnectingCounts = 0;
  engine::Trace::Emit("rejoin", "start");
  // When OnDisconnected leads here, RejoiningRoom is still false, so the branch in this call that
  // resumes a stopped loop does nothing and the first attempt comes from the line below.
  ShowReconnectionLoadingScene();
  ReconnectToGame();
}

void PhotonManager::ShowReconnectionLoadingScene() {
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::STR_TRY_RECONNECT), true, [this] {
    // The player stays behind the overlay; no attempt runs until the screen shows again.
    reconnectStopped_ = true;
    // This drops only the waiting timer. An attempt already under way runs on; if it fails,
    // FailedReconnectAttempt counts it but plans no further one.
    CancelInvoke("ReconnectToGame");
    engine::Trace::Emit("rejoin", "stopped");
  });
  // Showing it again goes on trying with the count so far, so the screen never claims a
  // retry that does not run.
  if (reconnectStopped_ && RejoiningRoom) {
    reconnectStopped_ = false;
    ReconnectToGame();
  }
}

void PhotonManager::ReconnectToGame() {
  // Set before the attempt starts, so that a loss during it is counted as a failed attempt and
  // does not begin a new loop.
  RejoiningRoom = true;
  reconnectStopped_ = false;
  // True means only that the attempt has started; its outcome arrives later, in OnRejoinedRoom or
  // OnDisconnected. No network, no client or a refused start counts as a failure at once.
  if (Game::isConnectedToInternet() && client_ && client_->ReconnectAndRejoin()) {
    CancelInvoke("ReconnectToGame");
    // The count holds failures so far, so after two of them this traces attempt 3.
    engine::Trace::Emit("rejoin", "attempt " + std::to_string(TryReconnectingCounts + 1));
    return;
  }
  FailedReconnectAttempt();
}

void PhotonManager::FailedReconnectAttempt() {
  ++TryReconnectingCounts;
  engine::Trace::Emit("rejoin", "failed " + std::to_string(TryReconnectingCounts));
  // The limit is tested before the stop flag, so the last failure brings up the final dialog even
  // when the player has stopped the loop.
  if (TryReconnectingCounts >= kMaxReconnectAttempts) {
    GiveUpReconnecting();
    return;
  }
  if (reconnectStopped_) return;
  // Cancelling first leaves at most one attempt waiting, even if two failures follow each other
  // closely.
  CancelInvoke("ReconnectToGame");
  Invoke("ReconnectToGame", kReconnectSpacing, [this] { ReconnectToGame(); });
}

void PhotonManager::GiveUpReconnecting() {
  CancelInvoke("ReconnectToGame");
  DialogBox::HideLoadingScreen();
  engine::Trace::Emit("rejoin", "given-up");
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::PUNGOTDISCONNECTED),
                  Game::GetLocTxt(LKeys::OK), [this](bool, bool) {
                    // Cleared only once the dialog is answered; from then on a loss is sorted by
                    // its cause again instead of being counted as an attempt.
                    RejoiningRoom = false;
                    LeaveRoom();
                    DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), false);
                    // Leaving the room gets one second before the connection is closed, and the
                    // menu comes after that.
                    Invoke("GiveUpToMenu", 1.0, [this] {
                      DisconnectFromPhoton();
                      GoToMainMenu();
                    });
                  });
}

void PhotonManager::GoToMainMenu() {
  // Two names that differ only in their first letter: the lower-case one is a replaceable callback
  // and goes first, the other is this class's own way to the menu.
  if (continueToMainMenu) {
    continueToMainMenu();
  } else {
    ContinueToMainMenu();
  }
}

void PhotonManager::OnRejoinedRoom() {
  engine::Trace::Emit("rejoin", "joined");
  CancelInvoke("ReconnectToGame");
  // Away from an online table there are no acknowledgements or seats to restore, so ending the
  // loop and clearing the screen is enough.
  if (!onlineTable()) {
    RejoiningRoom = false;
    DialogBox::ForceCloseDialogWithCancelCallback();
    if (presence()) presence()->ShowOverlayBg(false);
    return;
  }
  // Who is here now, and who of them is in the background, is the room's word; the counts
  // missed what happened meanwhile.
  protocol_.SetActivePlayersFromRoom();
  // The pauses come after the active players, because PlayerPresence ignores a pause for an actor
  // who is not active.
  protocol_.PausePlayersInTheBackground(PlayersInTheBackground(*client_));
  if (isMasterClient() && presence()) presence()->FindAndMakeRealPlayerAsMasterClient();
  // Cleared ahead of the presence check, so the loop is over even when there is no presence to
  // bring up to date.
  RejoiningRoom = false;
  if (!presence()) return;
  const std::optional<LocalSeatFacts> seat = presence()->localSeat();
  // requesting() has to be read before SetRequestingFlag is called below. A paused seat is not
  // marked as rejoining.
  if (seat && !seat->paused && !presence()->requesting())
    protocol_.setPlayerRejoinState(seat->seatId, true);
  presence()->SetRequestingFlag();
  presence()->SetReconnectedToGame(true);
  // If the master's data has not come when the wait ends, the return from the background is run
  // with isRejoining set, behind a wait screen. If the data came or the presence is gone, nothing
  // happens.
  Invoke("CheckRejoinSnapshot", kRejoinSnapshotWait, [this] {
    if (!presence() || presence()->alreadyReceivedMasterData()) return;
    DialogBox::ForceCloseDialogWithCancelCallback();
    DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), false);
    OnPaused(false, true, true);
  });
}

// ---------------------------------------------------------------- the background flag

void PhotonManager::UpdateCustomProperties(const std::string& key, bool value) {
  if (!client_ || !Game::isConnectedToInternet()) return;
  // PlayersInTheBackground on the other devices accepts only a binary, zipped value, so the two
  // must change together.
  const platform::Bytes zipped = platform::Compression::Zip(value);
  client_->SetLocalPlayerProperties({{key, platform::RoomValue::binary(zipped)}});
}

void PhotonManager::OnPaused(bool pause, bool shouldMute, bool isRejoining) {
  if (!client_) return;
  if (pause) {
    if (!AtTableScreen() || !Game::isConnectedToInternet()) return;
    client_->SetKeepAliveInBackground(15);
    if (!client_->IsConnected()) return;
    // The state goes out twice: the event tells those who are in the room now, while the property
    // stays readable for a device that rejoins later and missed the event.
    UpdateCustomProperties(PLAYERWENTTOBG, true);
    if (presence()) presence()->handlePause(true, true, false);
    RaiseEvent(kBackgroundEvent, true);
    // Sent at once, because a suspended app may not get another turn to send what is queued.
    client_->SendOutgoingCommands();
    return;
  }
  // The property and the local presence need only a connection, while the event below waits for
  // one that is ready. A return can therefore update this device without raising the event.
  if (client_->IsConnected()) {
    UpdateCustomProperties(PLAYERWENTTOBG, false);
    if (presence()) presence()->handlePause(false, shouldMute, isRejoining);
  }
  if (client_->IsConnectedAndReady()) {
    RaiseEvent(kBackgroundEvent, false);
    client_->SendOutgoingCommands();
  }
}

// ---------------------------------------------------------------- the headless control

bool PhotonManager::CutNetwork(double seconds, std::string& error) {
  if (!client_) {
    error = "no room service";
    return false;
  }
  // Both the device's own network reading and the room client are switched, so that the two agree
  // about the outage.
  platform::DeviceFacts::SetNetworkOutage(true);
  client_->SetNetworkOutage(true);
  engine::Trace::Emit("network", "out");
  // A new cut replaces the end of the one before: "cut 5" followed three seconds later by "cut 10"
  // ends 13 seconds after the first.
  CancelInvoke("EndNetworkOutage");
  Invoke("EndNetworkOutage", seconds, [this] { EndNetworkOutage(); });
  return true;
}

void PhotonManager::EndNetworkOutage() {
  platform::DeviceFacts::SetNetworkOutage(false);
  // The client may be gone by the time the timer fires; the device's outage is lifted either way.
  if (client_) client_->SetNetworkOutage(false);
  engine::Trace::Emit("network", "back");
}

bool PhotonManager::LeaveRoomForGood(std::string& error) {
  if (!inRoom()) {
    error = "not in a room";
    return false;
  }
  // Calls the class's own method directly, so a continueToMainMenu callback is not consulted here
  // as it is in GoToMainMenu.
  ContinueToMainMenu();
  return true;
}

bool PhotonManager::DropConnection(std::string& error) {
  if (!client_ || !client_->IsConnected()) {
    error = "not connected";
    return false;
  }
  client_->Disconnect();
  return true;
}

void PhotonManager::RegisterControlCommands() {
  using Args = std::vector<std::string>;
  // The instance is looked up when a command runs, not when it is registered, so commands may be
  // registered before it exists. The handlers hold copies of this lambda, which outlive this
  // function.
  auto layer = [](std::string& error) -> PhotonManager* {
    if (!instance) error = "no room layer";
    return instance.get();
  };
  engine::HeadlessControl::Register(
      "cut", "cut N  the network is out for N seconds: no frames pass, no network is reported",
      [layer](const Args& args, std::string& error) {
        double seconds = 0;
        if (args.size() != 1 || !engine::HeadlessControl::ParseSeconds(args[0], seconds)) {
          error = "cut takes a number of seconds";
          return false;
        }
        PhotonManager* m = layer(error);
        // When m is null, layer has already filled in the error, so the false result comes with
        // its reason.
        return m && m->CutNetwork(seconds, error);
      });
  engine::HeadlessControl::Register("leave", "leave  leave the room for good and go to the menu",
                                    [layer](const Args& args, std::string& error) {
                                      if (!args.empty()) {
                                        error = "leave takes nothing";
                                        return false;
                                      }
                                      PhotonManager* m = layer(error);
                                      return m && m->LeaveRoomForGood(error);
                                    });
  engine::HeadlessControl::Register("drop", "drop  close the connection without leaving the room",
                                    [layer](const Args& args, std::string& error) {
                                      if (!args.empty()) {
                                        error = "drop takes nothing";
                                        return false;
                                      }
                                      PhotonManager* m = layer(error);
                                      return m && m->DropConnection(error);
                                    });
}

}  // namespace varnel
