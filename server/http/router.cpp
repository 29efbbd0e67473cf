/*
 * Looks requests up in an ordered map keyed by exact method and path. Dispatch, AnswerFromMemory,
 * MayBlock and Has share Find, so they agree on what matches; when it misses, Dispatch scans the
 * table to tell 405 from 404. WebSocket paths sit in a map of their own that Find does not see. No
 * lock is taken, so registration must not overlap with lookups on other threads.
 */
#include "server/http/router.h"

#include <algorithm>
#include <cctype>

namespace server::http {

namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char above 0x7F can be.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}
}  // namespace

std::string Request::Header(std::string_view name) const {
  // Only the asked name is lowered, so a key stored as "Host" would not be found.
  auto it = headers.find(Lower(name));
  return it == headers.end() ? std::string() : it->second;
}

Response Response::Json(int status, std::string body) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

void Router::Add(std::string method, std::string path, Handler handler, Cost cost) {
  routes_[{std::move(method), std::move(path)}] = Route{std::move(handler), cost, {}};
}

void Router::Add(std::string method, std::string path, Handler handler, MemoryAnswer fromMemory) {
  routes_[{std::move(method), std::move(path)}] =
      Route{std::move(handler), Cost::MayBlock, std::move(fromMemory)};
}

const Router::Route* Router::Find(std::string_view method, std::string_view path) const {
  auto it = routes_.find(std::pair<std::string_view, std::string_view>(method, path));
  return it == routes_.end() ? nullptr : &it->second;
}

std::optional<Response> Router::AnswerFromMemory(const Request& request) const {
  const Route* route = Find(request.method, request.path);
  // A route added with a Cost has an empty fromMemory, and calling an empty std::function would
  // throw.
  if (!route || !route->fromMemory) return std::nullopt;
  return route->fromMemory(request);
}

bool Router::MayBlock(const Request& request) const {
  const Route* route = Find(request.method, request.path);
  // An unmatched request gives false, since its 404 or 405 runs no handler.
  return route && route->cost == Cost::MayBlock;
}

bool Router::Has(std::string_view method, std::string_view path) const {
  return Find(method, path) != nullptr;
}

Response Router::Dispatch(const Request& request) const {
  if (const Route* route = Find(request.method, request.path)) return route->handler(request);
  bool pathKnown = std::any_of(routes_.begin(), routes_.end(),
                               [&](const auto& kv) { return kv.first.second == request.path; });
  if (pathKnown) return Response::Json(405, R"({"code":405,"error":"method not allowed"})");
  return Response::Json(404, R"({"code":404,"error":"not found"})");
}

void Router::AddWebSocket(std::string path, std::shared_ptr<WebSocketEndpoint> endpoint) {
  webSockets_[std::move(path)] = std::move(endpoint);
}

std::shared_ptr<WebSocketEndpoint> Router::WebSocketAt(std::string_view path) const {
  auto it = webSockets_.find(path);
  return it == webSockets_.end() ? nullptr : it->second;
}

}  // namespace server::http
