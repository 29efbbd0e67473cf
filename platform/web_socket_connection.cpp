/*
 * Drives one WebSocket from resolve to close, with its state touched only on the strand, so no
 * lock is needed. Start, Send, Close and SetHeld post to the strand, and each asynchronous step
 * starts the next from its handler. Outgoing frames wait in queue_ until the connection is open
 * and the write before them is done. Endings meet in Shutdown, which runs its work once. Handlers
 * hold a shared_ptr to the connection, so it must be owned by one before Start is called.
 */
#include "platform/web_socket_connection.h"

namespace platform {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

WebSocketConnection::WebSocketConnection(net::io_context& ioc, Settings settings, Hooks hooks)
    : executor_(net::make_strand(ioc)),
      resolver_(executor_),
      ws_(executor_),
      settings_(std::move(settings)),
      hooks_(std::move(hooks)) {}

void WebSocketConnection::Start() {
  net::post(executor_, [self = shared_from_this()] {
    if (self->done_) return;
    self->resolver_.async_resolve(
        self->settings_.host, std::to_string(self->settings_.port),
        [self](beast::error_code ec, tcp::resolver::results_type results) {
          if (ec) return self->Fail(Failure::Connect);
          if (self->done_) return;
          self->Connect(results);
        });
  });
}

void WebSocketConnection::Send(std::string frame) {
  net::post(executor_, [self = shared_from_this(), frame = std::move(frame)]() mutable {
    // A frame that comes after the end still gets its dequeued call, so an owner that counts
    // waiting frames can get back to zero.
    if (self->done_) return self->Dequeued();
    self->Queue(std::move(frame));
  });
}

void WebSocketConnection::Queue(std::string frame) {
  queue_.push_back(std::move(frame));
  if (!writing_ && open_) WriteNext();
}

void WebSocketConnection::Close() {
  net::post(executor_, [self = shared_from_this()] {
    self->byClient_ = true;
    // Before the handshake is done there is nobody to send a close frame to, so the socket is just
    // closed.
    if (!self->open_) return self->Shutdown();
    // With a write in flight the close is left to WriteNext, which starts it once the queue is
    // empty.
    if (!self->writing_) self->DoClose();
  });
}

void WebSocketConnection::SetHeld(bool held) {
  net::post(executor_, [self = shared_from_this(), held] {
    if (self->held_ == held) return;
    self->held_ = held;
    if (held) {
      if (!self->open_ && !self->done_) self->Fail(Failure::Connect);
      return;
    }
    if (self->done_) return;
    // Frames that arrived in the hold before the break are not delivered; the owner hears only of
    // the failure.
    if (self->brokenInHold_) return self->Fail(Failure::BrokenInHold);
    auto waited = std::move(self->heldIn_);
    self->heldIn_.clear();
    for (auto& frame : waited)
      if (self->hooks_.frame) self->hooks_.frame(std::move(frame));
    if (!self->writing_ && self->open_) self->WriteNext();
  });
}

void WebSocketConnection::Connect(const tcp::resolver::results_type& results) {
  beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(5));
  beast::get_lowest_layer(ws_).async_connect(
      results, [self = shared_from_this()](beast::error_code ec, tcp::endpoint) {
        if (ec) return self->Fail(Failure::Connect);
        // The five seconds cover the TCP connect alone. The stream's own timer must be off from
        // here on, since the WebSocket layer set up below brings its own time-outs.
        beast::get_lowest_layer(self->ws_).expires_never();
        engine::net::SetNoDelay(beast::get_lowest_layer(self->ws_).socket());
        self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        self->ws_.read_message_max(self->settings_.maxFrameBytes);
        self->ws_.text(self->settings_.text);
        std::string host = self->settings_.host + ":" + std::to_string(self->settings_.port);
        self->ws_.async_handshake(host, self->settings_.path, [self](beast::error_code ec2) {
          if (ec2) return self->Fail(Failure::Connect);
          self->OnOpen();
        });
      });
}

void WebSocketConnection::OnOpen() {
  // Close or a hold can come when the handshake has succeeded but this handler is still waiting on
  // the strand, so both are looked at again.
  if (byClient_) return DoClose();
  if (held_) return Fail(Failure::Connect);
  open_ = true;
  // Told before the first read starts, so the owner hears of the opening before any frame.
  if (hooks_.opened) hooks_.opened();
  Read();
  if (!queue_.empty()) WriteNext();
}

void WebSocketConnection::Read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    // While held the peer's close could not have reached us: the owner's checks tell of it.
    if (ec && self->held_) {
      self->brokenInHold_ = true;
      return;
    }
    // A normal close by the peer also ends the read with an error, so it is reported as Broken
    // unless this side closed first.
    if (ec) return self->Fail(Failure::Broken);
    auto data = self->buffer_.data();
    std::string frame(static_cast<const char*>(data.data()), data.size());
    self->buffer_.consume(self->buffer_.size());
    if (self->held_)
      self->heldIn_.push_back(std::move(frame));
    else if (!self->byClient_ && self->hooks_.frame)
      self->hooks_.frame(std::move(frame));
    // The next read starts only after this frame is handed on, which keeps one read in flight and
    // the frames in order.
    self->Read();
  });
}

void WebSocketConnection::WriteNext() {
  if (held_ && !done_ && !byClient_) {
    writing_ = false;  // the frames wait for the hold to end
    return;
  }
  if (queue_.empty() || done_) {
    writing_ = false;
    if (byClient_ && !done_) DoClose();
    return;
  }
  writing_ = true;
  // The buffer only points at the front string, so that string stays in the queue until the
  // handler runs. Pushing to the back of a deque does not move it.
  ws_.async_write(net::buffer(queue_.front()),
                  [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    // Shutdown leaves the frame in flight for this handler to remove.
                    if (!self->queue_.empty()) {
                      self->queue_.pop_front();
                      self->Dequeued();
                    }
                    if (ec) {
                      self->writing_ = false;
                      return;  // the read side reports it
                    }
                    self->WriteNext();
                  });
}

void WebSocketConnection::DoClose() {
  // Close called twice, or Close followed by the end of the queue, can lead here again, and a
  // stream takes only one close.
  if (closing_) return;
  closing_ = true;
  ws_.async_close(websocket::close_code::normal,
                  [self = shared_from_this()](beast::error_code) { self->Shutdown(); });
}

void WebSocketConnection::Shutdown() {
  if (done_) return;
  done_ = true;
  beast::error_code ec;
  resolver_.cancel();
  beast::get_lowest_layer(ws_).socket().close(ec);
  // A write still in flight owns the front frame's bytes until its handler runs.
  const std::size_t inFlight = writing_ ? 1 : 0;
  // With three frames queued and the first being written, two are dropped here and the write's
  // handler removes the third: three dequeued calls in all.
  while (queue_.size() > inFlight) {
    queue_.pop_back();
    Dequeued();
  }
}

void WebSocketConnection::Fail(Failure failure) {
  if (done_) return;
  bool report = !byClient_;
  // Shutdown sets done_ first, so a later error from another pending step finds it set and failed
  // is called at most once.
  Shutdown();
  if (report && hooks_.failed) hooks_.failed(failure);
}

void WebSocketConnection::Dequeued() {
  if (hooks_.dequeued) hooks_.dequeued();
}

}  // namespace platform
