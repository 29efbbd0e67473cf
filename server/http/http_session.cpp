// One HTTP connection: reads requests, dispatches them through the Router, and hands upgrade
// requests at a registered path to a WebSocket session.
#include <array>

#include "server/http/sessions.h"

namespace server::http::detail {

namespace {

namespace http = beast::http;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out += ' ';
    } else if (in[i] == '%' && i + 2 < in.size() && HexValue(in[i + 1]) >= 0 &&
               HexValue(in[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

void SplitTarget(std::string_view target, Request& req) {
  auto q = target.find('?');
  req.path = std::string(target.substr(0, q));
  if (q == std::string_view::npos) return;
  std::string_view rest = target.substr(q + 1);
  while (!rest.empty()) {
    auto amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    auto eq = pair.find('=');
    std::string key = PercentDecode(pair.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : PercentDecode(pair.substr(eq + 1));
    if (!key.empty()) req.query[key] = value;
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
}

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, std::shared_ptr<SessionContext> context)
      : stream_(std::move(socket)), context_(std::move(context)) {
    beast::error_code ec;
    auto remote = stream_.socket().remote_endpoint(ec);
    if (!ec) remoteAddress_ = remote.address().to_string();
  }

  void Run() { Read(); }

 private:
  void Read() {
    parser_.emplace();
    parser_->body_limit(context_->options.maxBodyBytes);
    stream_.expires_after(std::chrono::seconds(30));
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (ec == http::error::body_limit) {
      WriteError(413, R"({"code":413,"error":"body too large"})");
      return;
    }
    if (ec == http::error::header_limit) {
      WriteError(431, R"({"code":431,"error":"request header fields too large"})");
      return;
    }
    if (ec && ec.category() == beast::error_code(http::error::bad_method).category() &&
        ec != http::error::end_of_stream && ec != http::error::partial_message) {
      // A request the parser refused (two lengths, a length beside chunked, a NUL in a field):
      // say so before closing rather than leave the client guessing.
      WriteError(400, R"({"code":400,"error":"malformed request"})");
      return;
    }
    if (ec) {
      stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
      return;
    }
    auto req = parser_->release();
    Request request;
    request.method = std::string(req.method_string());
    SplitTarget(std::string_view(req.target().data(), req.target().size()), request);
    if (beast::websocket::is_upgrade(req)) {
      auto endpoint = context_->router->WebSocketAt(request.path);
      if (!endpoint) {
        WriteError(404, R"({"code":404,"error":"not found"})");
        return;
      }
      // The WebSocket stream keeps its own time-outs: the socket alone goes on.
      stream_.expires_never();
      StartWebSocketSession(stream_.release_socket(), std::move(req), std::move(endpoint), context_,
                            remoteAddress_);
      return;
    }
    for (const auto& field : req) {
      std::string name(field.name_string());
      for (auto& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      request.headers[name] = std::string(field.value());
    }
    request.body = std::move(req.body());
    request.remoteAddress = remoteAddress_;
    bool keepAlive = req.keep_alive();
    unsigned version = req.version();
    if (!context_->router->MayBlock(request)) {
      Write(context_->router->Dispatch(request), keepAlive, version);
      return;
    }
    if (auto answer = context_->router->AnswerFromMemory(request)) {
      Write(std::move(*answer), keepAlive, version);
      return;
    }
    // Reading the next request waits for this answer, so one connection's calls stay in order.
    net::post(*context_->workers, [self = shared_from_this(), request = std::move(request),
                                   keepAlive, version]() mutable {
      Response response = self->context_->router->Dispatch(request);
      auto executor = self->stream_.get_executor();
      net::post(executor,
                [self = std::move(self), response = std::move(response), keepAlive,
                 version]() mutable { self->Write(std::move(response), keepAlive, version); });
    });
  }

  void WriteError(int status, std::string body) {
    Write(Response::Json(status, std::move(body)), false, 11);
  }

  // The head is written by hand and goes out with the body in one gathered write: Beast's
  // serializer costs more than the rest of a cached answer's path. One answer is in flight per
  // session (the next read waits for it), so its head and body are kept in the session.
  void Write(Response response, bool keepAlive, unsigned version) {
    answer_ = std::move(response);
    const std::string& body = answer_.sharedBody ? *answer_.sharedBody : answer_.body;
    FormatHead(answer_, body.size(), keepAlive, version, head_);
    std::array<net::const_buffer, 2> buffers{net::buffer(head_), net::buffer(body)};
    net::async_write(stream_, buffers,
                     [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                       self->answer_ = Response();
                       if (ec || !keepAlive) {
                         self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
                         return;
                       }
                       self->Read();
                     });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<SessionContext> context_;
  std::string remoteAddress_;
  Response answer_;  // the answer being written
  std::string head_;
};

}  // namespace

void FormatHead(const Response& response, std::size_t bodySize, bool keepAlive, unsigned version,
                std::string& out) {
  out.clear();
  out += version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
  out += std::to_string(response.status);
  out += ' ';
  auto reason = http::obsolete_reason(static_cast<http::status>(response.status));
  out.append(reason.data(), reason.size());
  out += "\r\nServer: varnel-server\r\nContent-Type: ";
  out += response.contentType;
  out += "\r\n";
  for (const auto& [name, value] : response.headers) {
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
  }
  // HTTP/1.1 keeps the connection unless told otherwise, 1.0 closes it unless told otherwise.
  if (version == 10 && keepAlive) out += "Connection: keep-alive\r\n";
  if (version != 10 && !keepAlive) out += "Connection: close\r\n";
  out += "Content-Length: ";
  out += std::to_string(bodySize);
  out += "\r\n\r\n";
}

void StartHttpSession(tcp::socket socket, std::shared_ptr<SessionContext> context) {
  std::make_shared<HttpSession>(std::move(socket), std::move(context))->Run();
}

}  // namespace server::http::detail
