/*
 * Exercises Listener end to end over loopback: a test registers routes and WebSocket endpoints on
 * a Router, starts the listener on a port the system picks, and talks to it with blocking clients
 * on the test thread. The server side runs meanwhile on the listener's own threads, so endpoints
 * and callbacks that share state with the test guard it with a mutex. Endpoints hold their links
 * weakly and lock them for each reply, so they don't keep a link alive. The raw-socket tests check
 * the exact status, header fields and connection lifetime, and the last one exhausts the process's
 * descriptors to watch accepting pause and resume.
 */
#include "server/http/listener.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <set>

#include "engine/net/asio.h"

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using server::http::Listener;
using server::http::ListenerOptions;
using server::http::Request;
using server::http::Response;
using server::http::Router;

// Sends every frame back on the same link.
class EchoEndpoint : public server::http::WebSocketEndpoint {
 public:
  void OnOpen(std::uint64_t id, std::shared_ptr<server::http::WebSocketLink> link) override {
    std::lock_guard<std::mutex> lock(mutex_);
    links_[id] = link;
  }
  void OnMessage(std::uint64_t id, std::string_view frame) override {
    // The link is copied out under the lock and used after it is released. If Send led back into
    // OnClose on this thread with the mutex held, it would deadlock, as std::mutex is not
    // recursive.
    std::shared_ptr<server::http::WebSocketLink> link;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // An unknown id inserts an empty weak_ptr here, whose lock() gives null, so such a frame
      // gets no reply.
      link = links_[id].lock();
    }
    if (link) link->Send(std::make_shared<const std::string>(frame));
  }
  void OnClose(std::uint64_t id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    links_.erase(id);
    ++closed_;
  }
  int Closed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
  }

 private:
  std::mutex mutex_;
  std::map<std::uint64_t, std::weak_ptr<server::http::WebSocketLink>> links_;
  int closed_ = 0;
};

// Answers "go" with a burst of frames of the sizes around each frame header's boundaries, and
// "end" with a close.
class BurstEndpoint : public server::http::WebSocketEndpoint {
 public:
  // Shared by the endpoint and the test, so what is sent and what is expected come from one list:
  // 8 sized frames and 50 small ones, 58 in all.
  static std::vector<std::string> Burst() {
    std::vector<std::string> frames;
    // A WebSocket header holds a length up to 125 in its 7-bit field, takes 16 more bits from 126
    // to 65535 and 64 from 65536 on, so the list has sizes on both sides of each step. The fill
    // letter follows the position, 'b' for size 1 up to 'h' for 70000, so swapped frames show.
    for (std::size_t size : {0, 1, 125, 126, 127, 65535, 65536, 70000})
      frames.push_back(std::string(size, static_cast<char>('a' + frames.size())));
    for (int i = 0; i < 50; ++i) frames.push_back("small " + std::to_string(i));
    return frames;
  }
  // Only the latest link is kept, so this endpoint suits one connection at a time; a second one
  // would receive the replies to the first.
  void OnOpen(std::uint64_t, std::shared_ptr<server::http::WebSocketLink> link) override {
    link_ = link;
  }
  void OnMessage(std::uint64_t, std::string_view frame) override {
    auto link = link_.lock();
    if (!link) return;
    if (frame == "go")
      for (auto& out : Burst()) link->Send(std::make_shared<const std::string>(out));
    else
      link->Close();
  }
  void OnClose(std::uint64_t) override {}

 private:
  std::weak_ptr<server::http::WebSocketLink> link_;
};

// `router` and the endpoints are declared before `listener` and so are destroyed after it. The
// listener keeps a reference to the router, and its destructor joins the threads that use it.
struct Fixture {
  Router router;
  std::shared_ptr<EchoEndpoint> echo = std::make_shared<EchoEndpoint>();
  std::shared_ptr<BurstEndpoint> burst = std::make_shared<BurstEndpoint>();
  std::unique_ptr<Listener> listener;
  std::uint16_t port = 0;
  std::shared_ptr<const std::string> kept = std::make_shared<const std::string>(R"({"kept":1})");

  Fixture() {
    // Returns the decoded value as the body, so a test can read the result of query parsing
    // directly.
    router.Add("GET", "/v1/echo", [](const Request& r) {
      return Response::Json(200, r.query.count("x") ? r.query.at("x") : "none");
    });
    // An answer kept in memory and written from its one copy.
    router.Add("GET", "/v1/kept", [this](const Request&) {
      Response r;
      // The session writes `sharedBody` in place of `body` when it is set. The content type is
      // left at its default, which the connection test expects to be application/json.
      r.sharedBody = kept;
      r.headers.push_back({"Cache-Control", "no-store"});
      return r;
    });
    router.AddWebSocket("/v1/echo-ws", echo);
    router.AddWebSocket("/v1/burst-ws", burst);
    ListenerOptions options;
    // Low enough for a 4096-byte frame to break it. The limit applies to frames the server
    // receives: the burst test gets frames of 70000 bytes through this same fixture.
    options.maxFrameBytes = 1024;
    listener = std::make_unique<Listener>(router, options);
    std::string error;
    auto bound = listener->Start(&error);
    EXPECT_TRUE(bound) << error;
    // gtest's ASSERT macros can't be used in a constructor, so a failed start is only recorded and
    // leaves the port at 0.
    port = bound.value_or(0);
  }
};

// Opens a new connection for each call and uses the throwing overloads, so a network error ends
// the test as a failure. The io_context is never run, since every call here is synchronous.
int Get(std::uint16_t port, const std::string& target, std::string* body) {
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  beast::http::request<beast::http::string_body> req(beast::http::verb::get, target, 11);
  req.set(beast::http::field::host, "127.0.0.1");
  beast::http::write(stream, req);
  beast::flat_buffer buffer;
  beast::http::response<beast::http::string_body> res;
  beast::http::read(stream, buffer, res);
  if (body) *body = res.body();
  return res.result_int();
}

TEST(Listener, ServesRoutesAndDecodesQuery) {
  Fixture f;
  std::string body;
  // Both spellings of a space are covered: "%20" decodes as 2 * 16 + 0 = 32, and '+' becomes a
  // space too.
  EXPECT_EQ(Get(f.port, "/v1/echo?x=a%20b+c", &body), 200);
  EXPECT_EQ(body, "a b c");
  EXPECT_EQ(Get(f.port, "/v1/missing", nullptr), 404);
}

TEST(Listener, WebSocketEchoesAndOversizedFrameClosesOnlyThatSession) {
  Fixture f;
  net::io_context ioc;
  auto open = [&](websocket::stream<tcp::socket>& ws) {
    ws.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), f.port));
    ws.handshake("127.0.0.1", "/v1/echo-ws");
    ws.binary(true);
  };
  websocket::stream<tcp::socket> a(ioc), b(ioc);
  open(a);
  open(b);
  a.write(net::buffer(std::string("hello")));
  beast::flat_buffer buffer;
  a.read(buffer);
  EXPECT_EQ(beast::buffers_to_string(buffer.data()), "hello");

  // Four times the fixture's limit of 1024 bytes.
  b.write(net::buffer(std::string(4096, 'x')));
  beast::flat_buffer bb;
  beast::error_code ec;
  b.read(bb, ec);
  EXPECT_TRUE(ec);  // closed by the server

  // A read appends to its buffer, so without clearing, the next comparison would see "hellostill
  // here".
  buffer.clear();
  a.write(net::buffer(std::string("still here")));
  a.read(buffer);
  EXPECT_EQ(beast::buffers_to_string(buffer.data()), "still here");
}

TEST(Listener, AWebSocketBurstArrivesWholeAndInOrderWithThePongAndThenTheClose) {
  Fixture f;
  net::io_context ioc;
  websocket::stream<tcp::socket> ws(ioc);
  ws.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), f.port));
  ws.handshake("127.0.0.1", "/v1/burst-ws");
  ws.binary(true);
  ws.write(net::buffer(std::string("go")));
  ws.ping({});  // answered by the server's read while its frames go out
  // All three are written before the client reads anything, so the close can be asked for while
  // the burst is still going out. The frames queued ahead of it must arrive first.
  ws.write(net::buffer(std::string("end")));
  bool pong = false;
  // Control frames are handled inside read(), so the callback has to be in place before the loop
  // below.
  ws.control_callback([&](websocket::frame_type kind, beast::string_view) {
    if (kind == websocket::frame_type::pong) pong = true;
  });
  std::vector<std::string> got;
  beast::error_code ec;
  for (;;) {
    // A new buffer per message keeps frames apart, since read() would append to an old one.
    beast::flat_buffer buffer;
    ws.read(buffer, ec);
    if (ec) break;
    got.push_back(beast::buffers_to_string(buffer.data()));
  }
  EXPECT_EQ(ec, websocket::error::closed);  // a close frame after the last frame
  EXPECT_EQ(ws.reason().code, websocket::close_code::normal);
  const auto want = BurstEndpoint::Burst();
  // Fatal, because the loop below indexes `got` by the size of `want`.
  ASSERT_EQ(got.size(), want.size());
  // Compares with == inside EXPECT_TRUE so that a mismatch prints the index and size, not up to
  // 70000 bytes of payload.
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(got[i] == want[i]) << "frame " << i << " of " << want[i].size() << " bytes";
  EXPECT_TRUE(pong);
}

// Answers every frame with 256 KiB of frames.
class FloodEndpoint : public server::http::WebSocketEndpoint {
 public:
  void OnOpen(std::uint64_t, std::shared_ptr<server::http::WebSocketLink> link) override {
    link_ = link;
  }
  void OnMessage(std::uint64_t, std::string_view) override {
    // The 16 sends share one string of 16 KiB, so a reply of 256 KiB costs a single allocation of
    // payload.
    auto frame = std::make_shared<const std::string>(16 * 1024, 'x');
    if (auto link = link_.lock())
      for (int i = 0; i < 16; ++i) link->Send(frame);
  }
  void OnClose(std::uint64_t) override {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  bool WaitClosed() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers a close that came before the wait began, and the time limit turns a
    // session that is never dropped into a failed check instead of a hang.
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return closed_; });
  }

 private:
  std::weak_ptr<server::http::WebSocketLink> link_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool closed_ = false;
};

TEST(Listener, APeerThatStopsReadingIsDroppedOnceWhatWaitsForItPassesTheCap) {
  Router router;
  auto flood = std::make_shared<FloodEndpoint>();
  router.AddWebSocket("/v1/flood-ws", flood);
  ListenerOptions options;
  options.maxQueuedBytes = 1024 * 1024;
  Listener listener(router, options);
  // Start() checks the pointer before it stores a message, so null is accepted when the reason is
  // not wanted.
  auto port = listener.Start(nullptr);
  ASSERT_TRUE(port);
  net::io_context ioc;
  websocket::stream<tcp::socket> ws(ioc);
  ws.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), *port));
  ws.handshake("127.0.0.1", "/v1/flood-ws");
  ws.binary(true);
  // Asks for far more than the socket buffers hold and the cap allows, and reads none of it.
  beast::error_code ec;
  // In full this asks for 200 * 256 KiB = 50 MiB against a cap of 1 MiB. The loop ends early once
  // a write fails, which happens when the server has already dropped the connection.
  for (int i = 0; i < 200 && !ec; ++i) ws.write(net::buffer(std::string("more")), ec);
  EXPECT_TRUE(flood->WaitClosed());
}

TEST(Listener, UpgradeAtUnknownPathIsRefused) {
  Fixture f;
  net::io_context ioc;
  websocket::stream<tcp::socket> ws(ioc);
  ws.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), f.port));
  beast::error_code ec;
  // The session finds no endpoint at this path and answers 404 instead of switching protocols,
  // which the client's handshake reports as an error.
  ws.handshake("127.0.0.1", "/nowhere", ec);
  EXPECT_TRUE(ec);
}

// The status of the answer to raw request bytes, or 0 when the server closed without one.
int RawStatus(std::uint16_t port, const std::string& bytes) {
  // A plain socket sends the bytes as they are; Beast's request types would not produce some of
  // the malformed heads tested below.
  net::io_context ioc;
  tcp::socket s(ioc);
  s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  net::write(s, net::buffer(bytes));
  beast::flat_buffer buffer;
  beast::http::response<beast::http::string_body> res;
  beast::error_code ec;
  beast::http::read(s, buffer, res, ec);
  return ec ? 0 : res.result_int();
}

TEST(Listener, MalformedRequestsAreAnsweredBeforeTheClose) {
  Fixture f;
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::string head = "POST /v1/echo HTTP/1.1\r\nHost: x\r\n";
  // `head` has no closing blank line, so each case that uses it adds its own. The NUL case gives
  // an explicit length because a plain literal would end at the NUL. The 9000-byte field passes
  // Beast's default header limit of 8 KiB, which the session leaves in place as it sets only the
  // body limit.
  const Case cases[] = {
      {"two lengths", head + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
      {"a length beside chunked",
       head + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {"a NUL in a field", head + std::string("X-A: a\0b\r\n\r\n", 13), 400},
      {"an 8 KB header", head + "X-Big: " + std::string(9000, 'x') + "\r\n\r\n", 431},
      {"a sound request", "GET /v1/echo?x=1 HTTP/1.1\r\nHost: x\r\n\r\n", 200},
  };
  for (const Case& c : cases) EXPECT_EQ(RawStatus(f.port, c.request), c.status) << c.what;
}

TEST(Listener, AnswersKeepTheConnectionOrCloseItAsTheRequestAsks) {
  Fixture f;
  const auto& kept = f.kept;
  struct Case {
    const char* what;
    std::string request;
    const char* connection;  // the answer's Connection field, or "" for none
    bool keptOpen;
  };
  // Both versions with both outcomes. The server sends a Connection field only when the outcome
  // differs from the version's default, so a kept 1.1 connection and a closed 1.0 one carry none.
  const Case cases[] = {
      {"HTTP/1.1", "GET /v1/kept HTTP/1.1\r\nHost: x\r\n\r\n", "", true},
      {"HTTP/1.1 asking to close", "GET /v1/kept HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "close", false},
      {"HTTP/1.0", "GET /v1/kept HTTP/1.0\r\nHost: x\r\n\r\n", "", false},
      {"HTTP/1.0 asking to keep it",
       "GET /v1/kept HTTP/1.0\r\nHost: x\r\nConnection: keep-alive\r\n\r\n", "keep-alive", true},
  };
  for (const Case& c : cases) {
    net::io_context ioc;
    tcp::socket s(ioc);
    s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), f.port));
    // Outlives both rounds, because a read may take in bytes beyond the message it returns and
    // those belong to the next one.
    beast::flat_buffer buffer;
    for (int round = 0; round < 2; ++round) {
      net::write(s, net::buffer(c.request));
      beast::http::response<beast::http::string_body> res;
      beast::error_code ec;
      beast::http::read(s, buffer, res, ec);
      // The second round asks only whether the connection still answers; the contents were checked
      // in the first.
      if (round == 1) {
        EXPECT_EQ(!ec, c.keptOpen) << c.what << ": " << ec.message();
        break;
      }
      ASSERT_FALSE(ec) << c.what << ": " << ec.message();
      EXPECT_EQ(res.result_int(), 200) << c.what;
      EXPECT_EQ(res.version(), c.request.find("HTTP/1.0") != std::string::npos ? 10u : 11u)
          << c.what;
      EXPECT_EQ(res.body(), *kept) << c.what;
      EXPECT_EQ(res[beast::http::field::content_length], std::to_string(kept->size())) << c.what;
      EXPECT_EQ(res[beast::http::field::content_type], "application/json") << c.what;
      EXPECT_EQ(res[beast::http::field::cache_control], "no-store") << c.what;
      EXPECT_EQ(res[beast::http::field::server], "varnel-server") << c.what;
      // Looking up an absent field gives an empty string, so "" in the table matches an answer
      // without one.
      EXPECT_EQ(res[beast::http::field::connection], c.connection) << c.what;
    }
  }
}

TEST(Listener, AtTheDescriptorLimitAcceptingBacksOffAndResumesOnceDescriptorsFree) {
  // Declared before the listener, so they outlive its I/O thread, which runs the callback that
  // uses them.
  std::mutex mutex;
  std::condition_variable changed;
  int backOffs = 0;
  Router router;
  router.Add("GET", "/v1/echo", [](const Request&) { return Response::Json(200, "ok"); });
  ListenerOptions options;
  options.onAcceptBackOff = [&] {
    std::lock_guard lock(mutex);
    ++backOffs;
    changed.notify_all();
  };
  Listener listener(router, options);
  auto port = listener.Start(nullptr);
  ASSERT_TRUE(port);

  // One request first: the sanitizers' first look at a type needs descriptors of its own.
  ASSERT_EQ(RawStatus(*port, "GET /v1/echo HTTP/1.1\r\nHost: x\r\n\r\n"), 200);
  // Everything the client needs exists before the descriptors run out: connecting an open
  // socket takes none.
  net::io_context ioc;
  tcp::socket client(ioc);
  client.open(tcp::v4());
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  // Caps the number of descriptors the loop below has to take where the soft limit is large.
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 4096);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  for (int fd; (fd = ::dup(0)) >= 0;) filler.push_back(fd);
  // The kernel completes the connection from the listen queue, so this succeeds although the
  // server can't accept it yet.
  client.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), *port));
  {
    std::unique_lock lock(mutex);
    // The pauses double from 10 ms, so the third failure comes after about 10 + 20 = 30 ms. They
    // stop growing at 1000 ms, so even the full ten seconds would give 16 failures, under the
    // bound of 20 checked at the end. The check is not fatal, so the descriptors and the limit are
    // restored either way.
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return backOffs >= 3; }));
  }
  for (int fd : filler) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);

  std::string request = "GET /v1/echo HTTP/1.1\r\nHost: x\r\n\r\n";
  // The connection may still be queued here. The request waits in the socket buffer until the
  // back-off timer fires and the next accept takes the connection.
  net::write(client, net::buffer(request));
  beast::flat_buffer buffer;
  beast::http::response<beast::http::string_body> res;
  beast::http::read(client, buffer, res);
  EXPECT_EQ(res.result_int(), 200);
  // Retrying at once would have failed thousands of times in the same while.
  EXPECT_LT(listener.AcceptBackOffs(), 20u);
}

}  // namespace
