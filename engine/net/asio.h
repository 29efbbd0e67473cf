#pragma once
// The one way into Asio and Beast, for the server and the client alike. Boost 1.74's Asio under
// C++20 uses std::exchange without including <utility>, so it must come first.
// clang-format off
#include <utility>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
// clang-format on

namespace engine::net {

// Room and backend messages are small and answered at once: without this, the second of two
// frames written back to back waits for the peer's delayed acknowledgement (about 40 ms).
inline void SetNoDelay(boost::asio::ip::tcp::socket& socket) {
  boost::system::error_code ignored;
  socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
}

}  // namespace engine::net
