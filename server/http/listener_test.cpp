#include "server/http/listener.h"

#include <gtest/gtest.h>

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
    std::shared_ptr<server::http::WebSocketLink> link;
    {
      std::lock_guard<std::mutex> lock(mutex_);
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

struct Fixture {
  Router router;
  std::shared_ptr<EchoEndpoint> echo = std::make_shared<EchoEndpoint>();
  std::unique_ptr<Listener> listener;
  std::uint16_t port = 0;

  Fixture() {
    router.Add("GET", "/v1/echo", [](const Request& r) {
      return Response::Json(200, r.query.count("x") ? r.query.at("x") : "none");
    });
    router.AddWebSocket("/v1/echo-ws", echo);
    ListenerOptions options;
    options.maxFrameBytes = 1024;
    listener = std::make_unique<Listener>(router, options);
    std::string error;
    auto bound = listener->Start(&error);
    EXPECT_TRUE(bound) << error;
    port = bound.value_or(0);
  }
};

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

  b.write(net::buffer(std::string(4096, 'x')));
  beast::flat_buffer bb;
  beast::error_code ec;
  b.read(bb, ec);
  EXPECT_TRUE(ec);  // closed by the server

  buffer.clear();
  a.write(net::buffer(std::string("still here")));
  a.read(buffer);
  EXPECT_EQ(beast::buffers_to_string(buffer.data()), "still here");
}

TEST(Listener, UpgradeAtUnknownPathIsRefused) {
  Fixture f;
  net::io_context ioc;
  websocket::stream<tcp::socket> ws(ioc);
  ws.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), f.port));
  beast::error_code ec;
  ws.handshake("127.0.0.1", "/nowhere", ec);
  EXPECT_TRUE(ec);
}

}  // namespace
