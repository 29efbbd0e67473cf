#pragma once
// The room transport over a real socket: a WebSocket to varnel-server's "/v1/rooms", with its
// own I/O thread for the reads, writes, heartbeats and the liveness check.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rooms/room_transport.h"

namespace platform {

class WebSocketRoomTransport : public RoomTransport {
 public:
  // `timeScale`: heartbeats and time-outs run this many times faster than real time, as the
  // server's do under the same option.
  WebSocketRoomTransport(std::string host, std::uint16_t port, double timeScale = 1.0);
  ~WebSocketRoomTransport() override;

  void Open(RoomTransportSink sink) override;
  void Send(std::string frame) override;
  void Close() override;
  void Flush() override;
  void SetPaused(bool paused, double keepAliveSeconds) override;
  void SetOutage(bool out) override;
  int RoundTripMs() const override;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// A room client over a WebSocket to host:port.
std::unique_ptr<class RoomClient> MakeWebSocketRoomClient(std::string host, std::uint16_t port,
                                                          double timeScale = 1.0);

}  // namespace platform
