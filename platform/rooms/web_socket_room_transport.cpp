/*
 * Carries the room client's frames over a WebSocket, with the I/O on a thread of its own.
 * WebSocketRoomTransport keeps what outlives a connection (thread, pause and outage state, round
 * trip, count of unwritten frames) and makes a new Connection on each Open. The Connection hooks
 * into a WebSocketConnection, runs the heartbeat on a timer and posts what the sink should hear to
 * the main thread. Close lets go of the Connection while frames may still wait to be written;
 * Flush waits for those through the shared Pending.
 */
#include "platform/rooms/web_socket_room_transport.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/main_thread.h"
#include "engine/net/asio.h"
#include "platform/rooms/room_client.h"
#include "platform/web_socket_connection.h"
#include "server/rooms/room_codes.h"
#include "server/rooms/wire.h"

namespace platform {

namespace {
namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
namespace rooms = server::rooms;

// Frames handed to a connection and not yet written or dropped, for Flush().
struct Pending {
  std::atomic<int> count{0};
  std::mutex mutex;
  std::condition_variable drained;
  void Add() { ++count; }
  void Done() {
    if (--count <= 0) {
      // The lock closes the gap between Flush testing the count and going to sleep. Without it the
      // notification could fall in between, and Flush would sit out its whole time limit.
      std::lock_guard<std::mutex> lock(mutex);
      drained.notify_all();
    }
  }
};

// The room protocol's side of one connection: the heartbeat and liveness check, the round
// trip from the pongs, and the count of frames not yet written for Flush().
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(net::io_context& ioc, std::string host, std::uint16_t port, double timeScale,
             RoomTransportSink sink, std::atomic<int>& rtt, std::shared_ptr<Pending> pending)
      : ioc_(ioc),
        host_(std::move(host)),
        port_(port),
        timeScale_(timeScale),
        sink_(std::move(sink)),
        rtt_(rtt),
        pending_(std::move(pending)),
        start_(std::chrono::steady_clock::now()) {}

  // The hooks hold this side weakly, so a socket closed by the client finishes its close
  // without it.
  static std::shared_ptr<Connection> Make(net::io_context& ioc, std::string host,
                                          std::uint16_t port, double timeScale,
                                          RoomTransportSink sink, std::atomic<int>& rtt,
                                          std::shared_ptr<Pending> pending) {
    auto made = std::make_shared<Connection>(ioc, std::move(host), port, timeScale,
                                             std::move(sink), rtt, std::move(pending));
    // Not part of the constructor, because shared_from_this works only once a shared_ptr owns the
    // object.
    made->MakeSocket();
    return made;
  }

  void Start() { socket_->Start(); }

  void Send(std::string frame) {
    pending_->Add();
    socket_->Send(std::move(frame));
  }

  void Close() { socket_->Close(); }

  void SetPaused(bool paused, double keepAlive) {
    // The timer handler uses paused_ and keepAlive_ on the I/O thread, so the change is posted
    // there and needs no lock.
    net::post(socket_->executor(), [self = shared_from_this(), paused, keepAlive] {
      self->paused_ = paused;
      self->keepAlive_.SetPaused(paused, keepAlive, self->Now());
    });
  }

  // While out, frames wait on both sides and no heartbeat goes; the liveness check keeps
  // counting. A connection still up at the end passes what waited, in order.
  void SetOutage(bool out) { socket_->SetHeld(out); }

 private:
  void MakeSocket() {
    std::weak_ptr<Connection> weak = shared_from_this();
    WebSocketConnection::Hooks hooks;
    hooks.opened = [weak] {
      if (auto self = weak.lock()) self->OnOpen();
    };
    hooks.frame = [weak](std::string frame) {
      if (auto self = weak.lock()) self->Deliver(std::move(frame));
    };
    hooks.failed = [weak](WebSocketConnection::Failure failure) {
      if (auto self = weak.lock()) self->OnFailed(failure);
    };
    // Holds the count itself and not the Connection, which may be gone after Close while the
    // socket still writes; Flush needs those frames counted off too.
    hooks.dequeued = [pending = pending_] { pending->Done(); };
    socket_ = std::make_shared<WebSocketConnection>(
        ioc_, WebSocketConnection::Settings{host_, port_, "/v1/rooms", false, rooms::kMaxFrameBytes},
        std::move(hooks));
    timer_.emplace(socket_->executor());
  }

  // Seconds since the connection was made, times timeScale_. With a scale of 10 the 10 s silence
  // limit passes in one real second, and a real round trip of 20 ms is measured as 200.
  double Now() const {
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start_;
    return d.count() * timeScale_;
  }

  void OnOpen() {
    keepAlive_.Start(Now());
    Post(sink_.opened);
    Tick();
  }

  void OnFailed(WebSocketConnection::Failure failure) {
    int cause = rooms::cause::kSocketBroken;
    if (failure == WebSocketConnection::Failure::Connect) cause = rooms::cause::kConnectFailed;
    if (failure == WebSocketConnection::Failure::Broken && paused_)
      cause = rooms::cause::kClientTimeout;
    // Tested last so that it wins: Tick reports its own time-out as Broken, which on an awake
    // device would otherwise be kSocketBroken.
    if (timedOut_) cause = rooms::cause::kClientTimeout;
    timer_->cancel();
    auto sink = sink_.closed;
    if (sink) Post([sink, cause] { sink(cause); });
  }

  void Deliver(std::string frame) {
    // Any frame ends the silence, not just a pong; a pong is also passed on to the sink like the
    // rest.
    keepAlive_.Inbound(Now());
    if (auto m = rooms::DecodeFrame(frame); m && (*m)["t"] == "pong") {
      if (const auto* c = rooms::GetField(*m, "c"); c && c->is_number()) {
        keepAlive_.Pong(c->get<double>(), Now());
        rtt_ = keepAlive_.RoundTripMs();
      }
    }
    auto sink = sink_.frame;
    Post([sink, frame = std::move(frame)] { sink(frame); });
  }

  void Tick() {
    timer_->expires_after(std::chrono::milliseconds(50));
    // Fires once and is armed again by the Tick at its end. The weak pointer keeps a waiting timer
    // from holding the Connection alive.
    timer_->async_wait([weak = weak_from_this()](beast::error_code ec) {
      auto self = weak.lock();
      if (ec || !self || self->socket_->finished()) return;
      double now = self->Now();
      // Has to precede TimedOut. With the last frame at 19, the last check at 20 and this one at
      // 35, the 15 s gap moves the last frame to 34, so the silence counts as 1 s and not 16.
      self->keepAlive_.Checked(now);
      if (self->keepAlive_.TimedOut(now)) {
        self->timedOut_ = true;  // our own liveness check gave up, not the socket
        return self->socket_->Fail(WebSocketConnection::Failure::Broken);
      }
      // held() is asked first because PingDue marks the ping as sent; the other way round, an
      // outage would use up pings that never leave.
      if (!self->socket_->held() && self->keepAlive_.PingDue(now)) {
        // Counted as in Send, so that the Done from the dequeued hook has an Add to match.
        self->pending_->Add();
        self->socket_->Queue(rooms::EncodeFrame({{"t", "ping"}, {"c", now}}));
      }
      self->Tick();
    });
  }

  static void Post(std::function<void()> fn) {
    if (fn) engine::MainThread::Post(std::move(fn));
  }

  net::io_context& ioc_;
  std::string host_;
  std::uint16_t port_;
  double timeScale_;
  RoomTransportSink sink_;
  // Refers to the atomic in Impl, so the last round trip can still be read once the connection is
  // gone.
  std::atomic<int>& rtt_;
  std::shared_ptr<Pending> pending_;
  std::chrono::steady_clock::time_point start_;
  std::shared_ptr<WebSocketConnection> socket_;
  std::optional<net::steady_timer> timer_;
  KeepAlive keepAlive_;
  bool paused_ = false;
  bool timedOut_ = false;
};

}  // namespace

struct WebSocketRoomTransport::Impl {
  net::io_context ioc;
  // Keeps run() from returning while there is no connection, which would end the thread before the
  // first Open.
  net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
  std::thread thread;
  std::string host;
  std::uint16_t port = 0;
  double timeScale = 1;
  std::shared_ptr<Connection> connection;
  std::atomic<int> rtt{0};
  std::shared_ptr<Pending> pending = std::make_shared<Pending>();
  bool paused = false;
  double keepAlive = 30;
  bool outage = false;
};

WebSocketRoomTransport::WebSocketRoomTransport(std::string host, std::uint16_t port,
                                               double timeScale)
    : impl_(std::make_shared<Impl>()) {
  impl_->host = std::move(host);
  impl_->port = port;
  // A scale of zero or less would stop or reverse the connection's clock, and the silence limit
  // would never be reached.
  impl_->timeScale = timeScale > 0 ? timeScale : 1;
  impl_->thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

WebSocketRoomTransport::~WebSocketRoomTransport() {
  // The order matters. Flush needs the I/O thread still running to write the last frames, stop
  // then ends run() even with handlers left, and join must finish before Impl goes, since the
  // thread uses a raw pointer to it.
  Close();
  Flush();
  impl_->work.reset();
  impl_->ioc.stop();
  impl_->thread.join();
}

void WebSocketRoomTransport::Open(RoomTransportSink sink) {
  Close();
  impl_->connection = Connection::Make(impl_->ioc, impl_->host, impl_->port, impl_->timeScale,
                                       std::move(sink), impl_->rtt, impl_->pending);
  // Pause and outage are handed over before Start, so a connection opened in the middle of either
  // begins in that state.
  impl_->connection->SetPaused(impl_->paused, impl_->keepAlive);
  if (impl_->outage) impl_->connection->SetOutage(true);
  impl_->connection->Start();
}

void WebSocketRoomTransport::Send(std::string frame) {
  // Without a connection the frame is dropped, not kept for the next Open.
  if (impl_->connection) impl_->connection->Send(std::move(frame));
}

void WebSocketRoomTransport::Close() {
  if (!impl_->connection) return;
  impl_->connection->Close();
  impl_->connection.reset();
}

void WebSocketRoomTransport::Flush() {
  Pending& pending = *impl_->pending;
  std::unique_lock<std::mutex> lock(pending.mutex);
  // Waits at most 250 ms of real time, whatever the time scale, and returns without saying whether
  // frames are left.
  pending.drained.wait_for(lock, std::chrono::milliseconds(250),
                           [&pending] { return pending.count.load() <= 0; });
}

void WebSocketRoomTransport::SetPaused(bool paused, double keepAliveSeconds) {
  impl_->paused = paused;
  impl_->keepAlive = keepAliveSeconds;
  if (impl_->connection) impl_->connection->SetPaused(paused, keepAliveSeconds);
}

void WebSocketRoomTransport::SetOutage(bool out) {
  impl_->outage = out;
  if (impl_->connection) impl_->connection->SetOutage(out);
}

int WebSocketRoomTransport::RoundTripMs() const {
  return impl_->rtt.load();
}

std::unique_ptr<RoomClient> MakeWebSocketRoomClient(std::string host, std::uint16_t port,
                                                    double timeScale) {
  return std::make_unique<RoomClient>(
      std::make_unique<WebSocketRoomTransport>(std::move(host), port, timeScale));
}

}  // namespace platform
