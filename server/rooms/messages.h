#pragma once
// The room messages both sides build and read, in one place: the server core builds what it
// sends and the client library reads it with the parser beside each builder, and the same for
// the client's requests. Parsers never throw: a missing or mistyped field takes its default.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/rooms/wire.h"

namespace server::rooms::msg {

// One actor as the members see it.
struct PlayerRecord {
  int actor = -1;
  std::string nick;
  std::string userId;
  bool inactive = false;
  Json props = Json::object();
  bool operator==(const PlayerRecord&) const = default;
};
Json ToJson(const PlayerRecord& p);
PlayerRecord ParsePlayer(const Json& j);

// A room's settings and properties, as in a create request and a join answer.
struct RoomRecord {
  std::string name;
  bool open = true;
  bool visible = true;
  int maxPlayers = 4;
  Json props = Json::object();
  std::vector<std::string> lobbyKeys;
  std::int64_t playerTtlMs = 60000;
  std::int64_t emptyTtlMs = 30000;
  bool cleanup = true;
  bool operator==(const RoomRecord&) const = default;
};
// The room as a join answer carries it ("n" included) or as create options (without).
Json ToJson(const RoomRecord& r, bool withName = true);
RoomRecord ParseRoom(const Json& j);

// "joined": now in the room.
struct Joined {
  RoomRecord room;
  int actor = 0;
  std::string token;
  std::vector<PlayerRecord> players;
  int master = 0;
  bool rejoin = false;
  std::uint64_t seq = 0;
  bool operator==(const Joined&) const = default;
};
Json Build(const Joined& m);
std::optional<Joined> ParseJoined(const Json& j);

// "rpc" as relayed: stamped with the sender and whether it was master.
struct RelayedCall {
  int view = 0;
  std::string method;
  Json args = Json::array();
  int sender = 0;
  bool senderWasMaster = false;
  bool operator==(const RelayedCall&) const = default;
};
Json Build(const RelayedCall& m);
RelayedCall ParseRelayedCall(const Json& j);

// "event" as relayed, or replayed from the room cache.
struct RelayedEvent {
  int code = 0;
  Json data;
  int sender = 0;
  bool cached = false;
  bool operator==(const RelayedEvent&) const = default;
};
Json Build(const RelayedEvent& m);
RelayedEvent ParseRelayedEvent(const Json& j);

// Requests of the client.
Json CreateRequest(const std::string& name, const RoomRecord& options, const Json& playerProps);
Json CallRequest(int view, const std::string& method, int target, const Json& args);
Json EventRequest(int code, const Json& data, int receivers, bool cache);

}  // namespace server::rooms::msg
