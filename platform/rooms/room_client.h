#pragma once
// The client of our realtime room service, used on the main thread. Operations send and return
// at once; every answer, every room event and every relayed call arrives later as a callback on
// the main thread, in the server's room order. The getters reflect the last callback delivered.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms/room_transport.h"

namespace server::rooms::msg {
struct PlayerRecord;
}

namespace platform {

using RoomValue = nlohmann::json;  // a property value, call argument or event content

struct RoomPlayer {
  int actorNumber = -1;
  std::string nickName;
  std::string userId;
  bool isInactive = false;
  bool isMaster = false;
  RoomValue customProperties = RoomValue::object();
};

struct RoomOptions {
  int maxPlayers = 4;
  RoomValue customRoomProperties = RoomValue::object();
  std::vector<std::string> customRoomPropertiesForLobby;
  bool isVisible = true;
  bool isOpen = true;
  bool cleanupCacheOnLeave = true;
  int playerTtl = 60000;     // ms
  int emptyRoomTtl = 30000;  // ms
};

struct RoomInfo {
  std::string name;
  bool isOpen = true;
  bool isVisible = true;
  int maxPlayers = 4;
  RoomValue customProperties = RoomValue::object();
  std::vector<std::string> lobbyProperties;
  int playerTtl = 0;
  int emptyRoomTtl = 0;
};

enum class RpcTarget { All = 0, Others = 1 };
enum class EventReceivers { Others = 0, All = 1, MasterClient = 2 };

struct RoomCall {
  int viewId = 0;
  std::string method;
  RoomValue args = RoomValue::array();
  int senderActor = 0;
  bool senderWasMaster = false;  // stamped by the server when it relayed the call
};

// Override what you need. Each runs on the main thread, never inside an operation call.
class RoomCallbacks {
 public:
  virtual ~RoomCallbacks() = default;
  virtual void OnConnectedToMaster() {}
  virtual void OnJoinedLobby() {}
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const RoomPlayer& /*player*/) {}
  virtual void OnPlayerLeftRoom(const RoomPlayer& /*player*/) {}
  virtual void OnMasterClientSwitched(const RoomPlayer& /*newMaster*/) {}
  virtual void OnRoomPropertiesUpdate(const RoomValue& /*changed*/) {}
  virtual void OnPlayerPropertiesUpdate(const RoomPlayer& /*player*/,
                                        const RoomValue& /*changed*/) {}
  virtual void OnDisconnected(int /*cause*/) {}
  virtual void OnEvent(int /*code*/, const RoomValue& /*content*/, int /*senderActor*/) {}
  virtual void OnRpc(const RoomCall& /*call*/) {}
};

class RoomClient {
 public:
  explicit RoomClient(std::unique_ptr<RoomTransport> transport);
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  void AddCallbackTarget(RoomCallbacks* target);
  void RemoveCallbackTarget(RoomCallbacks* target);

  // Settings of a lossy transport; over ours they change nothing and are only logged.
  void SetCrcEnabled(bool enabled);
  void SetQuickResends(int count);
  void SetMaxResends(int count);
  void SetAutomaticallySyncScene(bool enabled);

  void SetKeepAliveInBackground(double seconds) { keepAliveSeconds_ = seconds; }
  void SetGameVersion(const std::string& version) { gameVersion_ = version; }
  void SetUserId(const std::string& userId) { userId_ = userId; }
  void SetNickName(const std::string& nick);
  // Merged into the local player's properties; sent with the next join, or relayed now.
  void SetLocalPlayerProperties(const RoomValue& properties);

  bool ConnectUsingSettings();
  bool JoinLobby();
  bool JoinRandomRoom(const RoomValue& expectedProperties, int expectedMaxPlayers);
  bool JoinRoom(const std::string& name);
  bool CreateRoom(const std::string& name, const RoomOptions& options);
  bool SetRoomOpen(bool open);
  bool SetRoomVisible(bool visible);
  bool SetRoomProperties(const RoomValue& properties);
  bool LeaveRoom(bool becomeInactive = false);
  void Disconnect();
  // False when no attempt can start (no earlier room or token, or already connecting).
  bool ReconnectAndRejoin();
  // Asks the server to make `actorNumber` master, if the master is still the one we know.
  bool SetMasterClient(int actorNumber);
  bool Rpc(int viewId, const std::string& method, RpcTarget target, const RoomValue& args);
  bool RaiseEvent(int code, const RoomValue& content, EventReceivers receivers, bool addToCache);
  void SendOutgoingCommands();

  // The app goes to the background (true) or returns (false). While paused, inbound messages
  // wait; they are handled after the return, and a connection that died meanwhile reports
  // cause 8 then.
  void OnApplicationPause(bool paused);
  // The device's network is out (true) or back (false); see RoomTransport::SetOutage.
  void SetNetworkOutage(bool out) { transport_->SetOutage(out); }
  // The connection ended while in the background; the callbacks tell of it on the return.
  bool ConnectionEndedWhilePaused() const { return endedWhilePaused_; }

  bool IsConnected() const { return state_ != State::Disconnected && state_ != State::Connecting; }
  bool IsConnectedAndReady() const { return state_ == State::Master || state_ == State::InRoom; }
  bool InLobby() const { return inLobby_; }
  bool InRoom() const { return state_ == State::InRoom; }
  const std::optional<RoomInfo>& CurrentRoom() const { return room_; }
  RoomPlayer LocalPlayer() const;
  bool IsMasterClient() const { return InRoom() && master_ == actor_ && actor_ > 0; }
  std::vector<RoomPlayer> PlayerList() const;  // active and inactive, by actor number
  int PlayerCount() const { return static_cast<int>(players_.size()); }
  std::optional<RoomPlayer> MasterClient() const;
  std::optional<RoomPlayer> Player(int actorNumber) const;
  int CountOfRooms() const { return countOfRooms_; }
  int RoundTripTime() const { return transport_->RoundTripMs(); }

 private:
  enum class State { Disconnected, Connecting, Master, Joining, InRoom, Leaving };

  void Handle(const std::string& frame);
  void HandleMessage(const nlohmann::json& m);
  void OnConnectedMessage(const nlohmann::json& m);
  void OnRoomCountMessage(const nlohmann::json& m);
  void OnLobbyMessage(const nlohmann::json& m);
  void OnCreatedMessage(const nlohmann::json& m);
  void OnJoinedMessage(const nlohmann::json& m);
  void OnFailedMessage(const nlohmann::json& m);
  void OnLeftRoomMessage(const nlohmann::json& m);
  void OnDisconnectMessage(const nlohmann::json& m);
  void OnEnteredMessage(const nlohmann::json& m);
  void OnLeftMessage(const nlohmann::json& m);
  void OnMasterMessage(const nlohmann::json& m);
  void OnRoomPropsMessage(const nlohmann::json& m);
  void OnPlayerPropsMessage(const nlohmann::json& m);
  void OnNickMessage(const nlohmann::json& m);
  void OnFlagsMessage(const nlohmann::json& m);
  void OnRpcMessage(const nlohmann::json& m);
  void OnEventMessage(const nlohmann::json& m);
  void OnRefusedMessage(const nlohmann::json& m);
  static int ActorField(const nlohmann::json& m, const char* key);
  void OnOpened();
  void OnClosed(int cause);
  void Deliver(int generation, std::function<void()> action);
  void Send(const nlohmann::json& m);
  RoomPlayer MakePlayer(const server::rooms::msg::PlayerRecord& p) const;
  RoomPlayer WithMaster(RoomPlayer p) const;
  void ResetRoom();
  template <typename F>
  void Each(F&& f);

  std::unique_ptr<RoomTransport> transport_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<RoomCallbacks*> targets_;
  State state_ = State::Disconnected;
  int generation_ = 0;
  bool rejoinPending_ = false;
  bool creating_ = false;
  bool inLobby_ = false;
  bool paused_ = false;
  bool replayingHeld_ = false;
  // The app went to the background during this connection: a later drop for silence is the
  // client's own time-out, however late the server's word of it arrives.
  bool pausedThisConnection_ = false;
  bool endedWhilePaused_ = false;
  std::vector<std::function<void()>> heldWhilePaused_;
  int serverCause_ = 0;
  double keepAliveSeconds_ = 30;
  std::string gameVersion_ = "1";
  std::string userId_;
  std::string nick_;
  RoomValue localProps_ = RoomValue::object();
  std::optional<RoomInfo> room_;
  std::map<int, RoomPlayer> players_;
  int actor_ = -1;
  int master_ = 0;
  std::string lastRoomName_;
  std::string rejoinToken_;
  int countOfRooms_ = 0;
};

}  // namespace platform
