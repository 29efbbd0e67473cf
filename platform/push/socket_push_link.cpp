/*
 * Runs one WebSocket connection at a time on an I/O thread that lives as long as the link, and
 * passes its events to the main thread. Open replaces any earlier connection and wraps each sink
 * function in a posted call. Send drops its text when no connection is held.
 */
#include "platform/push/socket_push_link.h"

#include <thread>

#include "engine/app/headless_host.h"
#include "engine/core/main_thread.h"
#include "engine/net/asio.h"
#include "platform/push/relay_push_client.h"
#include "platform/web_socket_connection.h"

namespace platform {

namespace {
namespace net = boost::asio;

constexpr const char* kPushPath = "/v1/push";
constexpr std::size_t kMaxFrameBytes = 64 * 1024;

void Post(std::function<void()> fn) {
  if (fn) engine::MainThread::Post(std::move(fn));
}

}  // namespace

struct SocketPushLink::Impl {
  net::io_context ioc;
  // Without pending work run() would return at once and the thread would end before the first
  // Open; the guard holds it until the destructor.
  net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
  std::thread thread;
  std::string host;
  std::uint16_t port = 0;
  std::shared_ptr<WebSocketConnection> connection;
};

SocketPushLink::SocketPushLink(std::string host, std::uint16_t port)
    : impl_(std::make_shared<Impl>()) {
  impl_->host = std::move(host);
  impl_->port = port;
  impl_->thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

SocketPushLink::~SocketPushLink() {
  Close();
  impl_->work.reset();
  impl_->ioc.stop();
  // The thread holds a raw pointer to Impl, so it must end before impl_ is released; stop() makes
  // run() return even with handlers still queued.
  impl_->thread.join();
}

void SocketPushLink::Open(PushLinkSink sink) {
  Close();
  if (!pacing_) {
    engine::RealtimePacing::Acquire();
    pacing_ = true;
  }
  // Notifications are JSON text; the sink hears of them on the main thread.
  WebSocketConnection::Hooks hooks;
  hooks.opened = [opened = sink.opened] { Post(opened); };
  hooks.frame = [frame = sink.frame](std::string text) {
    if (frame) Post([frame, text = std::move(text)] { frame(text); });
  };
  hooks.failed = [closed = sink.closed](WebSocketConnection::Failure) { Post(closed); };
  impl_->connection = std::make_shared<WebSocketConnection>(
      impl_->ioc,
      WebSocketConnection::Settings{impl_->host, impl_->port, kPushPath, true, kMaxFrameBytes},
      std::move(hooks));
  impl_->connection->Start();
}

void SocketPushLink::Send(std::string frame) {
  if (impl_->connection) impl_->connection->Send(std::move(frame));
}

void SocketPushLink::Close() {
  // The flag pairs each Release with one Acquire, so closing twice releases once.
  if (pacing_) {
    engine::RealtimePacing::Release();
    pacing_ = false;
  }
  if (!impl_->connection) return;
  impl_->connection->Close();
  impl_->connection.reset();
}

std::unique_ptr<RelayPushClient> MakeSocketPushClient(std::string host, std::uint16_t port) {
  return std::make_unique<RelayPushClient>(std::make_unique<SocketPushLink>(std::move(host), port));
}

}  // namespace platform
