/*
 * Keeps the client's side of a room session: a state machine that sends JSON requests through the
 * transport and changes its copy of the room as answers come in. An operation checks state_, sends
 * and returns; frames come back through Deliver, which drops those of an abandoned connection and
 * holds the rest while the app is paused, then through Handle to one handler per message type. A
 * handler updates the state first and calls the targets last, so a callback sees the new state and
 * can start the next operation. The room name and token outlive the connection, which is what
 * makes a rejoin possible.
 */
#include "platform/rooms/room_client.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "server/rooms/messages.h"
#include "server/rooms/room_codes.h"
#include "server/rooms/wire.h"

namespace platform {

namespace {
using Json = nlohmann::json;
namespace rooms = server::rooms;

std::string ErrorText(int code) {
  switch (code) {
    case rooms::error::kNameInUse:
      return "a room with that name exists";
    case rooms::error::kRoomFull:
      return "the room is full";
    case rooms::error::kRoomClosed:
      return "the room is closed";
    case rooms::error::kNoRandomMatch:
      return "no open room matches";
    case rooms::error::kNoSuchRoom:
      return "no room with that name";
    case rooms::error::kActorNotFound:
      return "the player is no longer in the room";
    case rooms::error::kWrongState:
      return "not allowed now";
    default:
      return "invalid operation";
  }
}

// A failure message without a code counts as an invalid argument, so the callbacks get an error
// code in that case too.
int CodeOf(const Json& m) {
  return static_cast<int>(rooms::GetInt(m, "code").value_or(rooms::error::kInvalidArgument));
}
}  // namespace

RoomClient::RoomClient(std::unique_ptr<RoomTransport> transport)
    : transport_(std::move(transport)) {}

RoomClient::~RoomClient() {
  *alive_ = false;
  // Closed here, in the destructor body, while the members that the sink's functions use still
  // exist.
  transport_->Close();
}

// Null and repeated targets are ignored, so a target hears each callback once. The pointers are
// not owned: a target must be removed before it is destroyed.
void RoomClient::AddCallbackTarget(RoomCallbacks* target) {
  if (target && std::find(targets_.begin(), targets_.end(), target) == targets_.end())
    targets_.push_back(target);
}

void RoomClient::RemoveCallbackTarget(RoomCallbacks* target) {
  targets_.erase(std::remove(targets_.begin(), targets_.end(), target), targets_.end());
}

template <typename F>
void RoomClient::Each(F&& f) {
  // A callback may add or remove targets; walk a copy and skip the removed.
  auto copy = targets_;
  // A target added during the walk is not in the copy, so it hears only later callbacks.
  for (RoomCallbacks* t : copy)
    if (std::find(targets_.begin(), targets_.end(), t) != targets_.end()) f(*t);
}

void RoomClient::SetCrcEnabled(bool enabled) {
  VLOG("rooms: crc " << enabled << " (no effect)");
}
void RoomClient::SetQuickResends(int count) {
  VLOG("rooms: quick resends " << count << " (no effect)");
}
void RoomClient::SetMaxResends(int count) {
  VLOG("rooms: max resends " << count << " (no effect)");
}
void RoomClient::SetAutomaticallySyncScene(bool enabled) {
  VLOG("rooms: scene sync " << enabled << " (no effect)");
}

void RoomClient::SetNickName(const std::string& nick) {
  nick_ = nick;
  // Before the connection is up the name is only stored, and OnOpened sends it with the connect
  // message.
  if (state_ == State::Master || state_ == State::InRoom) Send({{"t", "nick"}, {"n", nick}});
}

void RoomClient::SetLocalPlayerProperties(const RoomValue& properties) {
  if (!properties.is_object()) return;
  // Merges by top-level key: {"a":1} updated with {"b":2} holds both, and a key given again takes
  // the new value. A null value is stored as null and does not remove the key.
  localProps_.update(properties);
  if (InRoom()) {
    // Our own entry changes at once, so LocalPlayer shows the new values without waiting for a
    // message from the server.
    if (auto it = players_.find(actor_); it != players_.end())
      it->second.customProperties.update(properties);
    Send({{"t", "playerProps"}, {"p", properties}});
  }
}

void RoomClient::Send(const Json& m) {
  transport_->Send(rooms::EncodeFrame(m));
}

// The generation is compared on arrival, before anything is held. Held actions keep their order of
// arrival, which the handlers depend on, as each builds on the state the one before it left.
void RoomClient::Deliver(int generation, std::function<void()> action) {
  if (generation != generation_) return;  // from a connection given up since
  if (paused_) {
    heldWhilePaused_.push_back(std::move(action));
    return;
  }
  action();
}

bool RoomClient::ConnectUsingSettings() {
  if (state_ != State::Disconnected) return false;
  state_ = State::Connecting;
  serverCause_ = 0;
  // A connection started in the background counts as paused from its beginning, which
  // OnDisconnectMessage takes into account.
  pausedThisConnection_ = paused_;
  endedWhilePaused_ = false;
  // Each attempt gets its own number, captured by the guard. If this one is 1 and Disconnect
  // raises the counter to 2, a late frame still carrying 1 is dropped, even if a new connection 3
  // is open by then.
  int generation = ++generation_;
  std::weak_ptr<bool> alive = alive_;
  auto guard = [this, alive, generation](std::function<void()> action) {
    if (alive.expired()) return;
    Deliver(generation, std::move(action));
  };
  RoomTransportSink sink;
  sink.opened = [this, guard] { guard([this] { OnOpened(); }); };
  sink.frame = [this, guard](std::string frame) {
    guard([this, frame = std::move(frame)] { Handle(frame); });
  };
  sink.closed = [this, guard, alive, generation](int cause) {
    // Set outside the guard because the guarded action waits for the return;
    // ConnectionEndedWhilePaused has to be true before that.
    if (!alive.expired() && generation == generation_ && paused_) endedWhilePaused_ = true;
    guard([this, cause] { OnClosed(cause); });
  };
  transport_->Open(std::move(sink));
  // The pause state is passed on for each new connection, since OnApplicationPause only tells the
  // transport of changes.
  transport_->SetPaused(paused_, keepAliveSeconds_);
  return true;
}

void RoomClient::OnOpened() {
  Send({{"t", "connect"}, {"v", gameVersion_}, {"u", userId_}, {"n", nick_}});
}

// Ends the session for a connection that closed by itself. The server's reason, noted earlier by
// OnDisconnectMessage, wins over the transport's own, except for a client time-out; 0 means the
// server gave none.
void RoomClient::OnClosed(int cause) {
  // A death noticed while paused is the client's own time-out, whatever the server said.
  int reported =
      cause == rooms::cause::kClientTimeout ? cause : (serverCause_ ? serverCause_ : cause);
  bool wasUp = state_ != State::Disconnected;
  state_ = State::Disconnected;
  inLobby_ = false;
  rejoinPending_ = false;
  ResetRoom();
  // A failed first attempt is reported too, as Connecting counts as up. The state is already
  // Disconnected here, so a callback may call ReconnectAndRejoin directly.
  if (wasUp) Each([&](RoomCallbacks& t) { t.OnDisconnected(reported); });
}

void RoomClient::Disconnect() {
  if (state_ == State::Disconnected) return;
  transport_->Close();
  // From here on Deliver refuses what the closed connection still reports, so OnClosed does not
  // add a second OnDisconnected to the one posted below.
  ++generation_;
  state_ = State::Disconnected;
  inLobby_ = false;
  rejoinPending_ = false;
  ResetRoom();
  std::weak_ptr<bool> alive = alive_;
  // Posted and not called directly, to keep callbacks out of the operation that causes them. The
  // weak pointer covers a client destroyed before the post runs.
  engine::MainThread::Post([this, alive] {
    if (alive.expired()) return;
    Each([](RoomCallbacks& t) { t.OnDisconnected(rooms::cause::kByClient); });
  });
}

bool RoomClient::ReconnectAndRejoin() {
  if (state_ != State::Disconnected || lastRoomName_.empty() || rejoinToken_.empty()) return false;
  if (!ConnectUsingSettings()) return false;
  // Only a mark: the rejoin request itself goes out from OnConnectedMessage, once the server has
  // accepted the connection.
  rejoinPending_ = true;
  return true;
}

bool RoomClient::JoinLobby() {
  if (state_ != State::Master) return false;
  Send({{"t", "lobby"}});
  return true;
}

bool RoomClient::JoinRandomRoom(const RoomValue& expected, int expectedMaxPlayers) {
  if (state_ != State::Master || !expected.is_object()) return false;
  // Leaving Master at once makes a second join or create return false until the answer arrives:
  // "joined" leads to InRoom, a failure back to Master.
  state_ = State::Joining;
  Send({{"t", "random"}, {"e", expected}, {"max", expectedMaxPlayers}, {"pp", localProps_}});
  return true;
}

bool RoomClient::JoinRoom(const std::string& name) {
  if (state_ != State::Master) return false;
  state_ = State::Joining;
  Send({{"t", "join"}, {"r", name}, {"pp", localProps_}});
  return true;
}

bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& o) {
  if (state_ != State::Master) return false;
  state_ = State::Joining;
  creating_ = true;
  rooms::msg::RoomRecord options;
  options.maxPlayers = o.maxPlayers;
  options.props = o.customRoomProperties;
  options.lobbyKeys = o.customRoomPropertiesForLobby;
  options.open = o.isOpen;
  options.visible = o.isVisible;
  options.cleanup = o.cleanupCacheOnLeave;
  options.playerTtlMs = o.playerTtl;
  options.emptyTtlMs = o.emptyRoomTtl;
  // The room is entered only when "joined" arrives; "created" merely triggers its callback and
  // leaves the state alone.
  Send(rooms::msg::CreateRequest(name, options, localProps_));
  return true;
}

bool RoomClient::SetRoomOpen(bool open) {
  if (!InRoom()) return false;
  // Only the request is sent. room_ keeps its old flag until OnFlagsMessage brings the new one, so
  // a getter read right after this call still shows the former value.
  Send({{"t", "flags"}, {"open", open}});
  return true;
}

bool RoomClient::SetRoomVisible(bool visible) {
  if (!InRoom()) return false;
  Send({{"t", "flags"}, {"vis", visible}});
  return true;
}

bool RoomClient::SetRoomProperties(const RoomValue& properties) {
  if (!InRoom() || !properties.is_object()) return false;
  Send({{"t", "roomProps"}, {"p", properties}});
  return true;
}

bool RoomClient::LeaveRoom(bool becomeInactive) {
  if (!InRoom()) return false;
  // In Leaving the operations that need a room return false, yet HandleMessage still lets room
  // traffic through until the server confirms.
  state_ = State::Leaving;
  Send({{"t", "leave"}, {"i", becomeInactive}});
  // A full leave forgets the room and its token, so ReconnectAndRejoin then returns false; an
  // inactive leave keeps both for coming back.
  if (!becomeInactive) lastRoomName_.clear(), rejoinToken_.clear();
  return true;
}

bool RoomClient::SetMasterClient(int actorNumber) {
  if (!InRoom()) return false;
  auto it = players_.find(actorNumber);
  if (it == players_.end() || it->second.isInactive) return false;
  // "exp" carries the master we know of. Our own master_ stays as it is until a "master" message
  // changes it.
  Send({{"t", "master"}, {"to", actorNumber}, {"exp", master_}});
  return true;
}

bool RoomClient::Rpc(int viewId, const std::string& method, RpcTarget target,
                     const RoomValue& args) {
  if (!InRoom()) return false;
  // Nothing is invoked locally, even for RpcTarget::All: OnRpc runs only for calls that arrive
  // from the server.
  Send(rooms::msg::CallRequest(viewId, method, static_cast<int>(target), args));
  return true;
}

bool RoomClient::RaiseEvent(int code, const RoomValue& content, EventReceivers receivers,
                            bool addToCache) {
  if (!InRoom()) return false;
  Send(rooms::msg::EventRequest(code, content, static_cast<int>(receivers), addToCache));
  return true;
}

void RoomClient::SendOutgoingCommands() {
  transport_->Flush();
}

void RoomClient::OnApplicationPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  transport_->SetPaused(paused, keepAliveSeconds_);
  if (paused) {
    pausedThisConnection_ = true;
    return;
  }
  endedWhilePaused_ = false;
  // Moved to a local list first, so whatever gets held during the replay goes into an empty list
  // and not into the one being walked.
  auto held = std::move(heldWhilePaused_);
  heldWhilePaused_.clear();
  // Tells OnDisconnectMessage that the message it is handling arrived while the app was away.
  replayingHeld_ = true;
  for (std::size_t i = 0; i < held.size() && !paused_; ++i) held[i]();
  replayingHeld_ = false;
}

// isMaster is worked out on each read and never stored in players_, so a switch of master only
// changes master_. With master_ at 2, actor 2 reads true and the others false.
RoomPlayer RoomClient::WithMaster(RoomPlayer p) const {
  p.isMaster = p.actorNumber == master_;
  return p;
}

RoomPlayer RoomClient::LocalPlayer() const {
  // Outside a room the answer is built from the stored settings, with the default actor number -1.
  if (auto it = players_.find(actor_); InRoom() && it != players_.end())
    return WithMaster(it->second);
  RoomPlayer p;
  p.nickName = nick_;
  p.userId = userId_;
  p.customProperties = localProps_;
  return p;
}

std::vector<RoomPlayer> RoomClient::PlayerList() const {
  std::vector<RoomPlayer> out;
  for (auto& [n, p] : players_) out.push_back(WithMaster(p));
  return out;
}

std::optional<RoomPlayer> RoomClient::Player(int actorNumber) const {
  auto it = players_.find(actorNumber);
  if (it == players_.end()) return std::nullopt;
  return WithMaster(it->second);
}

std::optional<RoomPlayer> RoomClient::MasterClient() const {
  return Player(master_);
}

RoomPlayer RoomClient::MakePlayer(const server::rooms::msg::PlayerRecord& p) const {
  RoomPlayer out;
  out.actorNumber = p.actor;
  out.nickName = p.nick;
  out.userId = p.userId;
  out.isInactive = p.inactive;
  out.customProperties = p.props;
  return out;
}

// Clears what belongs to one room. state_ is left to the caller, and the last room name, the token
// and the local properties stay for the next join or rejoin.
void RoomClient::ResetRoom() {
  room_.reset();
  players_.clear();
  actor_ = -1;
  master_ = 0;
  creating_ = false;
}

void RoomClient::Handle(const std::string& frame) {
  auto m = rooms::DecodeFrame(frame);
  if (!m) {
    VLOG_WARN("rooms: dropped a malformed frame from the server");
    return;
  }
  HandleMessage(*m);
}

// One handler per message type the server sends, as the server has one per request.
void RoomClient::HandleMessage(const Json& m) {
  using Handler = void (RoomClient::*)(const Json&);
  // Room traffic after we left the room is dropped; these arrive in any state.
  static const std::map<std::string, std::pair<Handler, bool>, std::less<>> handlers = {
      {"connected", {&RoomClient::OnConnectedMessage, true}},
      {"pong", {&RoomClient::OnRoomCountMessage, true}},
      {"lobby", {&RoomClient::OnLobbyMessage, true}},
      {"created", {&RoomClient::OnCreatedMessage, true}},
      {"joined", {&RoomClient::OnJoinedMessage, true}},
      {"createFailed", {&RoomClient::OnFailedMessage, true}},
      {"joinFailed", {&RoomClient::OnFailedMessage, true}},
      {"randomFailed", {&RoomClient::OnFailedMessage, true}},
      {"leftRoom", {&RoomClient::OnLeftRoomMessage, true}},
      {"disconnect", {&RoomClient::OnDisconnectMessage, true}},
      {"entered", {&RoomClient::OnEnteredMessage, false}},
      {"left", {&RoomClient::OnLeftMessage, false}},
      {"master", {&RoomClient::OnMasterMessage, false}},
      {"roomProps", {&RoomClient::OnRoomPropsMessage, false}},
      {"playerProps", {&RoomClient::OnPlayerPropsMessage, false}},
      {"nick", {&RoomClient::OnNickMessage, false}},
      {"flags", {&RoomClient::OnFlagsMessage, false}},
      {"rpc", {&RoomClient::OnRpcMessage, false}},
      {"event", {&RoomClient::OnEventMessage, false}},
      {"error", {&RoomClient::OnRefusedMessage, true}},
      {"masterRefused", {&RoomClient::OnRefusedMessage, true}},
  };
  // A message without a type looks up "", which is not in the table, and is ignored like an
  // unknown type.
  auto it = handlers.find(rooms::GetString(m, "t").value_or(""));
  if (it == handlers.end()) return;
  auto [handler, anyState] = it->second;
  if (!anyState && !InRoom() && state_ != State::Leaving) return;
  (this->*handler)(m);
}

// A 32-bit number field, or 0.
int RoomClient::ActorField(const Json& m, const char* key) {
  // The range check comes before the cast: 4294967297 would wrap to 1 in a 32-bit int and point at
  // another player, but gives 0 here.
  auto v = rooms::GetInt(m, key);
  return v && *v >= INT32_MIN && *v <= INT32_MAX ? static_cast<int>(*v) : 0;
}

void RoomClient::OnRoomCountMessage(const Json& m) {
  // A message without the field keeps the last known count.
  countOfRooms_ = static_cast<int>(rooms::GetInt(m, "rooms").value_or(countOfRooms_));
}

void RoomClient::OnConnectedMessage(const Json& m) {
  OnRoomCountMessage(m);
  // The id the server names replaces ours and is the one sent on later connects.
  if (auto u = rooms::GetString(m, "u")) userId_ = *u;
  // A rejoin goes straight on to the room. The targets get no OnConnectedToMaster on this path; if
  // it succeeds, the next they hear is OnJoinedRoom.
  if (rejoinPending_) {
    rejoinPending_ = false;
    state_ = State::Joining;
    Send({{"t", "rejoin"}, {"r", lastRoomName_}, {"tok", rejoinToken_}});
    return;
  }
  state_ = State::Master;
  Each([](RoomCallbacks& t) { t.OnConnectedToMaster(); });
}

void RoomClient::OnLobbyMessage(const Json& m) {
  OnRoomCountMessage(m);
  inLobby_ = true;
  Each([](RoomCallbacks& t) { t.OnJoinedLobby(); });
}

void RoomClient::OnCreatedMessage(const Json&) {
  Each([](RoomCallbacks& t) { t.OnCreatedRoom(); });
}

void RoomClient::OnJoinedMessage(const Json& m) {
  // Clears first, so no player of an earlier room or connection stays in the list, which is filled
  // by insertion below.
  ResetRoom();
  auto joined = rooms::msg::ParseJoined(m);
  if (!joined) return;
  const rooms::msg::RoomRecord& r = joined->room;
  RoomInfo info;
  info.name = r.name;
  info.isOpen = r.open;
  info.isVisible = r.visible;
  info.maxPlayers = r.maxPlayers;
  info.customProperties = r.props;
  info.lobbyProperties = r.lobbyKeys;
  info.playerTtl = static_cast<int>(r.playerTtlMs);
  info.emptyRoomTtl = static_cast<int>(r.emptyTtlMs);
  room_ = info;
  for (const auto& p : joined->players) {
    RoomPlayer player = MakePlayer(p);
    players_[player.actorNumber] = player;
  }
  actor_ = joined->actor;
  master_ = joined->master;
  lastRoomName_ = info.name;
  rejoinToken_ = joined->token;
  // The server's record of our properties replaces the local one. The rejoin request carries none,
  // so after a rejoin they come from this message alone.
  if (auto it = players_.find(actor_); it != players_.end())
    localProps_ = it->second.customProperties;
  state_ = State::InRoom;
  inLobby_ = false;
  Each([](RoomCallbacks& t) { t.OnJoinedRoom(); });
}

void RoomClient::OnFailedMessage(const Json& m) {
  const std::string type = rooms::GetString(m, "t").value_or("");
  // Back to Master before the callbacks, so that OnJoinRandomFailed, for one, can call CreateRoom
  // right away.
  state_ = State::Master;
  creating_ = false;
  int code = CodeOf(m);
  std::string text = ErrorText(code);
  Each([&](RoomCallbacks& t) {
    if (type == "createFailed") t.OnCreateRoomFailed(code, text);
    if (type == "joinFailed") t.OnJoinRoomFailed(code, text);
    if (type == "randomFailed") t.OnJoinRandomFailed(code, text);
  });
}

void RoomClient::OnLeftRoomMessage(const Json&) {
  ResetRoom();
  state_ = State::Master;
  Each([](RoomCallbacks& t) { t.OnLeftRoom(); });
  // A separate pass, so the targets have all been told of the leave before the first hears that it
  // may join again.
  Each([](RoomCallbacks& t) { t.OnConnectedToMaster(); });
}

void RoomClient::OnDisconnectMessage(const Json& m) {
  // Told while we were away: the connection died in the background, our own time-out.
  const int cause = ActorField(m, "cause");
  // If the app was in the background during this connection and is back when the server reports
  // its time-out, the cause still becomes the client's time-out. Other causes are kept unless they
  // are replayed from the pause.
  const bool silentInBackground =
      replayingHeld_ || (pausedThisConnection_ && cause == rooms::cause::kServerTimeout);
  // Only noted here; the targets are told by OnClosed, when the connection itself ends.
  serverCause_ = silentInBackground ? rooms::cause::kClientTimeout : cause;
}

void RoomClient::OnEnteredMessage(const Json& m) {
  const Json* p = rooms::GetField(m, "p");
  if (!p) return;
  RoomPlayer player = MakePlayer(rooms::msg::ParsePlayer(*p));
  player.isInactive = false;
  // Overwrites an entry with the same actor number, so an inactive player who returns becomes
  // active again and is not listed twice.
  players_[player.actorNumber] = player;
  Each([&](RoomCallbacks& t) { t.OnPlayerEnteredRoom(WithMaster(player)); });
}

void RoomClient::OnLeftMessage(const Json& m) {
  auto it = players_.find(ActorField(m, "a"));
  if (it == players_.end()) return;
  // Copied because the entry may be erased before the callbacks need it. With players 1, 2 and 3,
  // actor 2 leaving as inactive keeps PlayerCount at 3; leaving for good makes it 2.
  RoomPlayer player = it->second;
  player.isInactive = rooms::GetBool(m, "i").value_or(false);
  if (player.isInactive)
    it->second.isInactive = true;
  else
    players_.erase(it);
  Each([&](RoomCallbacks& t) { t.OnPlayerLeftRoom(WithMaster(player)); });
}

void RoomClient::OnMasterMessage(const Json& m) {
  master_ = ActorField(m, "m");
  auto p = MasterClient();
  // A master not in our list is still recorded, but no callback is made, as there is no player to
  // pass.
  if (p) Each([&](RoomCallbacks& t) { t.OnMasterClientSwitched(*p); });
}

void RoomClient::OnRoomPropsMessage(const Json& m) {
  const Json* p = rooms::GetField(m, "p");
  if (!p || !p->is_object() || !room_) return;
  room_->customProperties.update(*p);
  // The targets get only the changed keys. If the room has {"map":1,"mode":2} and {"mode":3}
  // arrives, they receive {"mode":3} while CurrentRoom holds both keys.
  Each([&](RoomCallbacks& t) { t.OnRoomPropertiesUpdate(*p); });
}

void RoomClient::OnPlayerPropsMessage(const Json& m) {
  const Json* p = rooms::GetField(m, "p");
  auto it = players_.find(ActorField(m, "a"));
  if (!p || !p->is_object() || it == players_.end()) return;
  it->second.customProperties.update(*p);
  // Keeps our own set in step, since that is what the next join sends.
  if (it->first == actor_) localProps_.update(*p);
  // A copy, because a callback may call Disconnect, which clears players_ and would leave the
  // iterator dangling for the next target.
  RoomPlayer player = WithMaster(it->second);
  Each([&](RoomCallbacks& t) { t.OnPlayerPropertiesUpdate(player, *p); });
}

void RoomClient::OnNickMessage(const Json& m) {
  if (auto it = players_.find(ActorField(m, "a")); it != players_.end())
    it->second.nickName = rooms::GetString(m, "n").value_or(it->second.nickName);
}

void RoomClient::OnFlagsMessage(const Json& m) {
  if (!room_) return;
  // A missing flag keeps its value: a message with only "open" leaves isVisible unchanged.
  room_->isOpen = rooms::GetBool(m, "open").value_or(room_->isOpen);
  room_->isVisible = rooms::GetBool(m, "vis").value_or(room_->isVisible);
}

void RoomClient::OnRpcMessage(const Json& m) {
  rooms::msg::RelayedCall relayed = rooms::msg::ParseRelayedCall(m);
  RoomCall call;
  call.viewId = relayed.view;
  call.method = std::move(relayed.method);
  call.args = std::move(relayed.args);
  call.senderActor = relayed.sender;
  call.senderWasMaster = relayed.senderWasMaster;
  Each([&](RoomCallbacks& t) { t.OnRpc(call); });
}

void RoomClient::OnEventMessage(const Json& m) {
  rooms::msg::RelayedEvent e = rooms::msg::ParseRelayedEvent(m);
  Each([&](RoomCallbacks& t) { t.OnEvent(e.code, e.data, e.sender); });
}

// A refusal is only logged; it changes no state and reaches no target.
void RoomClient::OnRefusedMessage(const Json& m) {
  VLOG_WARN("rooms: server refused "
            << rooms::GetString(m, "op").value_or(rooms::GetString(m, "t").value_or("?")));
}

}  // namespace platform
