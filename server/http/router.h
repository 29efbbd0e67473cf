#pragma once
// Route table of varnel-server's HTTP side. The listener parses a request, asks the router for
// a handler by method and path, and writes back what the handler returns. A handler that may
// wait (on the disk, on a lock) runs on the listener's workers, so that no I/O thread, and no
// room traffic behind it, waits with it; only handlers marked cheap run on the I/O thread. A
// route may also answer from memory: when that path has the answer at hand (a cached board for
// a known session) the I/O thread writes it at once, and only a miss goes to the workers.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/http/web_socket.h"

namespace server::http {

struct Request {
  std::string method;                          // "GET", "POST", ...
  std::string path;                            // target without the query, e.g. "/v1/login"
  std::map<std::string, std::string> query;    // decoded query parameters
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string remoteAddress;  // peer address as text, for rate limits

  // Header value by case-insensitive name, or empty.
  std::string Header(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  // When set, the body instead of `body`: an answer kept encoded in memory (a cached board),
  // written out from the one shared copy rather than copied into every response.
  std::shared_ptr<const std::string> sharedBody;
  std::vector<std::pair<std::string, std::string>> headers;

  static Response Json(int status, std::string body);
};

using Handler = std::function<Response(const Request&)>;
// The answer when it is in memory and costs no wait; empty sends the request to the handler.
using MemoryAnswer = std::function<std::optional<Response>(const Request&)>;

enum class Cost { MayBlock, Cheap };

class Router {
 public:
  // Registers a handler for an exact method and path. A later registration of the same pair
  // replaces the earlier one.
  void Add(std::string method, std::string path, Handler handler, Cost cost = Cost::MayBlock);
  // A handler that may block, with a path that answers from memory on the I/O thread.
  void Add(std::string method, std::string path, Handler handler, MemoryAnswer fromMemory);

  // The response of the matching handler; 404 when no path matches, 405 when the path exists
  // under another method.
  Response Dispatch(const Request& request) const;

  bool Has(std::string_view method, std::string_view path) const;
  // False only for a registered handler marked cheap (and for answers that need no handler).
  bool MayBlock(const Request& request) const;
  // The matching route's answer from memory, or empty (none at hand, or no such route).
  std::optional<Response> AnswerFromMemory(const Request& request) const;

  // Registers a WebSocket endpoint: an upgrade request for this exact path is handed to it.
  void AddWebSocket(std::string path, std::shared_ptr<WebSocketEndpoint> endpoint);
  // The endpoint for a path, or null.
  std::shared_ptr<WebSocketEndpoint> WebSocketAt(std::string_view path) const;

 private:
  struct Route {
    Handler handler;
    Cost cost = Cost::MayBlock;
    MemoryAnswer fromMemory;
  };
  // Ordered by method, then path; found by views of them, so a lookup copies neither.
  struct RouteOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::pair<std::string_view, std::string_view>(a.first, a.second) <
             std::pair<std::string_view, std::string_view>(b.first, b.second);
    }
  };
  const Route* Find(std::string_view method, std::string_view path) const;
  std::map<std::pair<std::string, std::string>, Route, RouteOrder> routes_;
  std::map<std::string, std::shared_ptr<WebSocketEndpoint>, std::less<>> webSockets_;
};

}  // namespace server::http
