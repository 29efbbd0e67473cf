#pragma once
// WebSocket endpoints of varnel-server, free of Beast so that services can implement them
// without the transport. The listener owns the sessions; an endpoint sees numbered links.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace server::http {

// One accepted WebSocket connection. Thread-safe: Send and Close may be called from any thread.
class WebSocketLink {
 public:
  virtual ~WebSocketLink() = default;
  // Queues one binary frame; frames go out in call order, those queued while a send is on its
  // way together in the next send.
  virtual void Send(std::shared_ptr<const std::string> frame) = 0;
  // Sends the frames queued so far, then closes the connection.
  virtual void Close() = 0;
  virtual const std::string& RemoteAddress() const = 0;
};

// A service reachable by WebSocket at one path. Calls for one link never overlap and arrive in
// order (open, messages, close); calls for different links may run on different threads.
class WebSocketEndpoint {
 public:
  virtual ~WebSocketEndpoint() = default;
  virtual void OnOpen(std::uint64_t linkId, std::shared_ptr<WebSocketLink> link) = 0;
  // One whole binary or text frame, at most the listener's frame cap.
  virtual void OnMessage(std::uint64_t linkId, std::string_view frame) = 0;
  // The connection is gone (either side closed it, it broke, or a frame was too big).
  virtual void OnClose(std::uint64_t linkId) = 0;
};

}  // namespace server::http
