#pragma once
// The push relay behind varnel-server's WebSocket endpoint "/v1/push". One lock around the
// core; frames are queued to the sessions under it, so each link gets them in the core's order.
// A hello's session check may ask the backend's store, so it runs on the server's workers, never
// on an I/O thread; the link's later frames wait for its answer and then follow in order.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/http/web_socket.h"
#include "server/push/push_relay_core.h"

namespace server {
class Services;
}

namespace server::backend {
class BackendService;
}

namespace server::push {

// Runs a job on the server's workers.
using RunOnWorkers = std::function<void(std::function<void()> job)>;

class PushService : public http::WebSocketEndpoint,
                    public std::enable_shared_from_this<PushService> {
 public:
  // Frames a link may send while its hello is checked; a client waits for "subscribed", so
  // more is a misbehaving one, and it is closed.
  static constexpr std::size_t kMaxFramesWhileChecking = 64;

  PushService(RelayOptions options, Authenticator authenticate, std::function<double()> clock,
              RunOnWorkers runOnWorkers);

  void OnOpen(std::uint64_t linkId, std::shared_ptr<http::WebSocketLink> link) override;
  void OnMessage(std::uint64_t linkId, std::string_view frame) override;
  void OnClose(std::uint64_t linkId) override;
  void Tick();

 private:
  struct Check {
    std::uint64_t link = 0;
    std::string hello;
    std::string ticket;
  };
  // Hands the frames to the core in order up to a hello with a ticket, which is returned to be
  // checked while the rest wait. A link already waiting for a check only queues them.
  std::optional<Check> DeliverLocked(std::uint64_t linkId, std::deque<std::string> frames);
  void StartCheck(Check check);
  void FlushLocked();

  std::mutex mutex_;
  PushRelayCore core_;
  Authenticator authenticate_;
  std::function<double()> clock_;
  RunOnWorkers runOnWorkers_;
  double lastExpiry_ = 0;
  std::map<std::uint64_t, std::weak_ptr<http::WebSocketLink>> links_;
  std::map<std::uint64_t, std::deque<std::string>> checking_;  // frames behind a hello's check
};

// The relay's session check: the live sessions of the backend service.
Authenticator BackendSessions(std::shared_ptr<backend::BackendService> service);

constexpr const char* kPushPath = "/v1/push";

// Registers the relay with the server: the endpoint and its ticker. `authenticate` resolves a
// backend session ticket (the backend module's sessions), on the server's workers.
void Install(Services& services, Authenticator authenticate, RelayOptions options = {});

}  // namespace server::push
