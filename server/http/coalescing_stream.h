#pragma once
// A stream to put under a WebSocket stream so that the frames written for one connection while a
// send is on its way leave together, in one send, each still its own WebSocket frame. What is
// written is copied into the connection's buffer and the write completes at once. The buffer goes
// to the socket at once when nothing is on its way there; what is written meanwhile leaves, all
// of it in one send, as soon as that send is done. The session writes its frames whole, framed
// by itself (`Write`); the pongs, pings and close frames the WebSocket stream writes itself pass
// through the same buffer, so every frame keeps its place, and the teardown after a close waits
// until the buffer is on the socket. A failed send fails every later read and write, and the read
// waiting on the socket, so the session learns of it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/net/asio.h"

namespace server::http {

template <class NextLayer>
class CoalescingStream {
 public:
  using next_layer_type = NextLayer;
  using executor_type = typename NextLayer::executor_type;

  // Past this many bytes waiting behind a send on its way, a write completes only once that send
  // is done: a peer that does not read holds the writer back instead of growing the buffer.
  static constexpr std::size_t kHighWater = 64 * 1024;

  template <class... Args>
  explicit CoalescingStream(Args&&... args)
      : next_(std::forward<Args>(args)...), state_(std::make_shared<State>(next_)) {}
  // A send still on its way completes later; it finds the stream gone and touches nothing.
  ~CoalescingStream() { state_->next = nullptr; }
  CoalescingStream(const CoalescingStream&) = delete;
  CoalescingStream& operator=(const CoalescingStream&) = delete;

  executor_type get_executor() noexcept { return next_.get_executor(); }
  NextLayer& next_layer() noexcept { return next_; }
  const NextLayer& next_layer() const noexcept { return next_; }

  // Writes whole frames with no completion to wait for: sent at once when nothing is on its way,
  // otherwise with the next send. After a failed send nothing is written and its error returned.
  template <class ConstBufferSequence>
  boost::beast::error_code Write(const ConstBufferSequence& buffers) {
    if (!state_->error) state_->Append(buffers);
    return state_->error;
  }

  // Bytes written and not yet confirmed sent.
  std::size_t BufferedBytes() const { return state_->pending.size() + state_->sending.size(); }
  // How many sends were handed to the next layer.
  std::uint64_t Sends() const { return state_->sends; }
  boost::beast::error_code Error() const { return state_->error; }

  template <class MutableBufferSequence, class ReadHandler>
  auto async_read_some(const MutableBufferSequence& buffers, ReadHandler&& handler) {
    return boost::asio::async_initiate<ReadHandler, void(boost::beast::error_code, std::size_t)>(
        [this](auto h, const MutableBufferSequence& b) {
          if (state_->error) {
            auto ex = boost::asio::get_associated_executor(h, get_executor());
            boost::asio::post(
                ex, boost::beast::bind_front_handler(std::move(h), state_->error, std::size_t{0}));
            return;
          }
          next_.async_read_some(b, std::move(h));
        },
        handler, buffers);
  }

  template <class ConstBufferSequence, class WriteHandler>
  auto async_write_some(const ConstBufferSequence& buffers, WriteHandler&& handler) {
    return boost::asio::async_initiate<WriteHandler, void(boost::beast::error_code, std::size_t)>(
        [this](auto h, const ConstBufferSequence& b) {
          WriteOp<decltype(h)>(std::move(h), get_executor(), state_, b);
        },
        handler, buffers);
  }

  template <class Next, class TeardownHandler>
  friend void async_teardown(boost::beast::role_type role, CoalescingStream<Next>& stream,
                             TeardownHandler&& handler);

 private:
  // Shared with the sends on their way, which may outlive the stream.
  struct State : std::enable_shared_from_this<State> {
    explicit State(NextLayer& n)
        : next(&n), drained(n.get_executor(), std::chrono::steady_clock::time_point::max()) {}

    template <class Buffers>
    std::size_t Append(const Buffers& buffers) {
      const std::size_t n = boost::asio::buffer_size(buffers);
      const std::size_t at = pending.size();
      pending.resize(at + n);
      boost::asio::buffer_copy(boost::asio::buffer(pending.data() + at, n), buffers);
      SendIfIdle();
      return n;
    }

    void SendIfIdle() {
      if (onItsWay || pending.empty() || error || !next) return;
      onItsWay = true;
      std::swap(pending, sending);
      ++sends;
      boost::asio::async_write(*next, boost::asio::buffer(sending),
                               [self = this->shared_from_this()](boost::beast::error_code ec,
                                                                 std::size_t) { self->Sent(ec); });
    }

    void Sent(boost::beast::error_code ec) {
      onItsWay = false;
      sending.clear();
      // One big frame must not leave every connection holding its size for good.
      constexpr std::size_t kKeep = 16 * 1024;
      if (sending.capacity() > kKeep) std::vector<char>().swap(sending);
      if (ec && !error) {
        error = ec;
        pending.clear();
        boost::beast::error_code ignored;
        if (next) next->cancel(ignored);
      }
      SendIfIdle();
      drained.cancel();  // wakes a writer held back and a teardown waiting for the buffer
    }

    bool Idle() const { return !onItsWay && (pending.empty() || error || !next); }

    NextLayer* next;
    std::vector<char> pending;  // written, waiting for the next send
    std::vector<char> sending;  // the send on its way
    bool onItsWay = false;
    boost::beast::error_code error;
    boost::asio::steady_timer drained;  // its waits end whenever a send completes
    std::uint64_t sends = 0;
  };

  template <class Handler>
  class WriteOp : public boost::beast::async_base<Handler, executor_type> {
   public:
    template <class Handler_, class Buffers>
    WriteOp(Handler_&& h, executor_type ex, std::shared_ptr<State> state, const Buffers& buffers)
        : boost::beast::async_base<Handler, executor_type>(std::forward<Handler_>(h), ex),
          state_(std::move(state)) {
      if (state_->error) {
        this->complete(false, state_->error, std::size_t{0});
        return;
      }
      bytes_ = state_->Append(buffers);
      if (state_->pending.size() <= kHighWater || !state_->onItsWay) {
        this->complete(false, boost::beast::error_code{}, bytes_);
        return;
      }
      state_->drained.async_wait(std::move(*this));
    }

    void operator()(boost::beast::error_code) {
      if (state_->error) {
        this->complete_now(state_->error, std::size_t{0});
        return;
      }
      if (state_->pending.size() > kHighWater && state_->onItsWay) {
        state_->drained.async_wait(std::move(*this));
        return;
      }
      this->complete_now(boost::beast::error_code{}, bytes_);
    }

   private:
    std::shared_ptr<State> state_;
    std::size_t bytes_ = 0;
  };

  template <class Handler>
  class TeardownOp : public boost::beast::async_base<Handler, executor_type> {
   public:
    template <class Handler_>
    TeardownOp(Handler_&& h, executor_type ex, std::shared_ptr<State> state,
               boost::beast::role_type role)
        : boost::beast::async_base<Handler, executor_type>(std::forward<Handler_>(h), ex),
          state_(std::move(state)),
          role_(role) {
      (*this)(boost::beast::error_code{}, false);
    }

    void operator()(boost::beast::error_code ec, bool continuation = true) {
      if (tearingDown_) {
        this->complete(continuation, ec);
        return;
      }
      if (!state_->Idle()) {
        state_->drained.async_wait(std::move(*this));
        return;
      }
      if (!state_->next) {
        this->complete(continuation, boost::asio::error::operation_aborted);
        return;
      }
      tearingDown_ = true;
      using boost::beast::websocket::async_teardown;
      async_teardown(role_, *state_->next, std::move(*this));
    }

   private:
    std::shared_ptr<State> state_;
    boost::beast::role_type role_;
    bool tearingDown_ = false;
  };

  NextLayer next_;
  std::shared_ptr<State> state_;
};

// Found by the WebSocket stream when it closes: the close frame and everything before it reach
// the socket before the next layer's own teardown shuts it down.
template <class NextLayer, class TeardownHandler>
void async_teardown(boost::beast::role_type role, CoalescingStream<NextLayer>& stream,
                    TeardownHandler&& handler) {
  using Stream = CoalescingStream<NextLayer>;
  using Handler = typename std::decay<TeardownHandler>::type;
  typename Stream::template TeardownOp<Handler>(std::forward<TeardownHandler>(handler),
                                                stream.get_executor(), stream.state_, role);
}

}  // namespace server::http
