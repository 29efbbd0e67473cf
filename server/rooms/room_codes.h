#pragma once
// Error codes and disconnect causes of the room service, as clients see them.

namespace server::rooms {

namespace error {
constexpr int kOk = 0;
constexpr int kInvalidArgument = -2;  // a malformed or oversized operation
constexpr int kWrongState = -3;       // not allowed in the client's current state
constexpr int kTooLarge = -4;      // the room's or the player's properties would pass their total
constexpr int kLimitReached = -5;  // create: too many rooms from this connection or address
constexpr int kNameInUse = 32766;  // create: a room with that name exists
constexpr int kRoomFull = 32765;
constexpr int kRoomClosed = 32764;
constexpr int kNoRandomMatch = 32760;
constexpr int kNoSuchRoom = 32758;
constexpr int kActorNotFound = 32748;  // rejoin: no inactive actor with that token
}  // namespace error

namespace cause {
constexpr int kNone = 0;
constexpr int kConnectFailed = 1;  // the server could not be reached
constexpr int kSocketBroken = 2;   // the connection broke or the server closed it
constexpr int kServerTimeout = 7;  // the server dropped this client for silence
constexpr int kClientTimeout = 8;  // the client's own liveness check failed
constexpr int kMaxUsers = 14;      // the server is full
constexpr int kByClient = 17;      // this device's own disconnect
}  // namespace cause

}  // namespace server::rooms
