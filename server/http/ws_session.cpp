// One WebSocket connection of an endpoint: binary frames up to the listener's cap, one write in
// flight, a bounded outbound queue.
#include <deque>
#include <mutex>

#include "server/http/sessions.h"

namespace server::http::detail {

namespace {

namespace websocket = beast::websocket;

class WebSocketSession : public WebSocketLink,
                         public std::enable_shared_from_this<WebSocketSession> {
 public:
  WebSocketSession(beast::tcp_stream stream, std::shared_ptr<WebSocketEndpoint> endpoint,
                   std::shared_ptr<SessionContext> context, std::string remoteAddress)
      : ws_(std::move(stream)),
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
    if (!frame) return;
    net::post(ws_.get_executor(), [self = shared_from_this(), frame = std::move(frame)] {
      self->Enqueue(std::move(frame));
    });
  }

  void Close() override {
    net::post(ws_.get_executor(), [self = shared_from_this()] {
      self->closeAfterWrites_ = true;
      if (!self->writing_) self->DoClose();
    });
  }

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

  void Enqueue(std::shared_ptr<const std::string> frame) {
    if (finished_ || closeAfterWrites_) return;
    queuedBytes_ += frame->size();
    if (queuedBytes_ > context_->options.maxQueuedBytes) {
      // A peer that does not read would make the server hold its frames for ever.
      beast::error_code ec;
      beast::get_lowest_layer(ws_).socket().close(ec);
      return;
    }
    queue_.push_back(std::move(frame));
    if (!writing_) WriteNext();
  }

  void WriteNext() {
    if (queue_.empty()) {
      writing_ = false;
      if (closeAfterWrites_) DoClose();
      return;
    }
    writing_ = true;
    ws_.async_write(net::buffer(*queue_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      self->queuedBytes_ -= self->queue_.front()->size();
                      self->queue_.pop_front();
                      if (ec) {
                        self->writing_ = false;
                        return;  // the read side reports the failure
                      }
                      self->WriteNext();
                    });
  }

  void DoClose() {
    if (closing_) return;
    closing_ = true;
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
      beast::error_code ec;
      beast::get_lowest_layer(self->ws_).socket().close(ec);
    });
  }

  void Finish() {
    if (finished_) return;
    finished_ = true;
    if (open_) endpoint_->OnClose(id_);
  }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::shared_ptr<WebSocketEndpoint> endpoint_;
  std::shared_ptr<SessionContext> context_;
  std::string remoteAddress_;
  std::uint64_t id_;
  std::deque<std::shared_ptr<const std::string>> queue_;
  std::size_t queuedBytes_ = 0;
  bool open_ = false;
  bool writing_ = false;
  bool closeAfterWrites_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

}  // namespace

void StartWebSocketSession(beast::tcp_stream stream,
                           beast::http::request<beast::http::string_body> upgrade,
                           std::shared_ptr<WebSocketEndpoint> endpoint,
                           std::shared_ptr<SessionContext> context, std::string remoteAddress) {
  std::make_shared<WebSocketSession>(std::move(stream), std::move(endpoint), std::move(context),
                                     std::move(remoteAddress))
      ->Run(std::move(upgrade));
}

}  // namespace server::http::detail
