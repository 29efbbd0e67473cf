#pragma once
// A blocking room-protocol client for tests against varnel-server on loopback: it sends maps
// and hands back the next message of a type, keeping the others for later calls.
#include <chrono>
#include <string>
#include <vector>

#include "engine/net/asio.h"
#include "server/rooms/wire.h"

namespace varnel::testing {

class TestSocket {
  using Json = server::rooms::Json;
  using tcp = boost::asio::ip::tcp;

 public:
  explicit TestSocket(std::uint16_t port) : ws_(ioc_) {
    boost::beast::get_lowest_layer(ws_).connect(
        tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    ws_.handshake("127.0.0.1", "/v1/rooms");
    ws_.binary(true);
  }

  void Send(const Json& m) { ws_.write(boost::asio::buffer(server::rooms::EncodeFrame(m))); }

  // The next message of the given type (others are kept for later calls), or null after 10 s.
  Json Next(const std::string& type) {
    for (;;) {
      for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i]["t"] == type) {
          Json m = pending_[i];
          pending_.erase(pending_.begin() + static_cast<long>(i));
          return m;
        }
      }
      if (!ReadOne()) return nullptr;
    }
  }

  void ForgetPending() { pending_.clear(); }

  void Kill() { boost::beast::get_lowest_layer(ws_).socket().close(); }

 private:
  bool ReadOne() {
    boost::beast::flat_buffer buffer;
    bool done = false;
    boost::beast::error_code ec;
    ws_.async_read(buffer, [&](boost::beast::error_code e, std::size_t) { ec = e, done = true; });
    ioc_.restart();
    ioc_.run_for(std::chrono::seconds(10));
    if (!done || ec) return false;
    auto m = server::rooms::DecodeFrame(
        std::string_view(static_cast<const char*>(buffer.data().data()), buffer.data().size()));
    if (!m) return false;
    pending_.push_back(*m);
    return true;
  }

  boost::asio::io_context ioc_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  std::vector<Json> pending_;
};

}  // namespace varnel::testing
