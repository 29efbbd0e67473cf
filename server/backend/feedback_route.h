#pragma once
// Players' feedback reports: "POST /v1/SubmitFeedback" with the session ticket and a JSON body
// {"title","description"}. Reports are kept in their own SQLite file (feedback.db in the data
// directory), a few per player and hour; nothing is ever sent back but the answer.
#include <memory>
#include <mutex>
#include <string>

#include "server/backend/backend_service.h"
#include "server/backend/rate_limiter.h"
#include "server/http/router.h"
#include "server/store/sqlite_db.h"

namespace server::backend {

class FeedbackStore {
 public:
  static constexpr std::size_t kMaxTitle = 120;
  static constexpr std::size_t kMaxDescription = 4000;
  static constexpr int kPerPlayerPerHour = 3;

  // Opens (creating) the file; false when it cannot be used.
  bool Open(const std::string& path, store::SqliteDb::Sync sync);
  // Checks and keeps one report; the answer in the backend's envelope.
  CallResult Submit(const store::SessionRecord& session, std::string_view body, std::int64_t nowMs);
  // Reports kept for the player (tests and operators).
  int CountFor(const std::string& playerId);

 private:
  std::mutex mutex_;
  store::SqliteDb db_;
  RateLimiter limiter_{kPerPlayerPerHour, 3600 * 1000 / kPerPlayerPerHour};
};

void RegisterFeedbackRoute(http::Router& router, std::shared_ptr<BackendService> service,
                           std::shared_ptr<FeedbackStore> store);

}  // namespace server::backend
