/*
 * Registers a POST route for each backend call name and three GET routes for the web clock. A
 * request's ticket header and remote address become a CallContext, the service returns a
 * CallResult, and one shared lambda turns that into an uncacheable JSON response. The handlers
 * hold the service by shared_ptr, so it lives at least as long as they do.
 */
#include "server/backend/backend_routes.h"

#include <nlohmann/json.hpp>

#include "server/backend/iso_time.h"

namespace server::backend {

std::string TimeAnswer(std::int64_t ms, int offsetMinutes, const char* zone) {
  // Both texts are made from the same ms and so name one instant. unixtime drops the fraction:
  // 1999 ms gives 1.
  nlohmann::json body = {{"datetime", FormatIso8601(ms, offsetMinutes, 6, true)},
                         {"utc_datetime", FormatIso8601(ms, 0, 6)},
                         {"unixtime", ms / 1000},
                         {"timezone", zone}};
  return DumpJson(body);
}

void RegisterRoutes(http::Router& router, std::shared_ptr<BackendService> service) {
  auto toResponse = [](const CallResult& result) {
    // Text() is called only when no ready text exists; otherwise the body stays empty and the text
    // goes out through sharedBody.
    http::Response response =
        http::Response::Json(result.httpStatus, result.text ? std::string() : result.Text());
    response.sharedBody = result.text;
    response.headers.push_back({"Cache-Control", "no-store"});
    return response;
  };
  for (const std::string& name : BackendService::CallNames()) {
    auto handler = [service, name, toResponse](const http::Request& request) {
      CallContext context{request.Header(kSessionTicketHeader), request.remoteAddress};
      return toResponse(service->Call(name, request.body, context));
    };
    if (!BackendService::MayAnswerFromMemory(name)) {
      router.Add("POST", "/v1/" + name, handler);
      continue;
    }
    // The second lambda returns nullopt when memory holds no answer; the full handler is
    // registered beside it for that case.
    router.Add(
        "POST", "/v1/" + name, handler,
        [service, name, toResponse](const http::Request& request) -> std::optional<http::Response> {
          CallContext context{request.Header(kSessionTicketHeader), request.remoteAddress};
          auto result = service->AnswerFromMemory(name, request.body, context);
          if (!result) return std::nullopt;
          return toResponse(*result);
        });
  }
  struct Zone {
    const char* path;
    int offsetMinutes;
    const char* name;
  };
  // EST is a fixed offset by definition (no summer time), so no zone database is needed.
  for (Zone zone : {Zone{"/v1/time", 0, "UTC"}, Zone{"/api/timezone/UTC", 0, "UTC"},
                    Zone{"/api/timezone/EST", -300, "EST"}}) {
    router.Add(
        "GET", zone.path,
        [service, zone](const http::Request&) {
          http::Response response =
              http::Response::Json(200, TimeAnswer(service->Now(), zone.offsetMinutes, zone.name));
          response.headers.push_back({"Cache-Control", "no-store"});
          return response;
        },
        http::Cost::Cheap);
  }
}

}  // namespace server::backend
