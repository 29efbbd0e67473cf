// One WebSocket connection of an endpoint: binary frames up to the listener's cap in, and out a
// bounded buffer whose frames written while a send is on its way leave together in one send.
#include <array>
#include <mutex>
#include <vector>

#include "server/http/coalescing_stream.h"
#include "server/http/sessions.h"

namespace server::http::detail {

namespace {

namespace websocket = beast::websocket;

// The header of one whole binary frame as a server sends it: final, unmasked.
class FrameHeader {
 public:
  explicit FrameHeader(std::size_t size) {
    bytes_[0] = 0x82;
    if (size < 126) {
      bytes_[1] = static_cast<unsigned char>(size);
      length_ = 2;
    } else if (size <= 0xFFFF) {
      bytes_[1] = 126;
      for (int i = 0; i < 2; ++i) bytes_[2 + i] = static_cast<unsigned char>(size >> (8 - 8 * i));
      length_ = 4;
    } else {
      bytes_[1] = 127;
      for (int i = 0; i < 8; ++i) bytes_[2 + i] = static_cast<unsigned char>(size >> (56 - 8 * i));
      length_ = 10;
    }
  }
  net::const_buffer Buffer() const { return net::buffer(bytes_.data(), length_); }

 private:
  std::array<unsigned char, 10> bytes_{};
  std::size_t length_ = 0;
};

class WebSocketSession : public WebSocketLink,
                         public std::enable_shared_from_this<WebSocketSession> {
 public:
  WebSocketSession(tcp::socket socket, std::shared_ptr<WebSocketEndpoint> endpoint,
                   std::shared_ptr<SessionContext> context, std::string remoteAddress)
      : ws_(std::move(socket)),
        endpoint_(std::move(endpoint)),
        context_(std::move(context)),
        remoteAddress_(std::move(remoteAddress)),
        id_(context_->nextLinkId++) {}

  void Run(beast::http::request<beast::http::string_body> upgrade) {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
      res.set(beast::http::field::server, "varnel-server");
    }));
    ws_.read_message_max(context_->options.maxFrameBytes);
    ws_.binary(true);
    ws_.async_accept(upgrade, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->open_ = true;
      self->endpoint_->OnOpen(self->id_, self);
      self->Read();
    });
  }

  void Send(std::shared_ptr<const std::string> frame) override {
    if (frame) Post(std::move(frame));
  }

  // The close frame goes after every frame sent before it.
  void Close() override { Post(nullptr); }

  const std::string& RemoteAddress() const override { return remoteAddress_; }

 private:
  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->OnRead(ec);
    });
  }

  void OnRead(beast::error_code ec) {
    if (ec) {
      // message_too_big and every other failure end this session only.
      Finish();
      return;
    }
    auto data = buffer_.data();
    endpoint_->OnMessage(id_, std::string_view(static_cast<const char*>(data.data()), data.size()));
    buffer_.consume(buffer_.size());
    Read();
  }

  // Frames, and the close as an empty entry, wait here until the session's strand takes all of
  // them at once: one hand-over for every frame that came meanwhile, and one write. The strand
  // takes them a turn of the I/O loop after the first came, so that the frames of the reads that
  // turn finds (often the other members' calls of the same moment) join them in the same send,
  // where each would otherwise take a send of its own.
  void Post(std::shared_ptr<const std::string> entry) {
    {
      std::lock_guard<std::mutex> lock(outboxMutex_);
      outbox_.push_back(std::move(entry));
      if (drainPosted_) return;
      drainPosted_ = true;
    }
    net::post(ws_.get_executor(), [self = shared_from_this()] {
      net::post(self->ws_.get_executor(), [self] { self->Drain(); });
    });
  }

  void Drain() {
    {
      std::lock_guard<std::mutex> lock(outboxMutex_);
      taken_.swap(outbox_);
      drainPosted_ = false;
    }
    headers_.clear();
    buffers_.clear();
    std::size_t bytes = 0;
    bool close = false;
    for (const auto& frame : taken_) {
      if (!frame) {
        close = true;
        break;
      }
      headers_.emplace_back(frame->size());
      bytes += frame->size();
    }
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      buffers_.push_back(headers_[i].Buffer());
      buffers_.push_back(net::buffer(*taken_[i]));
    }
    Write(bytes);
    taken_.clear();
    if (close && !closeAfterWrites_) {
      closeAfterWrites_ = true;
      DoClose();
    }
  }

  // Framed here rather than by a write of the WebSocket stream each: frames written while a send
  // is on its way then leave together in the next one. A failed send has already ended the read,
  // which reports it.
  void Write(std::size_t bytes) {
    // Once the WebSocket stream closes or fails, it would refuse the frames itself.
    if (buffers_.empty() || finished_ || closeAfterWrites_ || !ws_.is_open()) return;
    auto& out = ws_.next_layer();
    if (out.BufferedBytes() + bytes > context_->options.maxQueuedBytes) {
      // A peer that does not read would make the server hold its frames for ever.
      beast::error_code ec;
      beast::get_lowest_layer(ws_).close(ec);
      return;
    }
    out.Write(buffers_);
  }

  void DoClose() {
    if (closing_) return;
    closing_ = true;
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
      beast::error_code ec;
      beast::get_lowest_layer(self->ws_).close(ec);
    });
  }

  void Finish() {
    if (finished_) return;
    finished_ = true;
    if (open_) endpoint_->OnClose(id_);
  }

  websocket::stream<CoalescingStream<tcp::socket>> ws_;
  beast::flat_buffer buffer_;
  std::shared_ptr<WebSocketEndpoint> endpoint_;
  std::shared_ptr<SessionContext> context_;
  std::string remoteAddress_;
  std::uint64_t id_;
  std::mutex outboxMutex_;
  std::vector<std::shared_ptr<const std::string>> outbox_;  // guarded by outboxMutex_
  bool drainPosted_ = false;                                // guarded by outboxMutex_
  // The strand's own, kept between drains for their storage.
  std::vector<std::shared_ptr<const std::string>> taken_;
  std::vector<FrameHeader> headers_;
  std::vector<net::const_buffer> buffers_;
  bool open_ = false;
  bool closeAfterWrites_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

}  // namespace

void StartWebSocketSession(tcp::socket socket,
                           beast::http::request<beast::http::string_body> upgrade,
                           std::shared_ptr<WebSocketEndpoint> endpoint,
                           std::shared_ptr<SessionContext> context, std::string remoteAddress) {
  std::make_shared<WebSocketSession>(std::move(socket), std::move(endpoint), std::move(context),
                                     std::move(remoteAddress))
      ->Run(std::move(upgrade));
}

}  // namespace server::http::detail
