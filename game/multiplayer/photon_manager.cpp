/*
 * Drives a device from launch to a seated card table through one asynchronous chain. Connect sets
 * wantsRoom_ and the client's callbacks carry it on: connected to master, lobby joined,
 * LobbyDecision, then a room joined or created, and OnJoinedRoom clears the flag. A random table
 * then counts seconds in PlayerSearchTick, while a full room of either kind ends the wait early;
 * both paths meet in onPlayersFound, where the master closes the room and raises the player list.
 * Incoming calls go to protocol_, which shares its event object with this class. Leaving runs on
 * timers, so that each step has time to take effect before the next.
 */
#include "game/multiplayer/photon_manager.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/store_links.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_box.h"
#include "platform/native_bridge.h"
#include "server/rooms/room_codes.h"

namespace varnel {

namespace {

namespace codes = server::rooms::error;
using Json = nlohmann::json;

// Without a loaded skin the build's own constant stands in, so the version check has a number to
// compare either way.
int SkinGameVersion() {
  const GameSkins* skins = GameSkinData::gameSkin();
  return skins ? skins->currentGameData().gameVersion() : PhotonManager::GAMEVERSION;
}

}  // namespace

engine::Ref<PhotonManager> PhotonManager::instance;
TableEvents PhotonManager::events;
engine::Event<int> PhotonManager::onPhotonPingBroadcastEvent;
int PhotonManager::mBetAmount = 500;
int PhotonManager::randomTableSearchSeconds = 15;
std::function<std::unique_ptr<platform::RoomClient>()> PhotonManager::clientFactory;
TableLink* PhotonManager::tableLink = nullptr;
TablePresence* PhotonManager::tablePresence = nullptr;
std::function<bool()> PhotonManager::quitConfirmed;
std::function<void()> PhotonManager::continueToMainMenu;

PhotonManager* PhotonManager::Create() {
  if (instance) return instance.get();
  auto* object = engine::GameObject::Create("PhotonManager");
  auto* manager = object->AddComponent<PhotonManager>();
  instance = manager;
  engine::DontDestroyOnLoad(object);
  return manager;
}

// protocol_ gets the static events, the same object events_ points to by default, so listeners see
// the protocol's events and this class's in one place.
PhotonManager::PhotonManager() : protocol_(events) {}

// isDevice_ makes Awake skip the singleton steps, so several devices can live in one process.
// ownEvents_ is declared ahead of protocol_ in the class and is therefore already constructed when
// the protocol takes it; keep that order.
PhotonManager::PhotonManager(std::unique_ptr<platform::RoomClient> client, TableLink* link,
                             TablePresence* presence)
    : client_(std::move(client)),
      link_(link),
      presence_(presence),
      isDevice_(true),
      events_(&ownEvents_),
      protocol_(ownEvents_) {}

// The body runs before the members are destroyed, so client_ still exists here and can drop its
// pointer to this object.
PhotonManager::~PhotonManager() {
  if (client_) client_->RemoveCallbackTarget(this);
}

void PhotonManager::Awake() {
  if (!isDevice_) {
    // A second process-wide copy, for instance from a reloaded scene, removes itself before it
    // makes a client or registers for callbacks.
    if (instance && instance.get() != this) {
      engine::Destroy(gameObject());
      return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    // The link is copied here, so tableLink and clientFactory have to be installed before Awake.
    // presence() differs: it reads its static on each call and follows whatever table the scene
    // installs.
    link_ = tableLink;
    if (!client_ && clientFactory) client_ = clientFactory();
  }
  // Awake overwrites this function, so a fixed draw has to be assigned after it has run.
  drawRoomCode = [] { return engine::Random::Cosmetic().Range(1000, 9999); };
  // The pointer is null when no factory was installed; the protocol borrows it and client_ keeps
  // the ownership.
  protocol_.SetClient(client_.get());
  protocol_.SetTableLink(link_);
  protocol_.onStopPlayerSearch = [this] { StopPlayerSearch(); };
  protocol_.onHideLoading = [] {
    if (DialogBox::showingLoadingScreen()) DialogBox::HideLoadingScreen();
  };
  if (const GameSkins* skins = GameSkinData::gameSkin())
    protocol_.chatPresets = skins->currentGameData().chatPresets();
  if (client_) {
    client_->AddCallbackTarget(this);
    ApplySettings();
  }
}

void PhotonManager::Start() {
  playerLeftList.clear();
  if (!isDevice_) {
    // Only the process-wide layer listens for the backend; a separate device never schedules the
    // version check by itself.
    setupComplete_ = engine::Event<bool>::Subscription(
        PlayFabManager::onPlayfabSetupCompleteEvent,
        [this](bool success) { OnBackendSetupComplete(success); });
  }
  // The first ping comes after one second and the rest every ten. The event is static, so
  // listeners also hear the pings of separate devices.
  InvokeRepeating("PingCheck", 1.0, 10.0, [this] {
    if (isConnectedAndReady()) onPhotonPingBroadcastEvent.Raise(client_->RoundTripTime());
  });
}

void PhotonManager::OnDestroy() {
  // A duplicate destroyed from Awake also passes through here; the comparison keeps it from
  // clearing the surviving instance.
  if (instance.get() == this) instance = engine::Ref<PhotonManager>();
}

// Expects a client; Awake calls it only when there is one.
void PhotonManager::ApplySettings() {
  client_->SetAutomaticallySyncScene(false);
  client_->SetCrcEnabled(true);
  client_->SetQuickResends(3);
  client_->SetMaxResends(10);
  client_->SetKeepAliveInBackground(30);
}

void PhotonManager::OnApplicationPause(bool paused) {
  if (!client_) return;
  // The flag and the table's messages go out before the client falls asleep; on the return
  // what waited is handled first, so a connection lost meanwhile is known before the table
  // asks for its snapshot.
  if (paused) {
    OnPaused(true, true, false);
    client_->OnApplicationPause(true);
  } else {
    // What arrived meanwhile is stale once a snapshot is asked for: the table's handlers then
    // leave it alone.
    if (presence()) presence()->SetRequestingFlag();
    client_->OnApplicationPause(false);
    OnPaused(false, true, false);
  }
}

void PhotonManager::OnApplicationQuit() {
  if (client_ && client_->IsConnected()) client_->Disconnect();
}

// ---------------------------------------------------------------- static access

bool PhotonManager::IsMasterClient() {
  return instance && instance->isMasterClient();
}

int PhotonManager::MasterClientActorNumber() {
  if (!instance || !instance->client_) return -1;
  // A room that reports no master at this moment also gives -1, so callers must not take the
  // result for a real player number.
  std::optional<platform::RoomPlayer> master = instance->client_->MasterClient();
  return master ? master->actorNumber : -1;
}

bool PhotonManager::IsConnected() {
  return instance && instance->isConnectedAndReady();
}

void PhotonManager::InitPhoton() {
  if (instance) instance->Connect();
}

void PhotonManager::ResetRoundVariables() {
  Protocol().ResetRoundVariables();
}

void PhotonManager::LeaveRoomAndDisconnectFromPhoton() {
  if (instance) instance->LeaveAndDisconnect();
}

TableProtocol& PhotonManager::Protocol() {
  // Both statics are built on the first call, events first because the protocol refers to them.
  // What is set on the detached protocol does not move to the real one, so fetch the protocol anew
  // instead of keeping the reference from before Create.
  static TableEvents detachedEvents;
  static TableProtocol detached(detachedEvents);
  return instance ? instance->protocol_ : detached;
}

int PhotonManager::localPlayerID() const {
  return client_ && client_->InRoom() ? client_->LocalPlayer().actorNumber : -1;
}

std::string PhotonManager::roomCode() const {
  return client_ && client_->CurrentRoom() ? client_->CurrentRoom()->name : std::string();
}

std::vector<platform::RoomPlayer> PhotonManager::players() const {
  return client_ ? client_->PlayerList() : std::vector<platform::RoomPlayer>{};
}

// ---------------------------------------------------------------- version check

bool PhotonManager::CheckForNewVersion() {
  const int remote = Game::photonRemoteGameVersion;
  // A negative number means that no remote version is known, which counts as up to date.
  if (remote < 0) return false;
  const int local = SkinGameVersion();
  // With local 2 and remote 3 the dialog shows and the result is true; with 3 and 3, or a newer
  // local build, nothing shows. The result does not depend on the player's answer.
  if (local < remote) {
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::UPDATEGAME),
                    Game::GetLocTxt(LKeys::UPDATE), Game::GetLocTxt(LKeys::CANCEL),
                    [](bool response, bool) {
                      if (response) platform::NativeBridge::Get().OpenURL(StoreLinks::AppPage());
                    });
  }
  return local < remote;
}

void PhotonManager::OnBackendSetupComplete(bool /*success*/) {
  if (versionCheckScheduled_) return;
  // Set before the delayed check is queued, so a repeated completion leaves at the test above and
  // the dialog is not scheduled twice.
  versionCheckScheduled_ = true;
  setupComplete_.Reset();
  Invoke("CheckForNewVersion", 2.0, [this] { CheckForNewVersion(); });
}

// ---------------------------------------------------------------- connect and matchmaking

void PhotonManager::ResetSession() {
  mTimer = 0;
  mIsTimedOut = false;
  mRoomCode = 0;
  mJoinRandomFailed = false;
  createTries_ = 0;
  protocol_.ResetForConnect();
  // True means that no search is pending; OnJoinedRoom sets it to false when a random table starts
  // looking for players.
  didCallOnPlayersFound = true;
  playerLeftList.clear();
  // Timers of an earlier launch must go too: a leftover tick would count into the new search, and
  // a leftover creation could open a table for a launch that is over.
  CancelInvoke("PlayerSearch");
  CancelInvoke("createTableRoutine");
}

void PhotonManager::PublishProfile(bool withBet) {
  const std::string id = PlayerProfile::playFabID();
  Json props = {{"name", PlayerProfile::playerName()},
                {"avatarindex", PlayerProfile::guestAvatarIndex()},
                {"playfabID", id.empty() ? "no_id" : id}};
  // The bet is left out on a fresh connect and added once the client is on the master server,
  // where Connect or OnConnectedToMaster publishes the profile again.
  if (withBet) props["bet"] = mBetAmount;
  client_->SetLocalPlayerProperties(props);
}

void PhotonManager::Connect() {
  if (!client_ || !Game::isConnectedToInternet()) return;
  // Connected but not ready means the client is between two states; a second launch then would
  // reset the session under the one in progress.
  if (client_->InRoom() || (client_->IsConnected() && !client_->IsConnectedAndReady())) {
    VLOG("rooms: a table launch while already in or on the way to a room");
    return;
  }
  // Must be set before the client is asked for anything, because OnConnectedToMaster and
  // OnJoinedLobby return at once while it is false.
  wantsRoom_ = true;
  ResetSession();
  if (client_->IsConnectedAndReady()) {
    // Already on the server after an earlier table: matchmake from where the client is.
    client_->SetGameVersion(std::to_string(GAMEVERSION));
    PublishProfile(true);
    if (client_->InLobby()) {
      LobbyDecision();
    } else {
      client_->JoinLobby();
    }
    return;
  }
  client_->SetGameVersion(std::to_string(GAMEVERSION));
  PublishProfile(false);
  const std::string id = PlayerProfile::playFabID();
  // Without a backend id no user id is set, while the published profile carries "no_id" in its
  // place.
  if (!id.empty()) client_->SetUserId(id);
  client_->ConnectUsingSettings();
}

void PhotonManager::OnConnectedToMaster() {
  if (!onlineTable() || !wantsRoom_) return;
  // A random join has already failed in this session, so reaching the master server again goes
  // straight to creating a table instead of searching once more.
  if (mJoinRandomFailed) {
    createTable("");
    return;
  }
  client_->SetGameVersion(std::to_string(GAMEVERSION));
  PublishProfile(true);
  if (client_->InLobby()) {
    LobbyDecision();
  } else {
    client_->JoinLobby();
  }
}

void PhotonManager::OnJoinedLobby() {
  if (!onlineTable() || !wantsRoom_) return;
  LobbyDecision();
}

void PhotonManager::LobbyDecision() {
  if (tableType() == kRandomTableType) {
    // With no room on the server a random join could only fail, so the table is created at once,
    // without the failure callback and its delay.
    if (client_->CountOfRooms() >= 1) {
      client_->JoinRandomRoom({{"GameMode", std::to_string(kRandomTableType)}}, mTotalPlayers);
    } else {
      createTableRoutine();
    }
  } else if (tableType() == kPrivateTableType) {
    const std::string code = link_->joinRoomCode();
    if (!code.empty()) {
      // A typed code is only the number, so 4821 becomes DunloRoom_4821, the name createTable
      // gives a private room. An invitation's code is used unchanged, and adding the prefix to it
      // would ask for a different room.
      client_->JoinRoom(link_->isInvitedToGame() ? code : ROOMPREFIX + code);
    } else {
      createTableRoutine();
    }
  }
}

void PhotonManager::createTableRoutine() {
  // The number is kept in mRoomCode because OnCreatedRoom announces it from there, and a redraw
  // after a name clash has to replace the code on show.
  mRoomCode = drawRoomCode();
  if (link_) link_->SetJoinRoomCode(std::to_string(mRoomCode));
  TIME_OUT = tableType() == kPrivateTableType ? 100000 : randomTableSearchSeconds;
  createTable(std::to_string(mRoomCode));
}

void PhotonManager::createTable(std::string code) {
  // The reconnect path in OnConnectedToMaster passes no code, so one is drawn here; mRoomCode and
  // the text must stay the same number.
  if (code.empty()) {
    mRoomCode = drawRoomCode();
    code = std::to_string(mRoomCode);
  }
  if (link_) link_->SetJoinRoomCode(code);
  platform::RoomOptions options;
  options.maxPlayers = mTotalPlayers;
  options.isVisible = true;
  options.isOpen = true;
  options.cleanupCacheOnLeave = true;
  // The two lifetimes are what make a rejoin possible: one for the place of a dropped player, the
  // other for a room that everybody has dropped out of.
  options.playerTtl = PlayerRejoinTtl;
  options.emptyRoomTtl = EmptyRoomRejoinTtl;
  if (tableType() == kRandomTableType) {
    options.customRoomProperties = {{"GameMode", std::to_string(kRandomTableType)}};
    // The property has to be listed for the lobby as well as set, since JoinRandomRoom in
    // LobbyDecision filters on it.
    options.customRoomPropertiesForLobby = {"GameMode"};
    // The drawn code does not become a random table's name; OnJoinedRoom reads the actual name
    // from the client.
    client_->CreateRoom("", options);
  } else if (tableType() == kPrivateTableType) {
    options.customRoomProperties = {{"GameMode", std::to_string(kPrivateTableType)}};
    options.customRoomPropertiesForLobby = {"PrivateMode"};
    client_->CreateRoom(ROOMPREFIX + code, options);
  } else {
    return;
  }
  // The room is a new one, so OnJoinedRoom must take the ordinary path and not treat it as a
  // return to a lost table.
  RejoiningRoom = false;
}

void PhotonManager::OnCreatedRoom() {
  // The comparison relies on the order of the UIScreens values: the toast appears only on screens
  // that come after the login screen.
  if (Game::uiScreen() > UIScreens::LoginScreen)
    DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::GAMECREATED), 2.0f);
  if (tableType() == kPrivateTableType) {
    engine::Trace::Emit("room-code", std::to_string(mRoomCode));
    events_->onRoomCodeCreated.Raise(mRoomCode);
  }
}

void PhotonManager::OnCreateRoomFailed(int code, const std::string& message) {
  VLOG_WARN("rooms: create failed " << code << " " << message);
  // Other failures, and any failure of a random table, end with the log line above; only a taken
  // private name is worth another draw.
  if (code != codes::kNameInUse || tableType() != kPrivateTableType) return;
  // The code is someone else's table: draw another, so the code shown is the room's own.
  if (++createTries_ < kCreateTries) {
    // With kCreateTries at 5, the first four clashes raise the count to 1 through 4 and draw
    // again; the fifth falls through to the dialog. That makes five creations in total, the first
    // included.
    createTableRoutine();
    return;
  }
  ShowJoinFailure(LKeys::NOTCONNECTEDTOPHOTON, Game::uiScreen() > UIScreens::MainMenuScreen);
}

void PhotonManager::OnJoinRandomFailed(int code, const std::string& message) {
  VLOG("rooms: no random table (" << code << " " << message << "), creating one");
  // Remembered until the next ResetSession, so that a reconnect during the delay creates a table
  // as well.
  mJoinRandomFailed = true;
  Invoke("createTableRoutine", 1.5, [this] {
    // Much can change in a second and a half, so the state is tested again when the timer fires:
    // the launch may have been given up, the connection lost or a room already entered.
    if (wantsRoom_ && client_->IsConnectedAndReady() && !client_->InRoom()) createTableRoutine();
  });
}

void PhotonManager::OnJoinedRoom() {
  // Cleared first, for a rejoin too: from here the lobby callbacks must not start matchmaking
  // again.
  wantsRoom_ = false;
  if (RejoiningRoom) return OnRejoinedRoom();
  client_->SetNickName(PlayerProfile::playerName());
  _joinedRoomName = roomCode();
  Game::roomName = _joinedRoomName;
  protocol_.SetActivePlayersFromRoom();
  engine::Trace::Emit("room-joined", _joinedRoomName + " " + std::to_string(localPlayerID()));
  if (tableType() == kRandomTableType) {
    // The search runs on each device that joins a random table, not only on the master;
    // onPlayersFound sorts out who may seat it. The first tick is called directly, so it counts as
    // second one.
    didCallOnPlayersFound = false;
    mIsTimedOut = false;
    mTimer = 0;
    PlayerSearchTick();
  } else if (tableType() == kPrivateTableType && link_ && link_->joinRoomCode().empty()) {
    events_->onRoomCodeCreated.Raise(mRoomCode);
  }
}

// ---------------------------------------------------------------- the player search

void PhotonManager::PlayerSearchTick() {
  if (tableType() != kRandomTableType || protocol_.mNumOfActivePlayers() > mTotalPlayers) return;
  // mTimer rises by one per tick from 0, so equality is enough for a TIME_OUT of 1 or more. With
  // 15, the first tick falls at the join and the fifteenth 14 seconds later.
  if (++mTimer == TIME_OUT) {
    mTimer = 0;
    mIsTimedOut = true;
    didCallOnPlayersFound = true;
    onPlayersFound();
    return;
  }
  // The flag is tested again because StopPlayerSearch may have ended the search; without the test
  // the tick would rearm itself.
  if (!mIsTimedOut) Invoke("PlayerSearch", 1.0, [this] { PlayerSearchTick(); });
}

void PhotonManager::StopPlayerSearch() {
  // The flag is more than a stop sign: OnMasterClientSwitched reads it to tell that this device's
  // search has ended.
  mIsTimedOut = true;
  mTimer = 0;
  CancelInvoke("PlayerSearch");
}

void PhotonManager::CloseRoom() {
  client_->SetRoomOpen(false);
  client_->SetRoomVisible(false);
}

void PhotonManager::onPlayersFound() {
  // These two lines apply to every device, so a search that times out on a non-master also counts
  // as handled, though it seats nobody.
  didCallOnPlayersFound = true;
  playerLeftList.clear();
  if (!isMasterClient()) return;
  const int n = client_->PlayerCount();
  // A private table needs MIN_PLAYERS, so with one player nothing happens and the room stays open.
  // A random table goes on with whoever is there, even the master alone, and any other table type
  // is refused.
  if (tableType() == kPrivateTableType ? n < MIN_PLAYERS : tableType() != kRandomTableType) return;
  // The search is over for good on the master: a later tick must not seat the table again.
  StopPlayerSearch();
  // Closed before the players are counted into the protocol and announced, so that newcomers are
  // shut out while the table is being seated.
  CloseRoom();
  protocol_.SetActivePlayersFromRoom();
  engine::Trace::Emit("players-found", std::to_string(n));
  events_->onPlayersJoined.Raise(client_->PlayerList());
}

// ---------------------------------------------------------------- players of the room

void PhotonManager::OnPlayerEnteredRoom(const platform::RoomPlayer& player) {
  if (RejoiningRoom) {
    RejoiningRoom = false;
    return;
  }
  const bool gameStarted = link_ && link_->gameStarted();
  if (gameStarted) {
    for (auto it = playerLeftList.begin(); it != playerLeftList.end(); ++it) {
      // Only the actor number identifies a returning player; whoever enters a started game without
      // being on the list is passed over by the return below.
      if (it->actorNumber != player.actorNumber) continue;
      protocol_.PlayerEntered(player.actorNumber);
      // Erasing invalidates the iterator, so the loop has to end here. The event then gives the
      // seat back from the computer to the player.
      playerLeftList.erase(it);
      events_->onSetRejoinedPlayerStateAsAI.Raise(player.actorNumber, false);
      break;
    }
    return;
  }
  protocol_.PlayerEntered(player.actorNumber);
  if (!isMasterClient()) return;
  protocol_.sendActivePlayerCount(client_->PlayerCount());
  // A full table does not wait for the timer. This holds for private tables as well: the fourth
  // player starts one without anybody calling onPlayersFound by hand.
  if (client_->PlayerCount() == mTotalPlayers) {
    mTimer = 0;
    CloseRoom();
    onPlayersFound();
  }
}

void PhotonManager::OnPlayerLeftRoom(const platform::RoomPlayer& player) {
  // Whoever goes, inactive or for good, is no longer waited for.
  protocol_.PlayerGone(player.actorNumber);
  auto seat = link_ ? link_->SeatOfPlayer(player.actorNumber) : std::nullopt;
  auto facts = seat ? link_->Seat(*seat) : std::nullopt;
  // Somebody without a seat, or whose seat the computer already plays, leaves nothing to take
  // over.
  if (!facts || facts->isComputer) return;
  bool listed = false;
  // The same player can be reported twice, first inactive and later gone for good. The list, which
  // OnPlayerEnteredRoom searches for returners, keeps one entry, but the event is raised each time
  // while the seat is not the computer's.
  for (auto& p : playerLeftList) listed = listed || p.actorNumber == player.actorNumber;
  if (!listed) playerLeftList.push_back(player);
  events_->onOtherPlayerLeftRoom.Raise(player);
}

void PhotonManager::OnMasterClientSwitched(const platform::RoomPlayer& newMaster) {
  engine::Trace::Emit("master", std::to_string(newMaster.actorNumber));
  // The master went during the player search itself. A joining device's own search is shorter
  // than the master's and ended here seating nobody, as another's; the master this device is
  // now ends it, or it would wait for a full room for ever.
  if (newMaster.actorNumber == localPlayerID() && tableType() == kRandomTableType &&
      mIsTimedOut && !(link_ && link_->gameStarted()) && client_->InRoom()) {
    onPlayersFound();
  }
  if (Game::uiScreen() >= UIScreens::GameplayScreen)
    events_->onMasterClientSwitchedEvent.Raise(newMaster.actorNumber);
}

void PhotonManager::OnLeftRoom() {
  // Limited to the main menu: on other screens the loading screen put up by LeaveAndDisconnect
  // stays until the next step replaces it.
  if (Game::uiScreen() == UIScreens::MainMenuScreen && DialogBox::showingLoadingScreen())
    DialogBox::HideLoadingScreen();
}

void PhotonManager::OnEvent(int code, const platform::RoomValue& /*content*/, int senderActor) {
  // Nothing acts on an event's content; a room event that reaches a device which reports no
  // network tells the player to check the connection.
  VLOG("rooms: event " << code << " from " << senderActor);
  // An open dialog is left alone, so a burst of events does not stack warnings.
  if (!Game::isConnectedToInternet() && !DialogBox::showingDialog()) ShowNoInternetDialog();
}

void PhotonManager::ShowNoInternetDialog() {
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::CHECKCONNECTION),
                  Game::GetLocTxt(LKeys::OK), [this](bool response, bool) {
                    // Confirming while the network is still missing shows the dialog again; it
                    // ends once the network is back or the answer is not a confirmation.
                    if (response && !Game::isConnectedToInternet()) ShowNoInternetDialog();
                  });
}

void PhotonManager::RaiseEvent(int eventCode, const platform::RoomValue& content) {
  if (!client_ || !Game::isConnectedToInternet()) return;
  client_->RaiseEvent(eventCode, content, platform::EventReceivers::Others, true);
}

void PhotonManager::OnRpc(const platform::RoomCall& call) {
  protocol_.Receive(call);
}

// ---------------------------------------------------------------- join failures

void PhotonManager::ShowJoinFailure(LKeys message, bool toMenu, std::function<void()> before) {
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(message),
                  Game::GetLocTxt(LKeys::OK),
                  [this, toMenu, before = std::move(before)](bool, bool) {
                    // Runs when the dialog closes, whatever the answer, and before the room is
                    // left.
                    if (before) before();
                    LeaveAndDisconnect();
                    // The screen is judged at the moment of closing, not when the dialog opened.
                    // The disconnect comes one second later and the menu step after two, so the
                    // order holds; the intro scene then loads at about three seconds.
                    if (toMenu && Game::uiScreen() > UIScreens::MainMenuScreen)
                      Invoke("ContinueToMainMenu", 2.0, [this] { ContinueToMainMenu(); });
                  });
}

void PhotonManager::OnJoinRoomFailed(int code, const std::string& message) {
  VLOG_WARN("rooms: join failed " << code << " " << message);
  wantsRoom_ = false;
  if (RejoiningRoom) {
    // The room no longer keeps this player's place: the reconnect is over.
    RejoiningRoom = false;
    CancelInvoke("ReconnectToGame");
  }
  if (!Game::isOnlineGame()) return;
  // Without an installed quitConfirmed the quit counts as not confirmed.
  const bool quit = quitConfirmed && quitConfirmed();
  // Holds back failure dialogs that would cover a confirmed quit or the no-coins dialog. Not every
  // case below consults it.
  const bool guarded = !quit && !(link_ && link_->showingNoCoinsDialog());
  const bool privateMode = Game::playMode() == PlayModes::OnlinePrivate;
  switch (code) {
    case codes::kActorNotFound:
      if (quit) return;
      DialogBox::HideLoadingScreen();
      ShowJoinFailure(LKeys::NOTCONNECTEDTOPHOTON, false);
      return;
    case codes::kNoSuchRoom:
      if (privateMode) {
        // A wrong private code keeps the player on the current screen to try another; a vanished
        // random table leads back to the menu.
        if (guarded) ShowJoinFailure(LKeys::INVALIDROOMCODE, false);
      } else {
        ShowJoinFailure(LKeys::NOTCONNECTEDTOPHOTON, true);
      }
      return;
    case codes::kRoomClosed:
      if (guarded)
        ShowJoinFailure(privateMode ? LKeys::INVALIDROOMCODE : LKeys::NOTCONNECTEDTOPHOTON, true);
      return;
    case codes::kRoomFull:
      if (privateMode) {
        ShowJoinFailure(LKeys::ROOMISFULL, false, [this] {
          if (link_ && link_->isInvitedToGame()) {
            // Forgetting the invitation keeps the next launch from trying the same full room. A
            // code the player typed is left as it is.
            link_->SetInvitedToGame(false);
            link_->SetJoinRoomCode("");
          }
        });
      } else {
        ShowJoinFailure(LKeys::NOTCONNECTEDTOPHOTON, true);
      }
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------- leaving

void PhotonManager::LeaveRoom() {
  // Clearing the flag also disarms a table creation still waiting from OnJoinRandomFailed, which
  // tests it when its timer fires.
  wantsRoom_ = false;
  CancelInvoke("PlayerSearch");
  if (client_ && client_->InRoom()) client_->LeaveRoom(false);
}

void PhotonManager::LeaveAndDisconnect() {
  if (!client_) return;
  // Queued messages are sent while the client is still in the room; the leave on the next line
  // would come too early for them.
  client_->SendOutgoingCommands();
  LeaveRoom();
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), false);
  // The one-second wait lets the leave go out before the connection is closed.
  Invoke("DisconnectFromPhoton", 1.0, [this] { DisconnectFromPhoton(); });
}

void PhotonManager::DisconnectFromPhoton() {
  if (client_) client_->Disconnect();
}

void PhotonManager::ContinueToMainMenu() {
  // Often the room has been left already by LeaveAndDisconnect; LeaveRoom touches the client only
  // while it is in a room, so the second call changes nothing.
  LeaveRoom();
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), false);
  Invoke("LoadIntroScene", 1.0, [] { engine::SceneManager::LoadScene(Game::INTROSCENENAME); });
}

void PhotonManager::SetGameDataToRoomCustomProperties(int /*playerID*/,
                                                      const std::string& jsonbidData,
                                                      const std::string& jsonGameData,
                                                      float timerInSecs) {
  if (!client_ || !client_->InRoom()) return;
  char seconds[32];
  // The timer is stored as text with three decimals: 12.5 becomes "12.500". snprintf never writes
  // past the 32 bytes, and a longer number would be cut short.
  std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(timerInSecs));
  // The C locale is never changed in this app, so the separator is always '.'.
  client_->SetRoomProperties(
      {{"gamedata", jsonGameData}, {"biddata", jsonbidData}, {"timerinsecs", seconds}});
}

}  // namespace varnel
