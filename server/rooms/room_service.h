#pragma once
// The room core behind varnel-server's WebSocket endpoint "/v1/rooms". One lock around the
// core keeps the room order; frames are queued to the sessions under it, so they leave in that
// order, and each session writes them on its own.
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "server/http/web_socket.h"
#include "server/rooms/room_core.h"

namespace server {
class Services;
}

namespace server::rooms {

class RoomService : public http::WebSocketEndpoint {
 public:
  RoomService(CoreOptions options, std::function<double()> clock);

  void OnOpen(std::uint64_t linkId, std::shared_ptr<http::WebSocketLink> link) override;
  void OnMessage(std::uint64_t linkId, std::string_view frame) override;
  void OnClose(std::uint64_t linkId) override;
  void Tick();

 private:
  void FlushLocked();

  std::mutex mutex_;
  RoomServerCore core_;
  std::function<double()> clock_;
  double lastTick_ = -1;
  // Weak: a session lives as long as its connection, never longer because of us.
  std::map<std::uint64_t, std::weak_ptr<http::WebSocketLink>> links_;
};

constexpr const char* kRoomsPath = "/v1/rooms";

// Registers the room service with the server: the endpoint and its ticker.
void Install(Services& services, CoreOptions options = {});

}  // namespace server::rooms
