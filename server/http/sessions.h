#pragma once
// Internal to the listener: the per-connection HTTP and WebSocket sessions.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/asio.h"
#include "server/http/listener.h"

namespace server::http::detail {

namespace beast = boost::beast;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct SessionContext {
  const Router* router = nullptr;
  net::thread_pool* workers = nullptr;  // where handlers that may block run
  ListenerOptions options;
  std::atomic<std::uint64_t> nextLinkId{1};
};

// Writes the head of an HTTP answer (status line, fields, the blank line) into `out`.
void FormatHead(const Response& response, std::size_t bodySize, bool keepAlive, unsigned version,
                std::string& out);

// Serves HTTP requests on one connection until it closes or upgrades.
void StartHttpSession(tcp::socket socket, std::shared_ptr<SessionContext> context);

// Takes over a connection whose upgrade request was read.
void StartWebSocketSession(tcp::socket socket,
                           beast::http::request<beast::http::string_body> upgrade,
                           std::shared_ptr<WebSocketEndpoint> endpoint,
                           std::shared_ptr<SessionContext> context, std::string remoteAddress);

}  // namespace server::http::detail
