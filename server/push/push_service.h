#pragma once
// The push relay behind varnel-server's WebSocket endpoint "/v1/push". One lock around the
// core; frames are queued to the sessions under it, so each link gets them in the core's order.
#include <map>
#include <memory>
#include <mutex>

#include "server/http/web_socket.h"
#include "server/push/push_relay_core.h"

namespace server {
class Services;
}

namespace server::backend {
class BackendService;
}

namespace server::push {

class PushService : public http::WebSocketEndpoint {
 public:
  PushService(RelayOptions options, Authenticator authenticate, std::function<double()> clock);

  void OnOpen(std::uint64_t linkId, std::shared_ptr<http::WebSocketLink> link) override;
  void OnMessage(std::uint64_t linkId, std::string_view frame) override;
  void OnClose(std::uint64_t linkId) override;
  void Tick();

 private:
  void FlushLocked();

  std::mutex mutex_;
  PushRelayCore core_;
  std::function<double()> clock_;
  double lastExpiry_ = 0;
  std::map<std::uint64_t, std::weak_ptr<http::WebSocketLink>> links_;
};

// The relay's session check: the live sessions of the backend service.
Authenticator BackendSessions(std::shared_ptr<backend::BackendService> service);

constexpr const char* kPushPath = "/v1/push";

// Registers the relay with the server: the endpoint and its ticker. `authenticate` resolves a
// backend session ticket (the backend module's sessions).
void Install(Services& services, Authenticator authenticate, RelayOptions options = {});

}  // namespace server::push
