/*
 * Translates room messages between structs and maps with short keys, pairing the builders of join
 * answers, calls and events with parsers that read the same keys. Both halves of a pair must
 * change together, since a renamed key would quietly read back as its default. Player and room
 * records are nested inside the join answer, and room settings also travel in create requests. A
 * key's meaning depends on the message: "a" is an actor number in a join answer but the argument
 * list in a call.
 */
#include "server/rooms/messages.h"

namespace server::rooms::msg {

namespace {

// The range is checked before the cast, because 2^32 + 5 cut down to 32 bits would come out as 5
// and pass for a real number.
int IntOf(const Json& j, std::string_view key, int fallback) {
  auto v = GetInt(j, key);
  // Numbers on this wire are 32-bit; a wider one is as good as absent.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return fallback;
  return static_cast<int>(*v);
}

// A list, a text or null gives an empty map too, so callers can look up keys in the result without
// checking its type.
Json ObjectOf(const Json& j, std::string_view key) {
  const Json* v = GetField(j, key);
  return v && v->is_object() ? *v : Json::object();
}

}  // namespace

Json ToJson(const PlayerRecord& p) {
  return {{"a", p.actor}, {"n", p.nick}, {"u", p.userId}, {"i", p.inactive}, {"p", p.props}};
}

PlayerRecord ParsePlayer(const Json& j) {
  PlayerRecord p;
  // -1 keeps a record without a usable number apart from real actors, which the server counts from
  // 1.
  p.actor = IntOf(j, "a", -1);
  p.nick = GetString(j, "n").value_or("");
  p.userId = GetString(j, "u").value_or("");
  p.inactive = GetBool(j, "i").value_or(false);
  p.props = ObjectOf(j, "p");
  return p;
}

Json ToJson(const RoomRecord& r, bool withName) {
  Json out = {{"open", r.open},       {"vis", r.visible},  {"max", r.maxPlayers},
              {"p", r.props},         {"l", r.lobbyKeys},  {"pttl", r.playerTtlMs},
              {"ettl", r.emptyTtlMs}, {"clean", r.cleanup}};
  // Create options go without the name because CreateRequest puts it beside them, under "r".
  if (withName) out["n"] = r.name;
  return out;
}

RoomRecord ParseRoom(const Json& j) {
  RoomRecord r;
  r.name = GetString(j, "n").value_or("");
  r.open = GetBool(j, "open").value_or(true);
  r.visible = GetBool(j, "vis").value_or(true);
  r.maxPlayers = IntOf(j, "max", 4);
  r.props = ObjectOf(j, "p");
  // Entries that are not text are dropped one by one; the others keep their order.
  if (const Json* l = GetField(j, "l"); l && l->is_array())
    for (auto& key : *l)
      if (key.is_string()) r.lobbyKeys.push_back(key);
  r.playerTtlMs = GetInt(j, "pttl").value_or(60000);
  r.emptyTtlMs = GetInt(j, "ettl").value_or(30000);
  r.cleanup = GetBool(j, "clean").value_or(true);
  return r;
}

Json Build(const Joined& m) {
  Json players = Json::array();
  for (const PlayerRecord& p : m.players) players.push_back(ToJson(p));
  return {{"t", "joined"},      {"room", ToJson(m.room)}, {"a", m.actor},   {"tok", m.token},
          {"players", players}, {"m", m.master},          {"rj", m.rejoin}, {"q", m.seq}};
}

std::optional<Joined> ParseJoined(const Json& j) {
  const Json* room = GetField(j, "room");
  // The room is the one part a join answer cannot do without. The message type is not checked
  // here, so the caller must have picked this parser by "t".
  if (!room || !room->is_object()) return std::nullopt;
  Joined m;
  m.room = ParseRoom(*room);
  m.actor = IntOf(j, "a", 0);
  m.token = GetString(j, "tok").value_or("");
  if (const Json* ps = GetField(j, "players"); ps && ps->is_array())
    for (auto& p : *ps) m.players.push_back(ParsePlayer(p));
  m.master = IntOf(j, "m", 0);
  m.rejoin = GetBool(j, "rj").value_or(false);
  m.seq = static_cast<std::uint64_t>(GetInt(j, "q").value_or(0));
  return m;
}

Json Build(const RelayedCall& m) {
  return {{"t", "rpc"},  {"v", m.view},   {"m", m.method},
          {"a", m.args}, {"s", m.sender}, {"sm", m.senderWasMaster}};
}

RelayedCall ParseRelayedCall(const Json& j) {
  RelayedCall m;
  m.view = IntOf(j, "v", 0);
  m.method = GetString(j, "m").value_or("");
  if (const Json* a = GetField(j, "a"); a && a->is_array()) m.args = *a;
  m.sender = IntOf(j, "s", 0);
  m.senderWasMaster = GetBool(j, "sm").value_or(false);
  return m;
}

Json Build(const RelayedEvent& m) {
  Json out = {{"t", "event"}, {"c", m.code}, {"d", m.data}, {"s", m.sender}};
  // Left out when false, which the parser reads back as false.
  if (m.cached) out["cached"] = true;
  return out;
}

RelayedEvent ParseRelayedEvent(const Json& j) {
  RelayedEvent m;
  m.code = IntOf(j, "c", 0);
  if (const Json* d = GetField(j, "d")) m.data = *d;
  m.sender = IntOf(j, "s", 0);
  m.cached = GetBool(j, "cached").value_or(false);
  return m;
}

Json CreateRequest(const std::string& name, const RoomRecord& options, const Json& playerProps) {
  return {{"t", "create"}, {"r", name}, {"o", ToJson(options, false)}, {"pp", playerProps}};
}

// Arguments that are not a list, such as a bare 5, are replaced by an empty list, not wrapped in
// one.
Json CallRequest(int view, const std::string& method, int target, const Json& args) {
  return {{"t", "rpc"},
          {"v", view},
          {"m", method},
          {"tgt", target},
          {"a", args.is_array() ? args : Json::array()}};
}

Json EventRequest(int code, const Json& data, int receivers, bool cache) {
  return {{"t", "event"}, {"c", code}, {"d", data}, {"rcv", receivers}, {"cache", cache}};
}

}  // namespace server::rooms::msg
