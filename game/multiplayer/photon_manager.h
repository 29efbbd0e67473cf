#pragma once
// PhotonManager: the multiplayer layer over the room service. One process-wide component
// (created once, kept across scene loads) connects, matchmakes random and private tables,
// follows the players of the room, and carries the table protocol (TableProtocol) on which the
// card table sends and through whose events it is driven. The card table reaches it through the
// static operations below; without an instance they do nothing (an offline table).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/lkeys.h"
#include "game/multiplayer/table_events.h"
#include "game/multiplayer/table_link.h"
#include "game/multiplayer/table_presence.h"
#include "game/multiplayer/table_protocol.h"
#include "platform/rooms/room_client.h"

namespace varnel {

class PhotonManager : public engine::Component, public platform::RoomCallbacks {
 public:
  static engine::Ref<PhotonManager> instance;
  // The process-wide device's table events.
  static TableEvents events;
  static engine::Event<int> onPhotonPingBroadcastEvent;
  static int mBetAmount;
  // How long a random table's master waits for players, in whole seconds (an operator's and
  // tests' setting).
  static int randomTableSearchSeconds;

  // Installed at boot: how the room client is made (the app's server setting), the card table's
  // side, and whether the HUD's quit has been confirmed.
  static std::function<std::unique_ptr<platform::RoomClient>()> clientFactory;
  static TableLink* tableLink;
  static TablePresence* tablePresence;
  static std::function<bool()> quitConfirmed;
  // The HUD's way back to the menu; the layer's own when the HUD installs none.
  static std::function<void()> continueToMainMenu;

  static constexpr int GAMEVERSION = 1;
  static constexpr int PlayerRejoinTtl = 60000;
  static constexpr int EmptyRoomRejoinTtl = 30000;
  static constexpr const char* ROOMPREFIX = "DunloRoom_";
  static constexpr int kCreateTries = 5;  // a clashing private code is drawn again this often
  // The raised event of going to the background (true) and returning (false).
  static constexpr int kBackgroundEvent = 17;
  // The player property of the background flag.
  static constexpr const char* PLAYERWENTTOBG = "pWentToBG";
  // A lost connection is retried this often, this many seconds apart, before the player is
  // sent back to the menu.
  static constexpr int kMaxReconnectAttempts = 13;
  static constexpr double kReconnectSpacing = 5.0;
  // After a rejoin the table's snapshot is awaited this long before the return runs again.
  static constexpr double kRejoinSnapshotWait = 3.0;

  // The process-wide layer, made on first use and kept across scene loads.
  static PhotonManager* Create();
  // The process-wide layer.
  PhotonManager();
  // A device of its own (tests): its own client, table and events; never the instance.
  PhotonManager(std::unique_ptr<platform::RoomClient> client, TableLink* link,
                TablePresence* presence = nullptr);
  ~PhotonManager() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // The card table's calls on the process-wide layer.
  static bool IsMasterClient();
  // The room's master client's network number, or -1 outside a room.
  static int MasterClientActorNumber();
  static bool IsConnected();
  static void InitPhoton();
  static void ResetRoundVariables();
  static void LeaveRoomAndDisconnectFromPhoton();
  // The card table's presence calls on the process-wide layer; without one they do nothing.
  // GetActivePlayerCount: the players a step waits for (active less paused);
  // GetPlayerCountInRoom: the room's players when connected and in a room, else 0.
  static int GetActivePlayerCount();
  static int GetPlayerCountInRoom();
  static int LocalPlayerID();
  // Asks the room to make the player the master client (it tells everyone when it has).
  static bool SetMasterClient(int actorNumber);
  static void SetKeepAliveInBackground(double seconds);
  static void SetLocalPlayerProperty(const std::string& key, const std::string& value);
  // The room is closed to newcomers and hidden from matchmaking.
  static void CloseCurrentRoom();
  static void ResetActivePlayerToOne() { Protocol().ResetActivePlayerToOne(); }
  static void LeaveCurrentRoom();
  // The protocol of the process-wide layer; a detached one (sending nothing) without it.
  static TableProtocol& Protocol();
  static void setBidTurn(int seat) { Protocol().setBidTurn(seat); }
  static void setBidingAmount(int seat, int bid) { Protocol().setBidingAmount(seat, bid); }
  static void ackSetBidTurn(int seat) { Protocol().ackSetBidTurn(seat); }
  static void ackBidAmountReceieved() { Protocol().ackBidAmountReceieved(); }
  static void sendBidWinnerInfo(int seat, const std::vector<std::string>& nest) {
    Protocol().sendBidWinnerInfo(seat, nest);
  }
  static void sendTrumpInfo(int trumpIndex, int seat) {
    Protocol().sendTrumpInfo(trumpIndex, seat);
  }
  static void sendDiscardedNestCardInfo(const std::vector<std::string>& nest, int seat) {
    Protocol().sendDiscardedNestCardInfo(nest, seat);
  }
  static void ackTrumpInfoRecieved() { Protocol().ackTrumpInfoRecieved(); }
  static void ackDiscardedNestcardInfoRecieved() { Protocol().ackDiscardedNestcardInfoRecieved(); }
  static void discardCard(int seat, const std::string& card) { Protocol().discardCard(seat, card); }
  static void ackPlayerDiscard(int seat) { Protocol().ackPlayerDiscard(seat); }
  static void setTurn(int seat) { Protocol().setTurn(seat); }
  static void ackSetTurn() { Protocol().ackSetTurn(); }
  static void setTrickRoundCompleted(int seat) { Protocol().setTrickRoundCompleted(seat); }
  static void ackReadyForNextRound() { Protocol().ackReadyForNextRound(); }
  static void ackFinalScoreScreenDisplayedComplete() {
    Protocol().ackFinalScoreScreenDisplayedComplete();
  }

  // Session operations of this device.
  void Connect();  // InitPhoton on this device
  // True when the backend's game version is newer than this build (and says so in a dialog).
  bool CheckForNewVersion();
  // The backend's set-up is complete (either way): the version check follows 2 s after the
  // first time.
  void OnBackendSetupComplete(bool success);
  void LeaveRoom();
  void LeaveAndDisconnect();
  void DisconnectFromPhoton();
  void ContinueToMainMenu();
  // Raises a room event for the others, kept in the room's cache for later joiners; nothing
  // while the device reports no network.
  void RaiseEvent(int eventCode, const platform::RoomValue& content);
  // The background flag: going to the background (pause true) or returning; see the source.
  void OnPaused(bool pause, bool shouldMute, bool isRejoining);
  // The cancellable loading screen of a reconnect; showing it again resumes a stopped retry.
  void ShowReconnectionLoadingScene();
  // Stores the compressed value under the key in the local player's properties and publishes
  // them; nothing while the device reports no network.
  void UpdateCustomProperties(const std::string& key, bool value);
  // One reconnect-and-rejoin attempt of a lost table.
  void ReconnectToGame();
  void SetGameDataToRoomCustomProperties(int playerID, const std::string& jsonbidData,
                                         const std::string& jsonGameData, float timerInSecs);
  void onPlayersFound();
  bool needToCallOnPlayersFound() const { return !didCallOnPlayersFound; }

  // The headless control's commands of this device: a network outage of `seconds` on the
  // game's clock, leaving the room for good (to the menu), and dropping the connection while
  // staying in the room (the server keeps the place for a return).
  bool CutNetwork(double seconds, std::string& error);
  bool LeaveRoomForGood(std::string& error);
  bool DropConnection(std::string& error);
  // Registers `cut`, `leave` and `drop` for the process-wide layer.
  static void RegisterControlCommands();

  TableProtocol& protocol() { return protocol_; }
  TableEvents& tableEvents() { return *events_; }
  platform::RoomClient* client() const { return client_.get(); }
  TableLink* link() const { return link_; }
  // The card table's presence side: this device's own, or the one the scene's table installs.
  TablePresence* presence() const { return isDevice_ ? presence_ : tablePresence; }

  bool isMasterClient() const { return client_ && client_->IsMasterClient(); }
  bool isConnectedAndReady() const { return client_ && client_->IsConnectedAndReady(); }
  bool inRoom() const { return client_ && client_->InRoom(); }
  int localPlayerID() const;
  std::string roomCode() const;
  int totalActivePlayers() const { return client_ ? client_->PlayerCount() : 0; }
  std::vector<platform::RoomPlayer> players() const;
  // A table launch is waiting for a room.
  bool wantsRoom() const { return wantsRoom_; }

  // Where private codes come from (tests fix the draw): 1000 to 9998.
  std::function<int()> drawRoomCode;

  // Session fields.
  int mTotalPlayers = 4;
  int TIME_OUT = 15;
  int MIN_PLAYERS = 2;
  int mTimer = 0;
  bool mIsTimedOut = false;
  bool didCallOnPlayersFound = true;
  int mRoomCode = 0;
  bool mJoinRandomFailed = false;
  std::vector<platform::RoomPlayer> playerLeftList;
  std::string _joinedRoomName;
  bool RejoiningRoom = false;
  int TryReconnectingCounts = 0;

  // Room service callbacks.
  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnJoinRandomFailed(int code, const std::string& message) override;
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(const platform::RoomPlayer& player) override;
  void OnPlayerLeftRoom(const platform::RoomPlayer& player) override;
  void OnMasterClientSwitched(const platform::RoomPlayer& newMaster) override;
  void OnDisconnected(int cause) override;
  void OnEvent(int code, const platform::RoomValue& content, int senderActor) override;
  void OnRpc(const platform::RoomCall& call) override;

 private:
  void ApplySettings();
  void ResetSession();
  int tableType() const { return link_ ? link_->tableType() : 0; }
  bool onlineTable() const {
    return tableType() == kRandomTableType || tableType() == kPrivateTableType;
  }
  void PublishProfile(bool withBet);
  void LobbyDecision();
  void createTableRoutine();
  void createTable(std::string code);
  void PlayerSearchTick();
  void StopPlayerSearch();
  void CloseRoom();
  void ShowJoinFailure(LKeys message, bool toMenu, std::function<void()> before = {});
  void ShowNoInternetDialog();
  void EndNetworkOutage();
  // Loss of the connection, by cause and table state; the rejoin loop and its end.
  void LogDisconnectCause(int cause);
  void CleanUpAfterLoss();
  void ReportLoss(int cause);
  void StartRejoin();
  void FailedReconnectAttempt();
  void GiveUpReconnecting();
  void OnRejoinedRoom();
  void GoToMainMenu();

  std::unique_ptr<platform::RoomClient> client_;
  TableLink* link_ = nullptr;
  TablePresence* presence_ = nullptr;
  bool isDevice_ = false;
  // The reconnection screen was cancelled: no attempt runs until it shows again.
  bool reconnectStopped_ = false;
  TableEvents ownEvents_;
  TableEvents* events_ = &events;
  TableProtocol protocol_;
  bool wantsRoom_ = false;
  int createTries_ = 0;
  bool versionCheckScheduled_ = false;
  engine::Event<bool>::Subscription setupComplete_;
};

}  // namespace varnel
