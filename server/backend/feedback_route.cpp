/*
 * Accepts player reports at POST /v1/SubmitFeedback and keeps each as a row in an SQLite table.
 * The route turns the ticket header into a session, then Submit() checks the body, applies the
 * player's rate limit and inserts the row. Open() creates the table and so comes before the other
 * methods; one mutex guards the connection in all three.
 */
#include "server/backend/feedback_route.h"

#include <nlohmann/json.hpp>

#include "server/backend/backend_routes.h"

namespace server::backend {

namespace {

using nlohmann::json;

// Printable text: no control characters but line breaks and tabs.
bool Printable(const std::string& text) {
  // The unsigned type matters: where char is signed, UTF-8 bytes such as 0xC3 would be negative,
  // count as below 0x20 and get accented text refused.
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return false;
  return true;
}

}  // namespace

bool FeedbackStore::Open(const std::string& path, store::SqliteDb::Sync sync) {
  std::lock_guard lock(mutex_);
  if (!db_.Open(path, sync)) return false;
  return db_.Exec(
      "CREATE TABLE IF NOT EXISTS feedback ("
      " id INTEGER PRIMARY KEY, player_id TEXT NOT NULL, title_id TEXT NOT NULL,"
      " title TEXT NOT NULL, description TEXT NOT NULL, created INTEGER NOT NULL)");
}

// The checks come before the limiter, so a malformed report uses up none of the player's
// allowance; a failed insert does. Player and title come from the session, never from the body.
CallResult FeedbackStore::Submit(const store::SessionRecord& session, std::string_view body,
                                 std::int64_t nowMs) {
  // Parsing without exceptions turns bad JSON into a value that is not an object. contains() must
  // come before each [], which on a const object requires the key to exist.
  const json request = json::parse(body, nullptr, false);
  if (!request.is_object() || !request.contains("title") || !request["title"].is_string() ||
      !request.contains("description") || !request["description"].is_string())
    return BackendService::Error(ErrorCode::InvalidParams, "title and description are required");
  const std::string title = request["title"].get<std::string>();
  const std::string description = request["description"].get<std::string>();
  // Sizes are in bytes, so accented text reaches the limits with fewer characters.
  if (title.empty() || title.size() > kMaxTitle || description.empty() ||
      description.size() > kMaxDescription || !Printable(title) || !Printable(description))
    return BackendService::Error(ErrorCode::InvalidParams, "title or description out of bounds");
  if (!limiter_.TryTake(session.playerId, nowMs))
    return BackendService::Error(ErrorCode::RateLimited, "too many reports; try again later");
  std::lock_guard lock(mutex_);
  store::Statement insert = db_.Prepare(
      "INSERT INTO feedback (player_id, title_id, title, description, created)"
      " VALUES (?, ?, ?, ?, ?)");
  if (!insert.Valid() || !insert.Bind(1, session.playerId)
                              .Bind(2, session.titleId)
                              .Bind(3, title)
                              .Bind(4, description)
                              .Bind(5, nowMs)
                              .Run())
    return BackendService::Error(ErrorCode::ServiceUnavailable, "the report could not be kept");
  return {200, json{{"code", 200}, {"status", "OK"}, {"data", json::object()}}, nullptr};
}

// Zero means no reports or a query that could not run.
int FeedbackStore::CountFor(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  store::Statement count = db_.Prepare("SELECT COUNT(*) FROM feedback WHERE player_id = ?");
  if (!count.Valid() || !count.Bind(1, playerId).Step()) return 0;
  return static_cast<int>(count.Int(0));
}

void RegisterFeedbackRoute(http::Router& router, std::shared_ptr<BackendService> service,
                           std::shared_ptr<FeedbackStore> store) {
  // The captured shared pointers keep service and store alive as long as the route. The store may
  // be null; signed-in players then get ServiceUnavailable.
  router.Add("POST", "/v1/SubmitFeedback", [service, store](const http::Request& request) {
    CallResult result;
    const auto session = service->FindSession(request.Header(kSessionTicketHeader));
    if (!session)
      result = BackendService::Error(ErrorCode::NotAuthenticated, "a session ticket is required");
    else if (!store)
      result = BackendService::Error(ErrorCode::ServiceUnavailable, "feedback is not kept here");
    else
      result = store->Submit(*session, request.body, service->Now());
    http::Response response = http::Response::Json(result.httpStatus, DumpJson(result.body));
    response.headers.push_back({"Cache-Control", "no-store"});
    return response;
  });
}

}  // namespace server::backend
