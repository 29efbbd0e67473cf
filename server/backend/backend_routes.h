#pragma once
// The backend's HTTP face: every call is "POST /v1/<CallName>" with a JSON body and the session
// ticket in the "X-Session-Ticket" header; "GET /v1/time" (and "/api/timezone/EST" and
// "/api/timezone/UTC") answer the web clock.
#include <memory>

#include "server/backend/backend_service.h"
#include "server/http/router.h"

namespace server::backend {

inline constexpr const char* kSessionTicketHeader = "X-Session-Ticket";

void RegisterRoutes(http::Router& router, std::shared_ptr<BackendService> service);

// The web clock's answer at the instant: {"datetime","utc_datetime","unixtime","timezone"}.
std::string TimeAnswer(std::int64_t ms, int offsetMinutes, const char* zone);

}  // namespace server::backend
