#pragma once
// A connection to varnel-server's push relay ("/v1/push") over a real socket, with its own I/O
// thread. While a connection is wanted the headless clock is paced to real time, since the
// notifications it waits for come in real time.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/push/push_link.h"

namespace platform {

class SocketPushLink : public PushLink {
 public:
  SocketPushLink(std::string host, std::uint16_t port);
  ~SocketPushLink() override;

  void Open(PushLinkSink sink) override;
  void Send(std::string frame) override;
  void Close() override;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
  bool pacing_ = false;
};

class RelayPushClient;
// A push client over a socket to the relay at host:port.
std::unique_ptr<RelayPushClient> MakeSocketPushClient(std::string host, std::uint16_t port);

}  // namespace platform
