/*
 * Drives CoalescingStream over a scripted socket on one io_context that the test thread polls, so
 * a test picks the exact moment a send ends. Bytes pass from the stream to ScriptedSocket, which
 * records them in `sends` and queues the completion; Finish posts the oldest completion, and it
 * runs at the next poll. Each Finish therefore needs a poll before its effects can be checked. The
 * tests compare what reached the socket, and when each handler ran, across lone writes, coalesced
 * ones, back-pressure, failure, teardown and destruction of the stream.
 */
#include "server/http/coalescing_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
using server::http::CoalescingStream;

// A socket that records every write handed to it and completes each only when told to, so the
// tests decide when a send is "on its way".
class ScriptedSocket {
 public:
  using executor_type = net::io_context::executor_type;
  explicit ScriptedSocket(net::io_context& ioc) : ioc_(&ioc) {}
  executor_type get_executor() noexcept { return ioc_->get_executor(); }

  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    // The bytes are copied, so the record stays readable once the stream reuses or frees its
    // buffer. One entry goes into each container per write, so the entries of `writes_` always
    // belong to the last entries of `sends`.
    sends.push_back(beast::buffers_to_string(buffers));
    writes_.push_back(Wrap(std::forward<Handler>(handler)));
  }
  template <class Buffers, class Handler>
  void async_read_some(const Buffers&, Handler&& handler) {
    // There is room for one read: a second one started before the first completes would replace
    // its handler, which would then never run.
    read_ = Wrap(std::forward<Handler>(handler));
  }
  void cancel(beast::error_code&) {
    ++cancels;
    // `read_` is emptied before the completion is posted, so a second cancel is counted but
    // completes nothing. Writes on their way are untouched; the test ends those through Finish.
    if (read_) Complete(std::exchange(read_, nullptr), net::error::operation_aborted, 0);
  }

  // Completes the oldest write on its way, whole or with `ec`.
  void Finish(beast::error_code ec = {}) {
    ASSERT_FALSE(writes_.empty());
    auto done = std::move(writes_.front());
    writes_.pop_front();
    // The finished send sits just before those still waiting. With two sends "a" and "bc" both on
    // their way, one remains after the pop, so the index is 2 - 1 - 1 = 0 and the handler is told
    // 1 byte.
    Complete(std::move(done), ec, ec ? 0 : sends[sends.size() - writes_.size() - 1].size());
  }
  bool WriteOnItsWay() const { return !writes_.empty(); }
  bool ReadWaiting() const { return static_cast<bool>(read_); }

  std::vector<std::string> sends;
  int cancels = 0;
  int teardowns = 0;
  std::size_t sendsAtTeardown = 0;

 private:
  using Completion = std::function<void(beast::error_code, std::size_t)>;
  template <class Handler>
  static Completion Wrap(Handler&& handler) {
    // std::function needs a copyable callable, while Asio handlers may be move-only. The shared
    // pointer makes the wrapper copyable; all copies share one handler, so just one of them may be
    // called.
    auto h = std::make_shared<std::decay_t<Handler>>(std::forward<Handler>(handler));
    return [h](beast::error_code ec, std::size_t n) { (*h)(ec, n); };
  }
  void Complete(Completion c, beast::error_code ec, std::size_t n) {
    // Posting keeps the handler from running inside the call that started or finished the
    // operation, which Asio's contract for asynchronous operations demands.
    net::post(*ioc_, [c = std::move(c), ec, n] { c(ec, n); });
  }
  net::io_context* ioc_;
  std::deque<Completion> writes_;
  Completion read_;
};

// Defined after the stream's header, so templates there can find it only by argument-dependent
// lookup: it has to stay in ScriptedSocket's namespace. It notes how many sends had been handed
// over by then and reports success through a posted handler.
template <class Handler>
void async_teardown(beast::role_type, ScriptedSocket& socket, Handler&& handler) {
  ++socket.teardowns;
  socket.sendsAtTeardown = socket.sends.size();
  net::post(socket.get_executor(), [h = std::forward<Handler>(handler)]() mutable { h({}); });
}

struct Written {
  bool done = false;
  beast::error_code ec;
  std::size_t bytes = 0;
};

struct Fixture {
  net::io_context ioc;
  CoalescingStream<ScriptedSocket> stream{ioc};
  ScriptedSocket& socket = stream.next_layer();
  // A deque keeps references to its elements valid when more are appended. Pending handlers hold
  // `&w` and tests keep the returned reference, so a vector would leave both dangling after it
  // grows.
  std::deque<Written> written;

  // Starts a write and runs whatever is ready, so the result may still have `done` false on
  // return. `bytes` is passed by reference as a buffer and has to stay alive while the write is
  // pending.
  Written& Write(const std::string& bytes) {
    auto& w = written.emplace_back();
    stream.async_write_some(net::buffer(bytes), [&w](beast::error_code ec, std::size_t n) {
      w = {true, ec, n};
    });
    ioc.poll();
    // A poll that runs out of work leaves the context stopped, and later polls would run nothing
    // without this restart.
    ioc.restart();
    return w;
  }
  void Run() {
    ioc.poll();
    ioc.restart();
  }
};

TEST(CoalescingStream, AWriteWithNothingOnItsWayReachesTheSocketWithinTheCall) {
  Fixture f;
  bool done = false;
  f.stream.async_write_some(net::buffer(std::string("frame")),
                            [&](beast::error_code ec, std::size_t n) { done = !ec && n == 5; });
  // Before any handler ran: no wait was added in front of a lone frame.
  EXPECT_EQ(f.socket.sends, std::vector<std::string>{"frame"});
  EXPECT_FALSE(done);  // completions never run inside the call
  f.Run();
  EXPECT_TRUE(done);
}

TEST(CoalescingStream, WhatIsWrittenMeanwhileLeavesInOrderInOneSend) {
  // Steps: "w:X" writes X as the WebSocket stream does (a write with a completion), "f:X" writes
  // it as the session writes its own frames (no completion), "done" completes the oldest send.
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::vector<std::string> sends;
  };
  // In the last case "a" leaves at once, "b", "ping" and "c" gather behind it and leave together
  // as "bpingc" at the first "done", and "d" waits for the second.
  const Case cases[] = {
      {"alone", {"f:a"}, {"a"}},
      {"behind a send", {"w:a", "w:b", "w:c", "done"}, {"a", "bc"}},
      {"behind a send, then alone again", {"w:a", "w:b", "done", "done", "w:c"}, {"a", "b", "c"}},
      {"frames and the stream's own writes between them",
       {"f:a", "f:b", "w:ping", "f:c", "done", "f:d", "done"},
       {"a", "bpingc", "d"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (const std::string& step : c.steps) {
      const std::string bytes = step.size() > 2 ? step.substr(2) : "";
      if (step.rfind("w:", 0) == 0) {
        Written& w = f.Write(bytes);
        // A write queued behind a send completes before that send does: it counts as written once
        // the stream has taken its bytes.
        EXPECT_TRUE(w.done && !w.ec && w.bytes == bytes.size()) << c.what << ": " << step;
      } else if (step.rfind("f:", 0) == 0) {
        EXPECT_FALSE(f.stream.Write(net::buffer(bytes))) << c.what << ": " << step;
      } else {
        f.socket.Finish();
        f.Run();
      }
    }
    EXPECT_EQ(f.socket.sends, c.sends) << c.what;
  }
}

TEST(CoalescingStream, PastTheHighWaterMarkAWriteWaitsForTheSendOnItsWay) {
  Fixture f;
  f.Write("a");
  const std::string big(CoalescingStream<ScriptedSocket>::kHighWater + 1, 'x');
  Written& w = f.Write(big);
  EXPECT_FALSE(w.done);  // a peer that does not read holds the writer back
  f.socket.Finish();
  f.Run();
  EXPECT_TRUE(w.done && !w.ec && w.bytes == big.size());
  // Finishing one send may start the next, so this drains the socket until nothing is left on its
  // way.
  while (f.socket.WriteOnItsWay()) {
    f.socket.Finish();
    f.Run();
  }
  EXPECT_EQ(f.stream.Sends(), 2u);
  std::string after;
  for (std::size_t i = 1; i < f.socket.sends.size(); ++i) after += f.socket.sends[i];
  EXPECT_TRUE(after == big);  // (not printed: 64 KiB)
}

TEST(CoalescingStream, AFailedSendFailsTheWaitingReadAndEveryLaterReadAndWrite) {
  Fixture f;
  bool readFailed = false;
  std::array<char, 16> in{};
  // This read is on the socket before the failure. The scripted cancel completes it with
  // operation_aborted, so the handler sees that code and the real cause comes from Error().
  f.stream.async_read_some(net::buffer(in), [&](beast::error_code ec, std::size_t) {
    readFailed = ec == net::error::operation_aborted;
  });
  f.Write("a");
  f.Write("b");  // buffered behind the failing send: dropped with it
  const std::string big(CoalescingStream<ScriptedSocket>::kHighWater + 1, 'x');
  Written& held = f.Write(big);
  EXPECT_FALSE(held.done);
  f.socket.Finish(net::error::connection_reset);
  f.Run();
  EXPECT_TRUE(readFailed);  // the session's read learns of it
  EXPECT_EQ(f.socket.cancels, 1);
  EXPECT_TRUE(held.done);
  EXPECT_EQ(held.ec, net::error::connection_reset);
  EXPECT_EQ(f.stream.Error(), net::error::connection_reset);

  EXPECT_EQ(f.Write("c").ec, net::error::connection_reset);
  beast::error_code later;
  f.stream.async_read_some(net::buffer(in), [&](beast::error_code ec, std::size_t) { later = ec; });
  f.Run();
  EXPECT_EQ(later, net::error::connection_reset);
  // The stream answers this read itself; it must not reach the socket, where nothing would ever
  // complete it.
  EXPECT_FALSE(f.socket.ReadWaiting());
  EXPECT_EQ(f.socket.sends, std::vector<std::string>{"a"});
}

TEST(CoalescingStream, TheTeardownAfterACloseWaitsUntilEverythingIsOnTheSocket) {
  struct Case {
    const char* what;
    bool fail;
    std::vector<std::string> sends;
  };
  const Case cases[] = {
      {"behind a send", false, {"a", "bclose"}},
      {"after a failed send", true, {"a"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.stream.Write(net::buffer(std::string("a")));
    f.stream.Write(net::buffer(std::string("b")));
    f.Write("close");
    // Starts as an error, so the final check also proves that the handler ran; a default code
    // would look like success even if it never had.
    beast::error_code result = net::error::would_block;
    async_teardown(beast::role_type::server, f.stream, [&](beast::error_code ec) { result = ec; });
    f.Run();
    EXPECT_EQ(f.socket.teardowns, 0) << c.what;
    // The first case takes two rounds, "a" and then "bclose"; the failing one takes a single
    // round, as the error drops "b" and "close".
    while (f.socket.WriteOnItsWay()) {
      f.socket.Finish(c.fail ? net::error::broken_pipe : beast::error_code{});
      f.Run();
    }
    EXPECT_EQ(f.socket.teardowns, 1) << c.what;
    EXPECT_EQ(f.socket.sendsAtTeardown, c.sends.size()) << c.what;
    EXPECT_EQ(f.socket.sends, c.sends) << c.what;
    EXPECT_FALSE(result) << c.what;
  }
}

TEST(CoalescingStream, ASendThatCompletesAfterTheStreamIsGoneTouchesNothing) {
  net::io_context ioc;
  // Lives outside the block to take over the pending completion when the stream goes. The moved
  // socket still points at the same io_context.
  std::unique_ptr<ScriptedSocket> socket;
  {
    auto stream = std::make_unique<CoalescingStream<ScriptedSocket>>(ioc);
    stream->async_write_some(net::buffer(std::string("a")), [](beast::error_code, std::size_t) {});
    stream->async_write_some(net::buffer(std::string("b")), [](beast::error_code, std::size_t) {});
    ioc.poll();
    ioc.restart();
    // The send's completion outlives the stream, as a cancelled send's does once the session
    // that owned the socket is gone.
    socket = std::make_unique<ScriptedSocket>(std::move(stream->next_layer()));
  }
  socket->Finish(net::error::operation_aborted);
  ioc.poll();  // under the sanitizers, a touch of the freed stream fails here
  // "b" was waiting behind "a", and the late completion must not start its send.
  EXPECT_EQ(socket->sends, std::vector<std::string>{"a"});
}

}  // namespace
