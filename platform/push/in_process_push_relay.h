#pragma once
// The push relay's own core in the test process, without sockets: links made here reach it
// directly and hear its frames on the next frame, on the virtual clock. Several push clients in
// one process (a device and a peer in a test) exchange notifications through one relay.
#include <memory>

#include "platform/push/push_link.h"
#include "server/push/push_relay_core.h"

namespace server::backend {
class BackendService;
}

namespace platform {

// The relay's session check over a backend service (the in-process backend's), as the server
// wires it to its backend module.
server::push::Authenticator SessionsOf(server::backend::BackendService& service);

class InProcessPushRelay {
 public:
  // The relay's time is the engine's unscaled time.
  explicit InProcessPushRelay(server::push::Authenticator authenticate,
                              server::push::RelayOptions options = {});
  ~InProcessPushRelay();

  // A new connection to this relay. It may outlive the relay; it is then simply closed.
  std::unique_ptr<PushLink> NewLink();

  // Drops what waited past its time to live (the server's ticker does this once a second).
  void Tick();
  std::size_t PendingCount() const;

  // Cuts every open connection, as a lost network would; the clients hear `closed`.
  void DropAllLinks();

  struct Shared;  // what the relay and its links share

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
