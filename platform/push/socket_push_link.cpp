#include "platform/push/socket_push_link.h"

#include <deque>
#include <thread>

#include "engine/app/headless_host.h"
#include "engine/core/main_thread.h"
#include "engine/net/asio.h"
#include "platform/push/relay_push_client.h"

namespace platform {

namespace {
namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

constexpr const char* kPushPath = "/v1/push";
constexpr std::size_t kMaxFrameBytes = 64 * 1024;

// One connection attempt and its life, on the I/O thread; its handlers keep it alive.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(net::io_context& ioc, std::string host, std::uint16_t port, PushLinkSink sink)
      : resolver_(net::make_strand(ioc)),
        ws_(resolver_.get_executor()),
        host_(std::move(host)),
        port_(port),
        sink_(std::move(sink)) {}

  void Start() {
    resolver_.async_resolve(
        host_, std::to_string(port_),
        [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
          if (ec) return self->Fail();
          self->Connect(results);
        });
  }

  void Send(std::string frame) {
    net::post(ws_.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
      if (self->done_) return;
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

 private:
  void Connect(const tcp::resolver::results_type& results) {
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(5));
    beast::get_lowest_layer(ws_).async_connect(results, [self = shared_from_this()](
                                                            beast::error_code ec, tcp::endpoint) {
      if (ec) return self->Fail();
      beast::get_lowest_layer(self->ws_).expires_never();
      // Notifications are small and each one matters at once.
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
      self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
      self->ws_.read_message_max(kMaxFrameBytes);
      self->ws_.text(true);
      std::string host = self->host_ + ":" + std::to_string(self->port_);
      self->ws_.async_handshake(host, kPushPath, [self](beast::error_code ec2) {
        if (ec2) return self->Fail();
        self->OnOpen();
      });
    });
  }

  void OnOpen() {
    if (byClient_) return DoClose();
    open_ = true;
    Post(sink_.opened);
    Read();
    if (!queue_.empty()) WriteNext();
  }

  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Fail();
      auto data = self->buffer_.data();
      std::string frame(static_cast<const char*>(data.data()), data.size());
      self->buffer_.consume(self->buffer_.size());
      auto sink = self->sink_.frame;
      if (!self->byClient_ && sink) Post([sink, frame = std::move(frame)] { sink(frame); });
      self->Read();
    });
  }

  void WriteNext() {
    if (queue_.empty() || done_) {
      writing_ = false;
      if (byClient_ && !done_) DoClose();
      return;
    }
    writing_ = true;
    ws_.async_write(net::buffer(queue_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      // Shutdown leaves the frame in flight for this handler to remove.
                      if (!self->queue_.empty()) self->queue_.pop_front();
                      if (ec) {
                        self->writing_ = false;
                        return;  // the read side reports it
                      }
                      self->WriteNext();
                    });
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
    resolver_.cancel();
    beast::get_lowest_layer(ws_).socket().close(ec);
    // A write still in flight owns the front frame's bytes until its handler runs.
    const std::size_t inFlight = writing_ ? 1 : 0;
    while (queue_.size() > inFlight) queue_.pop_back();
  }

  void Fail() {
    if (done_) return;
    bool report = !byClient_;
    Shutdown();
    if (report) Post(sink_.closed);
  }

  static void Post(std::function<void()> fn) {
    if (fn) engine::MainThread::Post(std::move(fn));
  }

  tcp::resolver resolver_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::string host_;
  std::uint16_t port_;
  PushLinkSink sink_;
  std::deque<std::string> queue_;
  bool open_ = false;
  bool writing_ = false;
  bool byClient_ = false;
  bool closing_ = false;
  bool done_ = false;
};

}  // namespace

struct SocketPushLink::Impl {
  net::io_context ioc;
  net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
  std::thread thread;
  std::string host;
  std::uint16_t port = 0;
  std::shared_ptr<Connection> connection;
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
  impl_->thread.join();
}

void SocketPushLink::Open(PushLinkSink sink) {
  Close();
  if (!pacing_) {
    engine::RealtimePacing::Acquire();
    pacing_ = true;
  }
  impl_->connection =
      std::make_shared<Connection>(impl_->ioc, impl_->host, impl_->port, std::move(sink));
  net::post(impl_->ioc, [c = impl_->connection] { c->Start(); });
}

void SocketPushLink::Send(std::string frame) {
  if (impl_->connection) impl_->connection->Send(std::move(frame));
}

void SocketPushLink::Close() {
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
