/*
 * Sends one JSON request at a time to a server on this machine and returns the status with the
 * parsed body. The public calls all end in Send, which connects on first use and keeps the stream
 * for the next call. An exchange that fails twice, or a refused connection, comes back as status
 * 0. The stream is shared without a lock, so use one client per thread.
 */
#pragma once
// A blocking HTTP/1.1 client for tests against varnel-server on loopback: one kept-alive
// connection, reopened when the server closed it.
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "engine/net/asio.h"

namespace varnel::testing {

struct HttpAnswer {
  int status = 0;  // 0: no answer (connection refused or dropped)
  // Null when there was no answer; a discarded value when the reply was not valid JSON, so check
  // is_discarded() before reading fields.
  nlohmann::json body;
};

class HttpTestClient {
 public:
  explicit HttpTestClient(std::uint16_t port) : port_(port) {}

  HttpAnswer Post(const std::string& path, const nlohmann::json& body,
                  const std::string& ticket = "") {
    return PostRaw(path, body.dump(), ticket);
  }
  // Sends the text unchanged, so a test can also post malformed JSON.
  HttpAnswer PostRaw(const std::string& path, const std::string& body,
                     const std::string& ticket = "") {
    return Send(boost::beast::http::verb::post, path, body, ticket);
  }
  HttpAnswer Get(const std::string& path) {
    return Send(boost::beast::http::verb::get, path, "", "");
  }

 private:
  HttpAnswer Send(boost::beast::http::verb verb, const std::string& path, const std::string& body,
                  const std::string& ticket) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    // The second pass is for a stale connection: it reconnects and sends the whole request again.
    // A failed connect returns at once instead.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!stream_) {
        stream_.emplace(ioc_);
        beast::error_code ec;
        stream_->expires_after(std::chrono::seconds(10));
        stream_->connect(
            boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port_), ec);
        if (ec) {
          stream_.reset();
          return {};
        }
        engine::net::SetNoDelay(stream_->socket());
      }
      http::request<http::string_body> req(verb, path, 11);
      req.set(http::field::host, "127.0.0.1");
      req.set(http::field::content_type, "application/json");
      if (!ticket.empty()) req.set("X-Session-Ticket", ticket);
      req.body() = body;
      // Must follow the body assignment, because it derives Content-Length from the body.
      req.prepare_payload();
      req.keep_alive(true);
      beast::error_code ec;
      stream_->expires_after(std::chrono::seconds(10));
      http::write(*stream_, req, ec);
      beast::flat_buffer buffer;
      http::response<http::string_body> res;
      if (!ec) http::read(*stream_, buffer, res, ec);
      if (ec) {
        stream_.reset();  // a kept-alive connection the server closed: try once more
        continue;
      }
      // The reply is already held in res, so the stream can go; the next call reconnects.
      if (!res.keep_alive()) stream_.reset();
      HttpAnswer answer;
      answer.status = res.result_int();
      answer.body = nlohmann::json::parse(res.body(), nullptr, false);
      return answer;
    }
    return {};
  }

  std::uint16_t port_;
  // Declared before stream_ so that it outlives the stream built on it.
  boost::asio::io_context ioc_;
  std::optional<boost::beast::tcp_stream> stream_;
};

}  // namespace varnel::testing
