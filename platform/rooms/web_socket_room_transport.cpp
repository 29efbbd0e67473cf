#include "platform/rooms/web_socket_room_transport.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/main_thread.h"
#include "engine/net/asio.h"
#include "platform/rooms/room_client.h"
#include "server/rooms/room_codes.h"
#include "server/rooms/wire.h"

namespace platform {

namespace {
namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
namespace rooms = server::rooms;

// One connection attempt and its life. Lives on the I/O thread; its handlers keep it alive.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(net::io_context& ioc, std::string host, std::uint16_t port, double timeScale,
             RoomTransportSink sink, std::atomic<int>& rtt, std::atomic<int>& pending,
             std::condition_variable& drained, std::mutex& drainMutex)
      : resolver_(net::make_strand(ioc)),
        ws_(resolver_.get_executor()),
        timer_(resolver_.get_executor()),
        host_(std::move(host)),
        port_(port),
        timeScale_(timeScale),
        sink_(std::move(sink)),
        rtt_(rtt),
        pending_(pending),
        drained_(drained),
        drainMutex_(drainMutex),
        start_(std::chrono::steady_clock::now()) {}

  void Start() {
    if (done_) return;
    resolver_.async_resolve(
        host_, std::to_string(port_),
        [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
          if (ec) return self->Fail(rooms::cause::kConnectFailed);
          if (self->done_) return;
          self->Connect(results);
        });
  }

  void Send(std::string frame) {
    ++pending_;
    net::post(ws_.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
      if (self->done_) return self->Written();
      self->queue_.push_back(std::move(frame));
      if (!self->writing_ && self->open_) self->WriteNext();
    });
  }

  void Close() {
    net::post(ws_.get_executor(), [self = shared_from_this()] {
      self->byClient_ = true;
      if (!self->open_) return self->Shutdown();
      if (!self->writing_) self->DoClose();
    });
  }

  void SetPaused(bool paused, double keepAlive) {
    net::post(ws_.get_executor(), [self = shared_from_this(), paused, keepAlive] {
      self->paused_ = paused;
      self->keepAlive_.SetPaused(paused, keepAlive, self->Now());
    });
  }

  // While out, frames wait on both sides and no heartbeat goes; the liveness check keeps
  // counting. A connection still up at the end passes what waited, in order.
  void SetOutage(bool out) {
    net::post(ws_.get_executor(), [self = shared_from_this(), out] {
      if (self->outage_ == out) return;
      self->outage_ = out;
      if (out) {
        if (!self->open_ && !self->done_) self->Fail(rooms::cause::kConnectFailed);
        return;
      }
      if (self->done_) return;
      if (self->brokenInOutage_) return self->Fail(rooms::cause::kSocketBroken);
      auto held = std::move(self->heldIn_);
      self->heldIn_.clear();
      if (!held.empty()) self->keepAlive_.Inbound(self->Now());
      for (auto& frame : held) self->Deliver(std::move(frame));
      if (!self->writing_ && self->open_) self->WriteNext();
    });
  }

 private:
  double Now() const {
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start_;
    return d.count() * timeScale_;
  }

  void Connect(const tcp::resolver::results_type& results) {
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(5));
    beast::get_lowest_layer(ws_).async_connect(results, [self = shared_from_this()](
                                                            beast::error_code ec, tcp::endpoint) {
      if (ec) return self->Fail(rooms::cause::kConnectFailed);
      beast::get_lowest_layer(self->ws_).expires_never();
      engine::net::SetNoDelay(beast::get_lowest_layer(self->ws_).socket());
      self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
      self->ws_.read_message_max(rooms::kMaxFrameBytes);
      self->ws_.binary(true);
      std::string host = self->host_ + ":" + std::to_string(self->port_);
      self->ws_.async_handshake(host, "/v1/rooms", [self](beast::error_code ec2) {
        if (ec2) return self->Fail(rooms::cause::kConnectFailed);
        self->OnOpen();
      });
    });
  }

  void OnOpen() {
    if (byClient_) return DoClose();
    if (outage_) return Fail(rooms::cause::kConnectFailed);
    open_ = true;
    keepAlive_.Start(Now());
    Post(sink_.opened);
    Read();
    Tick();
    if (!queue_.empty()) WriteNext();
  }

  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      // In an outage the server's close could not reach us: our liveness check tells of it.
      if (ec && self->outage_) {
        self->brokenInOutage_ = true;
        return;
      }
      if (ec)
        return self->Fail(self->paused_ ? rooms::cause::kClientTimeout
                                        : rooms::cause::kSocketBroken);
      auto data = self->buffer_.data();
      std::string frame(static_cast<const char*>(data.data()), data.size());
      self->buffer_.consume(self->buffer_.size());
      if (self->outage_) {
        self->heldIn_.push_back(std::move(frame));
      } else {
        self->keepAlive_.Inbound(self->Now());
        self->Deliver(std::move(frame));
      }
      self->Read();
    });
  }

  void Deliver(std::string frame) {
    if (auto m = rooms::DecodeFrame(frame); m && (*m)["t"] == "pong") {
      if (const auto* c = rooms::GetField(*m, "c"); c && c->is_number()) {
        keepAlive_.Pong(c->get<double>(), Now());
        rtt_ = keepAlive_.RoundTripMs();
      }
    }
    auto sink = sink_.frame;
    if (!byClient_) Post([sink, frame = std::move(frame)] { sink(frame); });
  }

  void Tick() {
    timer_.expires_after(std::chrono::milliseconds(50));
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec || self->done_) return;
      double now = self->Now();
      self->keepAlive_.Checked(now);
      if (self->keepAlive_.TimedOut(now)) return self->Fail(rooms::cause::kClientTimeout);
      if (!self->outage_ && self->keepAlive_.PingDue(now)) {
        self->queue_.push_back(rooms::EncodeFrame({{"t", "ping"}, {"c", now}}));
        ++self->pending_;
        if (!self->writing_) self->WriteNext();
      }
      self->Tick();
    });
  }

  void WriteNext() {
    if (outage_ && !done_ && !byClient_) {
      writing_ = false;  // the frames wait for the network
      return;
    }
    if (queue_.empty() || done_) {
      writing_ = false;
      if (byClient_ && !done_) DoClose();
      return;
    }
    writing_ = true;
    ws_.async_write(net::buffer(queue_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      // Shutdown leaves the frame in flight for this handler to remove.
                      if (!self->queue_.empty()) {
                        self->queue_.pop_front();
                        self->Written();
                      }
                      if (ec) {
                        self->writing_ = false;
                        return;  // the read side reports it
                      }
                      self->WriteNext();
                    });
  }

  void Written() {
    if (--pending_ <= 0) {
      std::lock_guard<std::mutex> lock(drainMutex_);
      drained_.notify_all();
    }
  }

  void DoClose() {
    if (closing_) return;
    closing_ = true;
    ws_.async_close(websocket::close_code::normal,
                    [self = shared_from_this()](beast::error_code) { self->Shutdown(); });
  }

  void Shutdown() {
    if (done_) return;
    done_ = true;
    beast::error_code ec;
    timer_.cancel();
    resolver_.cancel();
    beast::get_lowest_layer(ws_).socket().close(ec);
    // A write still in flight owns the front frame's bytes until its handler runs.
    const std::size_t inFlight = writing_ ? 1 : 0;
    while (queue_.size() > inFlight) queue_.pop_back(), Written();
  }

  void Fail(int cause) {
    if (done_) return;
    bool report = !byClient_;
    Shutdown();
    if (!report) return;
    auto sink = sink_.closed;
    Post([sink, cause] { sink(cause); });
  }

  static void Post(std::function<void()> fn) {
    if (fn) engine::MainThread::Post(std::move(fn));
  }

  tcp::resolver resolver_;
  websocket::stream<beast::tcp_stream> ws_;
  net::steady_timer timer_;
  beast::flat_buffer buffer_;
  std::string host_;
  std::uint16_t port_;
  double timeScale_;
  RoomTransportSink sink_;
  std::atomic<int>& rtt_;
  std::atomic<int>& pending_;
  std::condition_variable& drained_;
  std::mutex& drainMutex_;
  std::chrono::steady_clock::time_point start_;
  KeepAlive keepAlive_;
  std::deque<std::string> queue_;
  std::deque<std::string> heldIn_;  // arrived during an outage
  bool outage_ = false;
  bool brokenInOutage_ = false;
  bool open_ = false;
  bool writing_ = false;
  bool byClient_ = false;
  bool closing_ = false;
  bool done_ = false;
  bool paused_ = false;
};

}  // namespace

struct WebSocketRoomTransport::Impl {
  net::io_context ioc;
  net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
  std::thread thread;
  std::string host;
  std::uint16_t port = 0;
  double timeScale = 1;
  std::shared_ptr<Connection> connection;
  std::atomic<int> rtt{0};
  std::atomic<int> pending{0};
  std::condition_variable drained;
  std::mutex drainMutex;
  bool paused = false;
  double keepAlive = 30;
  bool outage = false;
};

WebSocketRoomTransport::WebSocketRoomTransport(std::string host, std::uint16_t port,
                                               double timeScale)
    : impl_(std::make_shared<Impl>()) {
  impl_->host = std::move(host);
  impl_->port = port;
  impl_->timeScale = timeScale > 0 ? timeScale : 1;
  impl_->thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

WebSocketRoomTransport::~WebSocketRoomTransport() {
  Close();
  Flush();
  impl_->work.reset();
  impl_->ioc.stop();
  impl_->thread.join();
}

void WebSocketRoomTransport::Open(RoomTransportSink sink) {
  Close();
  impl_->connection = std::make_shared<Connection>(
      impl_->ioc, impl_->host, impl_->port, impl_->timeScale, std::move(sink), impl_->rtt,
      impl_->pending, impl_->drained, impl_->drainMutex);
  impl_->connection->SetPaused(impl_->paused, impl_->keepAlive);
  if (impl_->outage) impl_->connection->SetOutage(true);
  net::post(impl_->ioc, [c = impl_->connection] { c->Start(); });
}

void WebSocketRoomTransport::Send(std::string frame) {
  if (impl_->connection) impl_->connection->Send(std::move(frame));
}

void WebSocketRoomTransport::Close() {
  if (!impl_->connection) return;
  impl_->connection->Close();
  impl_->connection.reset();
}

void WebSocketRoomTransport::Flush() {
  std::unique_lock<std::mutex> lock(impl_->drainMutex);
  impl_->drained.wait_for(lock, std::chrono::milliseconds(250),
                          [this] { return impl_->pending.load() <= 0; });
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
