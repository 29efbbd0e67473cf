#pragma once
// The room service without sockets. It is driven by connection events, frames and a clock, and
// answers with frames for its clients, in order. Every observable event of a room (a relayed
// call or event, a property change, a join, a leave, a master switch) takes the room's next
// sequence number and reaches every recipient in that order. Not thread-safe: the transport
// serialises calls.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/rooms/room_codes.h"
#include "server/rooms/wire.h"

namespace server::rooms {

using ClientId = std::uint64_t;

struct CoreOptions {
  double idleTimeoutSeconds = 10;   // no frame for this long drops the client
  double ratePerSecond = 200;       // sustained frames per second per client
  double rateBurst = 400;           // frames a client may send at once
  std::size_t maxClients = 100000;  // beyond this a connection is refused with cause 14
  int maxActorsPerRoom = 4;
  std::size_t maxPropertyBytes = 16 * 1024;  // one encoded property value
  std::size_t maxRoomNameLength = 64;
  std::size_t maxCachedEventsPerActor = 256;
  double maxTtlSeconds = 24 * 3600;  // longer player or empty-room lives are cut to this
  // Totals of a room's and of one player's properties, encoded. With four players the biggest
  // "joined" frame then stays below the 64 KiB a client reads.
  std::size_t maxRoomPropertiesBytes = 24 * 1024;
  std::size_t maxPlayerPropertiesBytes = 6 * 1024;
  int roomsPerMinute = 30;            // rooms one connection may create per minute
  std::size_t roomsPerAddress = 256;  // rooms alive that were created from one remote address
};

// One frame for one client, or the order to close that client's connection.
struct Outbound {
  ClientId client = 0;
  std::shared_ptr<const std::string> frame;  // null for a close
  bool close = false;
};

class RoomServerCore {
 public:
  explicit RoomServerCore(CoreOptions options = {});
  ~RoomServerCore();
  RoomServerCore(const RoomServerCore&) = delete;
  RoomServerCore& operator=(const RoomServerCore&) = delete;

  // A connection opened. Ids are the transport's and never reused while open. `address` is
  // the peer's, for the per-address room cap (empty for the in-process path).
  void Open(ClientId client, double now, std::string_view address = {});
  // One frame from a client. A frame that does not decode closes that client only.
  void Frame(ClientId client, std::string_view bytes, double now);
  // One decoded message (the in-process path and the tests).
  void Message(ClientId client, const Json& message, double now);
  // The connection is gone; an actor in a room becomes inactive.
  void Close(ClientId client, double now);
  // Idle drops, player and empty-room lives. Costs only what is due: deadlines wait in a
  // queue, so thousands of quiet rooms cost nothing per tick.
  void Tick(double now);
  // The server itself did not run for `gap` seconds (a starved or suspended process): frames
  // that arrived meanwhile still wait to be read, so that time counts as no client's silence.
  void Forgive(double gap);

  // The frames and closes produced since the last call, in order.
  std::vector<Outbound> TakeOutput();

  std::size_t RoomCount(std::string_view version) const;
  std::size_t ClientCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace server::rooms
