/*
 * Runs the rooms as a state machine without a clock or sockets of its own: callers pass in the
 * time and the client's messages, and collect frames and close orders with TakeOutput. A client
 * must be opened first; its messages are then charged against its rate and handed to one
 * operation, which changes the room and queues the results in order. Tick works through a queue of
 * deadlines for silent clients, absent actors and empty rooms. All of this shares one State
 * without locks, so calls must not overlap.
 */
#include "server/rooms/room_core.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <queue>
#include <unordered_map>

#include "server/rooms/messages.h"
#include "server/util/secure_random.h"

namespace server::rooms {

namespace {

// A seat in a room, which can outlive its connection. While inactive it still counts towards the
// room's size and keeps its token, so its owner can come back to the same number and properties.
struct Actor {
  int number = 0;
  std::string userId;
  std::string nick;
  std::string token;
  Json props = Json::object();
  bool inactive = false;
  // Means something only while `inactive` is set; a rejoin leaves the old value behind.
  double inactiveSince = 0;
  ClientId client = 0;
};

// An event kept for replay to later joiners. The room's queue holds them oldest first, with the
// events of different actors mixed.
struct CachedEvent {
  int actor = 0;
  std::int64_t code = 0;
  Json data;
  std::size_t bytes = 0;
};

struct Room {
  std::string version;
  std::string name;
  std::uint64_t age = 0;  // creation order within the server, for "oldest first"; its id
  std::string creatorAddress;
  bool open = true;
  bool visible = true;
  int maxPlayers = 4;
  Json props = Json::object();
  std::vector<std::string> lobbyKeys;
  // 0 means no master. Real actors start at 1, so 0 can also stand for "leave nobody out" in
  // Broadcast.
  int master = 0;
  // Only counts up, so the number of a departed actor is not given out again and a deadline left
  // over for it cannot hit a newcomer.
  int nextActor = 1;
  double playerTtl = 60;
  double emptyTtl = 30;
  bool cleanupCache = true;
  std::map<int, Actor> actors;
  std::deque<CachedEvent> cache;
  // The number of the last event placed in the room's order. Join answers carry it, so a joiner
  // knows where the live events continue.
  std::uint64_t seq = 0;
  double emptySince = -1;  // when the last active actor went; -1 while someone is active

  int ActiveCount() const {
    int n = 0;
    for (auto& [number, a] : actors) n += a.inactive ? 0 : 1;
    return n;
  }
  // The map is sorted by number, so the first active actor is the lowest: with 1 inactive and 3
  // and 4 active this gives 3. It gives 0 when nobody is active.
  int LowestActive() const {
    for (auto& [number, a] : actors)
      if (!a.inactive) return number;
    return 0;
  }
};

struct Client {
  ClientId id = 0;
  bool connected = false;
  std::string version;
  std::string userId;
  std::string nick;
  bool inLobby = false;
  // Set exactly while this client speaks for an active actor. A room is destroyed only once it has
  // no actors, so the pointer cannot outlive it.
  Room* room = nullptr;
  int actor = 0;
  double lastSeen = 0;
  double tokens = 0;
  double tokensAt = 0;
  std::string address;
  std::deque<double> createdAt;  // this connection's room creations within the last minute
};

// A moment at which something may fall due. Entries are checked again when they come up, so a
// stale one (a client that spoke since, an actor that came back) costs one look and is dropped.
struct Deadline {
  enum Kind { ClientIdle, ActorLife, RoomLife };
  double at = 0;
  Kind kind = ClientIdle;
  std::uint64_t id = 0;  // the client, or the room's age
  int actor = 0;
  // Used with std::greater, this puts the earliest deadline on top of the queue.
  bool operator>(const Deadline& o) const { return at > o.at; }
};

// The rooms of one client version; clients of different versions do not find each other's rooms.
// `byName` owns the rooms and `byAge` only points to them, so both must change together.
struct Partition {
  std::map<std::string, std::unique_ptr<Room>, std::less<>> byName;
  std::map<std::uint64_t, Room*> byAge;
};

// Leaves out the token on purpose: this record goes to the other members, and the token is what
// lets its holder take the actor over.
msg::PlayerRecord PlayerOf(const Actor& a) {
  return {a.number, a.nick, a.userId, a.inactive, a.props};
}

Json PlayerJson(const Actor& a) {
  return msg::ToJson(PlayerOf(a));
}

// The room keeps its times to live in seconds while the wire has milliseconds, so 60 goes out as
// 60000.
msg::RoomRecord RecordOf(const Room& r) {
  return {r.name,
          r.open,
          r.visible,
          r.maxPlayers,
          r.props,
          r.lobbyKeys,
          static_cast<std::int64_t>(r.playerTtl * 1000),
          static_cast<std::int64_t>(r.emptyTtl * 1000),
          r.cleanupCache};
}

// A missing text fails as well, so a caller may read the value after a pass. The length is in
// bytes, not characters.
bool ShortText(const std::optional<std::string>& s, std::size_t max) {
  return s && s->size() <= max;
}

}  // namespace

struct RoomServerCore::State {
  CoreOptions opt;
  std::map<ClientId, Client> clients;
  std::map<std::string, Partition, std::less<>> partitions;
  // The order matters: a farewell message must stand before the close order for the same client.
  std::vector<Outbound> out;
  std::uint64_t roomAge = 0;
  // Finds rooms across all versions for the deadlines. Those hold an id instead of a pointer, so a
  // room destroyed in the meantime is simply not found.
  std::unordered_map<std::uint64_t, Room*> roomsByAge;
  // Living rooms by the address that created them, whatever the version. An entry goes away when
  // its count reaches 0.
  std::unordered_map<std::string, std::size_t> roomsByAddress;
  std::priority_queue<Deadline, std::vector<Deadline>, std::greater<>> deadlines;

  // --- output -----------------------------------------------------------------------------
  void Send(ClientId id, const Json& msg) { out.push_back({id, EncodeShared(msg), false}); }

  // `op` tells which request a general "error" answers; types such as "joinFailed" say it
  // themselves and leave it out.
  void Reply(Client& c, std::string_view type, int code, std::string_view op = {}) {
    Json msg = {{"t", type}, {"code", code}};
    if (!op.empty()) msg["op"] = op;
    Send(c.id, msg);
  }

  // Gives the event the room's next number and sends it to every active member but `except`.
  void Broadcast(Room& room, Json msg, int except = 0) {
    msg["q"] = ++room.seq;
    Fanout(room, EncodeShared(msg), except);
  }

  // One encoded frame for every active member but `except`, its bytes shared by all of them.
  void Fanout(Room& room, const std::shared_ptr<const std::string>& frame, int except) {
    for (auto& [number, a] : room.actors)
      if (!a.inactive && number != except) out.push_back({a.client, frame, false});
  }

  // --- presence ---------------------------------------------------------------------------
  void OnActiveChanged(Room& room, double now) {
    // To be called after an actor left or went inactive. It does not destroy the room itself, so
    // callers may go on using their reference.
    if (room.ActiveCount() == 0) {
      // Only the first moment counts. If the last active actor goes at 100 and its seat expires at
      // 160, the room has still been empty since 100; with an empty time of 30 its end is then
      // already due, and the same Tick destroys it.
      if (room.emptySince < 0) room.emptySince = now;
      ScheduleRoomEnd(room);
    } else {
      room.emptySince = -1;
    }
    auto it = room.actors.find(room.master);
    // An active master keeps the role, whoever else left.
    if (it != room.actors.end() && !it->second.inactive) return;
    int next = room.LowestActive();
    if (next == room.master) return;
    room.master = next;
    // With nobody active the role falls to 0 and there is no one to tell; the next actor to enter
    // or rejoin claims it.
    if (next != 0) Broadcast(room, {{"t", "master"}, {"m", next}});
  }

  // An actor became active: with no active master it takes the role. The joiner learns it from
  // its join answer, so only the others are told.
  void ClaimMasterIfNone(Room& room, int number) {
    // This also calls off a pending room end: its deadline stays queued, but Tick finds the room
    // occupied and drops it.
    room.emptySince = -1;
    auto it = room.actors.find(room.master);
    if (it != room.actors.end() && !it->second.inactive) return;
    room.master = number;
    Broadcast(room, {{"t", "master"}, {"m", number}}, number);
  }

  // An inactive actor still holds the room, so the countdown is queued only when the last seat is
  // gone.
  void ScheduleRoomEnd(Room& room) {
    if (room.actors.empty() && room.emptySince >= 0)
      deadlines.push({room.emptySince + room.emptyTtl, Deadline::RoomLife, room.age, 0});
  }

  // Ends the actor for good. It is erased before the broadcast so that it gets no word of its own
  // departure, and the others hear "left" before any "master" that follows from it. References to
  // the actor are dead afterwards.
  void RemoveActor(Room& room, int number, double now) {
    // Without the clean-up, the events of departed actors stay and are still replayed to later
    // joiners.
    if (room.cleanupCache)
      std::erase_if(room.cache, [&](const CachedEvent& e) { return e.actor == number; });
    room.actors.erase(number);
    Broadcast(room, {{"t", "left"}, {"a", number}, {"i", false}});
    OnActiveChanged(room, now);
  }

  void DeactivateActor(Room& room, int number, double now) {
    // With no time to live there is nothing to come back to, so the others see a final departure
    // at once.
    if (room.playerTtl <= 0) {
      RemoveActor(room, number, now);
      return;
    }
    Actor& a = room.actors.at(number);
    a.inactive = true;
    a.inactiveSince = now;
    a.client = 0;
    deadlines.push({now + room.playerTtl, Deadline::ActorLife, room.age, number});
    Broadcast(room, {{"t", "left"}, {"a", number}, {"i", true}});
    OnActiveChanged(room, now);
  }

  // The client no longer speaks for its actor: for good (a leave) or until a rejoin.
  void Detach(Client& c, bool forGood, double now) {
    // Makes a second detach harmless, such as the close of a client that already left its room.
    if (!c.room) return;
    Room& room = *c.room;
    int number = c.actor;
    c.room = nullptr;
    c.actor = 0;
    if (forGood)
      RemoveActor(room, number, now);
    else
      DeactivateActor(room, number, now);
  }

  // Ends the connection from the server's side; the actor stays open to a rejoin if the room's
  // player time allows. The client is erased at the end, so `c` must not be touched after this
  // call.
  void CloseClient(Client& c, double now, int notifyCause) {
    // With kNone the client is cut off without a message.
    if (notifyCause != cause::kNone) Send(c.id, {{"t", "disconnect"}, {"cause", notifyCause}});
    out.push_back({c.id, nullptr, true});
    Detach(c, false, now);
    clients.erase(c.id);
  }

  // --- rooms ------------------------------------------------------------------------------
  Partition& PartitionOf(const Client& c) { return partitions[c.version]; }

  std::size_t CountRooms(const std::string& version) const {
    // Looks up without inserting, so asking about an unknown version does not create a partition
    // for it.
    auto it = partitions.find(version);
    return it == partitions.end() ? 0 : it->second.byName.size();
  }

  // Tokens, anonymous ids and room names are seen by other members, so they come from the
  // secure source: a seeded generator's outputs would give away the next token.
  static std::string NewToken() { return util::SecureRandomHex(16); }

  // Limits single keys and values only. Many small ones could still add up, so callers also check
  // the total with MergeFits.
  bool PropsFit(const Json& props) const {
    if (!props.is_object()) return false;
    for (auto& [key, value] : props.items()) {
      if (key.size() > 256) return false;
      if (EncodeFrame(value).size() > opt.maxPropertyBytes) return false;
    }
    return true;
  }

  // Whether `current` merged with `changes` stays within `cap` bytes encoded.
  static bool MergeFits(const Json& current, const Json& changes, std::size_t cap) {
    // Works on a copy, so a refused change leaves the properties as they were. Merging into an
    // empty map measures a first set by itself.
    Json merged = current;
    merged.update(changes);
    return EncodeFrame(merged).size() <= cap;
  }

  // A connection's creations in the last minute and its address's rooms alive, against the caps.
  bool MayCreateRoom(Client& c, double now) {
    while (!c.createdAt.empty() && now - c.createdAt.front() >= 60) c.createdAt.pop_front();
    // Only creations that went through are recorded, by OnCreate, so refused attempts do not use
    // up the allowance.
    if (static_cast<int>(c.createdAt.size()) >= opt.roomsPerMinute) return false;
    auto it = roomsByAddress.find(c.address);
    return it == roomsByAddress.end() || it->second < opt.roomsPerAddress;
  }

  // Goes to one actor and carries no "q", because a replay takes no new place in the room's order.
  // The actor's own events are skipped, which matters on a rejoin.
  void SendCachedEvents(Room& room, const Actor& to) {
    for (auto& e : room.cache) {
      if (e.actor == to.number) continue;
      Send(to.client,
           msg::Build(msg::RelayedEvent{static_cast<int>(e.code), e.data, e.actor, true}));
    }
  }

  // The answer goes out before the cached events, so the client knows the room and its members
  // when they arrive. The list includes inactive actors and the receiver itself.
  void SendJoined(Room& room, Client& c, const Actor& a, bool rejoin) {
    msg::Joined joined{RecordOf(room), a.number, a.token, {}, room.master, rejoin, room.seq};
    for (auto& [number, p] : room.actors) joined.players.push_back(PlayerOf(p));
    Send(c.id, msg::Build(joined));
    SendCachedEvents(room, a);
  }

  // Seats a new actor. The caller must already have checked that the client is in no room, that a
  // seat is free and that the properties fit.
  void Enter(Client& c, Room& room, const Json& playerProps) {
    Actor a;
    a.number = room.nextActor++;
    a.userId = c.userId;
    a.nick = c.nick;
    a.token = NewToken();
    a.client = c.id;
    if (playerProps.is_object()) a.props = playerProps;
    // Copied first, because the actor is moved into the map on the next line.
    int number = a.number;
    room.actors[number] = std::move(a);
    c.room = &room;
    c.actor = number;
    c.inLobby = false;
    // The others are told before the joiner gets its answer, so the answer's number covers those
    // events. In a new room "entered" takes 1 and "master" takes 2, and the creator's answer says
    // 2 although it received neither.
    Broadcast(room, {{"t", "entered"}, {"p", PlayerJson(room.actors[number])}, {"rj", false}},
              number);
    ClaimMasterIfNone(room, number);
    SendJoined(room, c, room.actors[number], false);
  }

  // Undoes the four registrations made by OnCreate. The entry in `byName` must go last, since the
  // other steps still read from the room. The room must have no actors left.
  void DestroyRoom(Room& room) {
    auto& part = partitions[room.version];
    if (auto it = roomsByAddress.find(room.creatorAddress);
        it != roomsByAddress.end() && --it->second == 0)
      roomsByAddress.erase(it);
    roomsByAge.erase(room.age);
    part.byAge.erase(room.age);
    part.byName.erase(room.name);  // frees `room`
  }

  // --- operations -------------------------------------------------------------------------
  void OnConnect(Client& c, const Json& m) {
    auto version = GetString(m, "v");
    auto user = GetString(m, "u");
    auto nick = GetString(m, "n");
    if (c.connected) return Reply(c, "error", error::kWrongState, "connect");
    // The version is required, while user id and nick may be missing; if given, they must keep to
    // their limit.
    if (!ShortText(version, 64) || (user && user->size() > 128) || (nick && nick->size() > 128))
      return Reply(c, "error", error::kInvalidArgument, "connect");
    c.connected = true;
    c.version = *version;
    // The id goes back in the answer because a rejoin compares it: an anonymous client must
    // present this one when it connects again.
    c.userId = user && !user->empty() ? *user : "anon-" + NewToken();
    c.nick = nick.value_or("");
    Send(c.id, {{"t", "connected"}, {"u", c.userId}, {"rooms", CountRooms(c.version)}});
  }

  // The room is built aside and registered only after the last check, so a refusal on the way
  // drops it without a trace in the indexes.
  void OnCreate(Client& c, const Json& m, double now) {
    if (c.room) return Reply(c, "createFailed", error::kWrongState);
    auto name = GetString(m, "r").value_or("");
    const Json* options = GetField(m, "o");
    const Json* pp = GetField(m, "pp");
    Json noOptions = Json::object();
    if (!options) options = &noOptions;
    if (name.size() > opt.maxRoomNameLength || !options->is_object() || (pp && !PropsFit(*pp)))
      return Reply(c, "createFailed", error::kInvalidArgument);
    if (pp && !MergeFits(Json::object(), *pp, opt.maxPlayerPropertiesBytes))
      return Reply(c, "createFailed", error::kTooLarge);
    if (!MayCreateRoom(c, now)) return Reply(c, "createFailed", error::kLimitReached);
    auto& part = PartitionOf(c);
    if (name.empty()) {
      // A nameless request gets a random name, drawn again in the unlikely case that it is taken.
      do name = "room-" + NewToken().substr(0, 12);
      while (part.byName.count(name));
    }
    if (part.byName.count(name)) return Reply(c, "createFailed", error::kNameInUse);
    auto room = std::make_unique<Room>();
    room->version = c.version;
    room->name = name;
    // A create refused further down leaves a gap in the ages, which does no harm: only their order
    // and uniqueness count.
    room->age = ++roomAge;
    int max = static_cast<int>(GetInt(*options, "max").value_or(opt.maxActorsPerRoom));
    // A size outside the limits is replaced, not refused: with a server limit of 16, both 0 and 20
    // become 16, while 4 stays 4.
    room->maxPlayers = max <= 0 || max > opt.maxActorsPerRoom ? opt.maxActorsPerRoom : max;
    if (const Json* p = GetField(*options, "p")) {
      if (!PropsFit(*p)) return Reply(c, "createFailed", error::kInvalidArgument);
      if (!MergeFits(Json::object(), *p, opt.maxRoomPropertiesBytes))
        return Reply(c, "createFailed", error::kTooLarge);
      room->props = *p;
    }
    if (const Json* l = GetField(*options, "l"); l && l->is_array()) {
      // Keys after the 32nd are ignored without an error, and so are entries that are not text.
      for (auto& key : *l)
        if (key.is_string() && room->lobbyKeys.size() < 32) room->lobbyKeys.push_back(key);
    }
    room->open = GetBool(*options, "open").value_or(true);
    room->visible = GetBool(*options, "vis").value_or(true);
    room->cleanupCache = GetBool(*options, "clean").value_or(true);
    auto ttl = [&](std::string_view key, double fallback) {
      // Milliseconds become seconds, held between 0 and the server's limit: 1500 gives 1.5 and a
      // negative value gives 0.
      double s = static_cast<double>(
                     GetInt(*options, key).value_or(static_cast<std::int64_t>(fallback * 1000))) /
                 1000.0;
      return std::clamp(s, 0.0, opt.maxTtlSeconds);
    };
    room->playerTtl = ttl("pttl", 60);
    room->emptyTtl = ttl("ettl", 30);
    room->creatorAddress = c.address;
    // The pointer is moved into `byName` below, so the room is reached through this reference from
    // here on.
    Room& r = *room;
    part.byAge[r.age] = &r;
    part.byName[name] = std::move(room);
    roomsByAge[r.age] = &r;
    ++roomsByAddress[c.address];
    c.createdAt.push_back(now);
    Send(c.id, {{"t", "created"}, {"r", name}});
    Enter(c, r, pp ? *pp : Json::object());
  }

  void OnJoin(Client& c, const Json& m) {
    if (c.room) return Reply(c, "joinFailed", error::kWrongState);
    auto name = GetString(m, "r");
    const Json* pp = GetField(m, "pp");
    if (!name || (pp && !PropsFit(*pp))) return Reply(c, "joinFailed", error::kInvalidArgument);
    if (pp && !MergeFits(Json::object(), *pp, opt.maxPlayerPropertiesBytes))
      return Reply(c, "joinFailed", error::kTooLarge);
    auto& part = PartitionOf(c);
    auto it = part.byName.find(*name);
    if (it == part.byName.end()) return Reply(c, "joinFailed", error::kNoSuchRoom);
    Room& room = *it->second;
    // Visibility is not checked: a hidden room is kept out of random matching but can be joined by
    // name.
    if (!room.open) return Reply(c, "joinFailed", error::kRoomClosed);
    // Inactive actors count too, because their seats are held for them.
    if (static_cast<int>(room.actors.size()) >= room.maxPlayers)
      return Reply(c, "joinFailed", error::kRoomFull);
    Enter(c, room, pp ? *pp : Json::object());
  }

  // An empty `expected` matches any open, visible room with a free seat, and a size of 0 or less
  // means any size.
  static bool Matches(const Room& room, const Json& expected, std::int64_t expectedMax) {
    if (!room.open || !room.visible) return false;
    if (static_cast<int>(room.actors.size()) >= room.maxPlayers) return false;
    if (expectedMax > 0 && room.maxPlayers != expectedMax) return false;
    for (auto& [key, value] : expected.items()) {
      // Only lobby-listed keys can be matched, so a room that lists none is never found by them.
      if (std::find(room.lobbyKeys.begin(), room.lobbyKeys.end(), key) == room.lobbyKeys.end())
        return false;
      auto it = room.props.find(key);
      // Values must be equal in type as well: the text "3" does not match the number 3.
      if (it == room.props.end() || *it != value) return false;
    }
    return true;
  }

  void OnJoinRandom(Client& c, const Json& m) {
    if (c.room) return Reply(c, "randomFailed", error::kWrongState);
    const Json* expected = GetField(m, "e");
    const Json* pp = GetField(m, "pp");
    Json none = Json::object();
    if (!expected) expected = &none;
    if (!expected->is_object() || (pp && !PropsFit(*pp)))
      return Reply(c, "randomFailed", error::kInvalidArgument);
    if (pp && !MergeFits(Json::object(), *pp, opt.maxPlayerPropertiesBytes))
      return Reply(c, "randomFailed", error::kTooLarge);
    auto max = GetInt(m, "max").value_or(0);
    // Ages ascend, so the oldest fitting room wins and rooms fill up before newer ones are tried.
    for (auto& [age, room] : PartitionOf(c).byAge) {
      if (Matches(*room, *expected, max)) return Enter(c, *room, pp ? *pp : Json::object());
    }
    Reply(c, "randomFailed", error::kNoRandomMatch);
  }

  // Neither the open flag nor the size is checked, since the actor's seat was kept all along.
  void OnRejoin(Client& c, const Json& m) {
    if (c.room) return Reply(c, "joinFailed", error::kWrongState);
    auto name = GetString(m, "r");
    auto token = GetString(m, "tok");
    if (!name || !token) return Reply(c, "joinFailed", error::kInvalidArgument);
    auto& part = PartitionOf(c);
    auto it = part.byName.find(*name);
    if (it == part.byName.end()) return Reply(c, "joinFailed", error::kNoSuchRoom);
    Room& room = *it->second;
    auto actor = std::find_if(room.actors.begin(), room.actors.end(), [&](auto& kv) {
      // The token alone is not enough: the client must also have connected under the same user id.
      return kv.second.token == *token && kv.second.userId == c.userId;
    });
    if (actor == room.actors.end()) return Reply(c, "joinFailed", error::kActorNotFound);
    Actor& a = actor->second;
    c.room = &room;
    c.actor = a.number;
    c.inLobby = false;
    if (!a.inactive) {
      // The old connection is not known dead yet: the new one takes the actor over quietly,
      // since the others never saw it leave.
      ClientId old = a.client;
      a.client = c.id;
      if (auto oc = clients.find(old); oc != clients.end()) {
        // Cleared before the old client is erased, so that nothing deactivates the actor it no
        // longer speaks for. A later Close for that client finds nothing and returns.
        oc->second.room = nullptr;
        oc->second.actor = 0;
        out.push_back({old, nullptr, true});
        clients.erase(oc);
      }
      SendJoined(room, c, a, true);
      return;
    }
    // The deadline of the absence stays queued; Tick drops it on seeing the actor active.
    a.inactive = false;
    a.client = c.id;
    Broadcast(room, {{"t", "entered"}, {"p", PlayerJson(a)}, {"rj", true}}, a.number);
    ClaimMasterIfNone(room, a.number);
    SendJoined(room, c, a, true);
  }

  void OnLeave(Client& c, const Json& m, double now) {
    if (!c.room) return Reply(c, "error", error::kWrongState, "leave");
    // With "i" true the client leaves but keeps its seat for a rejoin; without it the departure is
    // final.
    Detach(c, !GetBool(m, "i").value_or(false), now);
    c.inLobby = false;
    Send(c.id, {{"t", "leftRoom"}});
  }

  // Gives the client's own actor, or answers with an error itself and gives null, so callers just
  // return.
  Actor* Member(Client& c, std::string_view op) {
    if (c.room) return &c.room->actors.at(c.actor);
    Reply(c, "error", error::kWrongState, op);
    return nullptr;
  }

  void OnRoomProps(Client& c, const Json& m) {
    Actor* a = Member(c, "roomProps");
    if (!a) return;
    const Json* p = GetField(m, "p");
    if (!p || !PropsFit(*p)) return Reply(c, "error", error::kInvalidArgument, "roomProps");
    if (!MergeFits(c.room->props, *p, opt.maxRoomPropertiesBytes))
      return Reply(c, "error", error::kTooLarge, "roomProps");
    // Replaces whole values key by key. A nested map is not merged, and null is stored as a value
    // instead of removing the key.
    c.room->props.update(*p);
    // Only the changes are sent, and the sender gets them as well, so all members apply them in
    // the same order.
    Broadcast(*c.room, {{"t", "roomProps"}, {"p", *p}, {"s", a->number}});
  }

  void OnPlayerProps(Client& c, const Json& m) {
    Actor* a = Member(c, "playerProps");
    if (!a) return;
    const Json* p = GetField(m, "p");
    if (!p || !PropsFit(*p)) return Reply(c, "error", error::kInvalidArgument, "playerProps");
    if (!MergeFits(a->props, *p, opt.maxPlayerPropertiesBytes))
      return Reply(c, "error", error::kTooLarge, "playerProps");
    a->props.update(*p);
    Broadcast(*c.room, {{"t", "playerProps"}, {"a", a->number}, {"p", *p}});
  }

  void OnNick(Client& c, const Json& m) {
    auto nick = GetString(m, "n");
    if (!ShortText(nick, 128)) return Reply(c, "error", error::kInvalidArgument, "nick");
    // Kept on the client too, so a nick set outside a room is used at the next join.
    c.nick = *nick;
    if (!c.room) return;
    Actor& a = c.room->actors.at(c.actor);
    a.nick = *nick;
    Broadcast(*c.room, {{"t", "nick"}, {"a", a.number}, {"n", *nick}});
  }

  void OnFlags(Client& c, const Json& m) {
    Actor* a = Member(c, "flags");
    if (!a) return;
    Room& room = *c.room;
    // A flag missing from the request keeps its value, and the broadcast gives both as they now
    // stand.
    room.open = GetBool(m, "open").value_or(room.open);
    room.visible = GetBool(m, "vis").value_or(room.visible);
    Broadcast(room, {{"t", "flags"}, {"open", room.open}, {"vis", room.visible}, {"s", a->number}});
  }

  void OnSetMaster(Client& c, const Json& m) {
    Actor* a = Member(c, "master");
    if (!a) return;
    Room& room = *c.room;
    auto to = GetInt(m, "to").value_or(0);
    auto expected = GetInt(m, "exp");
    // Actor numbers are 32-bit; a wider one must be refused, not cut into another actor's.
    bool fits = to > 0 && to <= std::numeric_limits<int>::max();
    auto target = fits ? room.actors.find(static_cast<int>(to)) : room.actors.end();
    // With "exp" the change happens only if the asker knew the current master. If two members both
    // expect 1 and ask for 2 and 3, the first succeeds and the second is refused and told that the
    // master is 2.
    bool ok = target != room.actors.end() && !target->second.inactive &&
              (!expected || *expected == room.master);
    if (!ok) {
      Send(c.id, {{"t", "masterRefused"}, {"to", to}, {"m", room.master}});
      return;
    }
    if (room.master == to) return;
    room.master = static_cast<int>(to);
    Broadcast(room, {{"t", "master"}, {"m", room.master}, {"s", a->number}});
  }

  // A call is the most frequent message of a table: it is relayed from its bytes, never decoded
  // into a map and encoded again. The arguments go on as the caller encoded them.
  void OnRpc(Client& c, const FrameFields& m) {
    Actor* a = Member(c, "rpc");
    if (!a) return;
    auto view = m.Int("v");
    auto method = m.Text("m");
    auto target = m.Int("tgt").value_or(0);
    auto args = m.Raw("a");
    // View ids are 32-bit on the wire; a wider one is refused.
    if (!view || *view < INT32_MIN || *view > INT32_MAX || !method || method->size() > 128 ||
        (target != 0 && target != 1) || (args && !FrameFields::IsArray(*args)))
      return Reply(c, "error", error::kInvalidArgument, "rpc");
    Room& room = *c.room;
    // The keys in the order the encoder of a map writes them, so the frame is the one it would
    // write for the same call.
    auto frame = std::make_shared<std::string>();
    frame->reserve(m.Bytes().size() + 24);
    // Must equal the number of pairs written below: a, m, q, s, sm, t and v.
    pack::MapHeader(*frame, 7);
    pack::Text(*frame, "a");
    frame->append(args ? *args : std::string_view("\x90", 1));  // an empty list
    pack::Text(*frame, "m");
    pack::Text(*frame, *method);
    pack::Text(*frame, "q");
    // The number is written here but taken only after the size check, so a refused call leaves no
    // gap in the order.
    pack::Unsigned(*frame, room.seq + 1);
    pack::Text(*frame, "s");
    pack::Int(*frame, a->number);
    pack::Text(*frame, "sm");
    pack::Bool(*frame, room.master == a->number);
    pack::Text(*frame, "t");
    pack::Text(*frame, "rpc");
    pack::Text(*frame, "v");
    pack::Int(*frame, *view);
    // The relayed call is a little longer than the call: one a client could not read would cut
    // every member off.
    if (frame->size() > kMaxFrameBytes) return Reply(c, "error", error::kTooLarge, "rpc");
    ++room.seq;
    // Target 1 leaves the caller out; target 0 reaches every active member, the caller included.
    Fanout(room, std::move(frame), target == 1 ? a->number : 0);
  }

  // A call handed over decoded (the in-process path) takes the same way.
  void OnRpc(Client& c, const Json& m) {
    // Encoded once more so that both ways share one set of checks and one writer.
    const std::string bytes = EncodeFrame(m);
    auto fields = FrameFields::Read(bytes);
    if (!fields) return Reply(c, "error", error::kInvalidArgument, "rpc");
    OnRpc(c, *fields);
  }

  // Receivers are 0 for the others, 1 for everyone including the sender, and 2 for the master
  // alone.
  void OnEvent(Client& c, const Json& m) {
    Actor* a = Member(c, "event");
    if (!a) return;
    Room& room = *c.room;
    auto code = GetInt(m, "c");
    auto receivers = GetInt(m, "rcv").value_or(0);
    bool cache = GetBool(m, "cache").value_or(false);
    const Json* data = GetField(m, "d");
    Json none;
    if (!data) data = &none;
    std::size_t bytes = EncodeFrame(*data).size();
    if (!code || *code < 0 || *code > 255 || receivers < 0 || receivers > 2 ||
        bytes > opt.maxPropertyBytes)
      return Reply(c, "error", error::kInvalidArgument, "event");
    if (cache) {
      // Cached whoever the receivers are, so later joiners also get an event that went to the
      // master alone.
      room.cache.push_back({a->number, *code, *data, bytes});
      std::size_t count = 0;
      for (auto& e : room.cache) count += e.actor == a->number ? 1 : 0;
      // The limit is per actor, so a busy one pushes out its own oldest event and not those of
      // others. With a limit of 3, the fourth event drops the first.
      if (count > opt.maxCachedEventsPerActor) {
        auto oldest = std::find_if(room.cache.begin(), room.cache.end(),
                                   [&](const CachedEvent& e) { return e.actor == a->number; });
        room.cache.erase(oldest);
      }
    }
    Json event = msg::Build(msg::RelayedEvent{static_cast<int>(*code), *data, a->number, false});
    if (receivers == 2) {
      // Only the master gets it, but it still takes a place in the room's order.
      event["q"] = ++room.seq;
      auto master = room.actors.find(room.master);
      if (master != room.actors.end() && !master->second.inactive)
        Send(master->second.client, event);
      // The others then see the numbers jump, say from 5 to 7, without having lost anything meant
      // for them.
      return;
    }
    Broadcast(room, std::move(event), receivers == 0 ? a->number : 0);
  }

  // Expects "t" to be present and a text, which Message has checked; at() and get_ref would throw
  // otherwise.
  void Dispatch(Client& c, const Json& m, double now) {
    const std::string& type = m.at("t").get_ref<const std::string&>();
    // Answered even before "connect", so a client can keep its connection alive while it is not
    // yet admitted to the rooms.
    if (type == "ping") {
      Json pong = {{"t", "pong"}, {"rooms", c.connected ? CountRooms(c.version) : 0}};
      if (const Json* stamp = GetField(m, "c"); stamp && stamp->is_number()) pong["c"] = *stamp;
      return Send(c.id, pong);
    }
    if (type == "connect") return OnConnect(c, m);
    if (!c.connected) return Reply(c, "error", error::kWrongState, type);
    if (type == "lobby") {
      c.inLobby = true;
      return Send(c.id, {{"t", "lobby"}, {"rooms", CountRooms(c.version)}});
    }
    if (type == "create") return OnCreate(c, m, now);
    if (type == "join") return OnJoin(c, m);
    if (type == "random") return OnJoinRandom(c, m);
    if (type == "rejoin") return OnRejoin(c, m);
    if (type == "leave") return OnLeave(c, m, now);
    if (type == "roomProps") return OnRoomProps(c, m);
    if (type == "playerProps") return OnPlayerProps(c, m);
    if (type == "nick") return OnNick(c, m);
    if (type == "flags") return OnFlags(c, m);
    if (type == "master") return OnSetMaster(c, m);
    if (type == "rpc") return OnRpc(c, m);
    if (type == "event") return OnEvent(c, m);
    // The unknown type is repeated back only if short, so the answer cannot be blown up by the
    // request.
    Reply(c, "error", error::kInvalidArgument, type.size() <= 32 ? type : "?");
  }

  // A token bucket per client; false when the client sent too much.
  bool TakeToken(Client& c, double now) {
    // Refills for the time since the last message, up to the burst. At 10 per second, a client
    // with 5 tokens has 15 a second later, or 12 if the burst is 12.
    c.tokens = std::min(opt.rateBurst, c.tokens + (now - c.tokensAt) * opt.ratePerSecond);
    c.tokensAt = now;
    if (c.tokens < 1) return false;
    c.tokens -= 1;
    return true;
  }

  // Every message counts against the rate and as a sign of life; false when it closed the client.
  bool Admit(Client& c, double now) {
    if (!TakeToken(c, now)) {
      // This erases the client, so the caller must stop using it when false comes back.
      CloseClient(c, now, cause::kNone);
      return false;
    }
    c.lastSeen = now;
    return true;
  }
};

RoomServerCore::RoomServerCore(CoreOptions options) : state_(std::make_unique<State>()) {
  state_->opt = options;
}

// Defined here because destroying the unique_ptr needs the complete State, which only this file
// has.
RoomServerCore::~RoomServerCore() = default;

void RoomServerCore::Open(ClientId client, double now, std::string_view address) {
  auto& s = *state_;
  // A second open under the same id leaves the existing client as it is.
  if (s.clients.count(client)) return;
  Client& c = s.clients[client];
  c.id = client;
  c.address = address;
  c.lastSeen = now;
  // One idle deadline per client is enough: messages only update `lastSeen`, and Tick moves the
  // deadline when it comes up.
  s.deadlines.push({now + s.opt.idleTimeoutSeconds, Deadline::ClientIdle, client, 0});
  c.tokens = s.opt.rateBurst;
  c.tokensAt = now;
  // The newcomer is registered first so that it can be told why it is turned away; its idle
  // deadline later finds no client and is dropped.
  if (s.clients.size() > s.opt.maxClients) s.CloseClient(c, now, cause::kMaxUsers);
}

void RoomServerCore::Frame(ClientId client, std::string_view bytes, double now) {
  auto& s = *state_;
  auto it = s.clients.find(client);
  if (it == s.clients.end()) return;
  auto fields = FrameFields::Read(bytes);
  // Calls branch off before decoding, which spares the most frequent message the work. The checks
  // made by Message and Dispatch are therefore repeated here.
  if (fields && fields->Type() == "rpc") {
    Client& c = it->second;
    if (!s.Admit(c, now)) return;
    if (!c.connected) return s.Reply(c, "error", error::kWrongState, "rpc");
    return s.OnRpc(c, *fields);
  }
  auto message = fields ? fields->Decode() : std::nullopt;
  if (!message) {
    s.CloseClient(it->second, now, cause::kNone);
    return;
  }
  // Message does the admitting; doing it here as well would charge the client twice.
  Message(client, *message, now);
}

void RoomServerCore::Message(ClientId client, const Json& message, double now) {
  auto& s = *state_;
  auto it = s.clients.find(client);
  if (it == s.clients.end()) return;
  Client& c = it->second;
  if (!message.is_object() || !GetString(message, "t")) {
    s.CloseClient(c, now, cause::kNone);
    return;
  }
  if (s.Admit(c, now)) s.Dispatch(c, message, now);
}

// For a connection that is already gone: no close order is queued, and the actor goes inactive as
// after any other loss.
void RoomServerCore::Close(ClientId client, double now) {
  auto& s = *state_;
  auto it = s.clients.find(client);
  if (it == s.clients.end()) return;
  s.Detach(it->second, false, now);
  s.clients.erase(it);
}

void RoomServerCore::Forgive(double gap) {
  if (gap <= 0) return;
  // Makes up for time in which clients could not be heard. The queued deadlines need no change,
  // since Tick works from `lastSeen`; the times of absent actors and empty rooms run on.
  for (auto& [id, client] : state_->clients) client.lastSeen += gap;
}

void RoomServerCore::Tick(double now) {
  auto& s = *state_;
  while (!s.deadlines.empty() && s.deadlines.top().at <= now) {
    // Copied and removed before it is handled, because the handling may push new deadlines. Those
    // already due are dealt with in the same loop.
    Deadline d = s.deadlines.top();
    s.deadlines.pop();
    switch (d.kind) {
      case Deadline::ClientIdle: {
        auto it = s.clients.find(d.id);
        if (it == s.clients.end()) break;
        // With a time-out of 10, a client opened at 0 that spoke at 7 comes up at 10 and is put
        // back for 17.
        double due = it->second.lastSeen + s.opt.idleTimeoutSeconds;
        // "More than" the time-out: a client exactly at it is still alive.
        if (now > due) {
          s.CloseClient(it->second, now, cause::kServerTimeout);
        } else {
          // The new time must lie after `now`. A client exactly at its limit would otherwise be
          // put back as due at once, and the loop would not end.
          s.deadlines.push(
              {std::max(due, std::nextafter(now, now + 1)), Deadline::ClientIdle, d.id, 0});
        }
        break;
      }
      case Deadline::ActorLife: {
        auto room = s.roomsByAge.find(d.id);
        if (room == s.roomsByAge.end()) break;
        auto actor = room->second->actors.find(d.actor);
        if (actor == room->second->actors.end() || !actor->second.inactive) break;
        // An actor may have come back and gone again. With a time of 60 and absences from 10 and
        // from 50, the entry at 70 sees only 20 seconds and is dropped; the one at 110 removes the
        // actor.
        if (now - actor->second.inactiveSince >= room->second->playerTtl)
          s.RemoveActor(*room->second, d.actor, now);
        break;
      }
      case Deadline::RoomLife: {
        auto room = s.roomsByAge.find(d.id);
        if (room == s.roomsByAge.end()) break;
        Room& r = *room->second;
        // Checked anew because somebody may have entered since, or the room may have emptied again
        // at a later time.
        if (r.actors.empty() && r.emptySince >= 0 && now - r.emptySince >= r.emptyTtl)
          s.DestroyRoom(r);
        break;
      }
    }
  }
}

std::vector<Outbound> RoomServerCore::TakeOutput() {
  std::vector<Outbound> out;
  // The swap hands over everything in the order it was queued and leaves an empty queue, so
  // nothing is given out twice.
  out.swap(state_->out);
  return out;
}

// Counts hidden and closed rooms too, and empty ones whose time has not run out.
std::size_t RoomServerCore::RoomCount(std::string_view version) const {
  return state_->CountRooms(std::string(version));
}

// Includes clients that were opened but have not yet sent "connect".
std::size_t RoomServerCore::ClientCount() const {
  return state_->clients.size();
}

}  // namespace server::rooms
