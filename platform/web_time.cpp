/*
 * Gets the time from a web service or from a function in the process, and reads the device's
 * steady clock. Shared picks the client by whether a server address is set, and both kinds answer
 * with the same JSON text, which ParseWebTimeAnswer turns into milliseconds. The shared client and
 * the clock's source are statics that can be replaced.
 */
#include "platform/web_time.h"

#include <time.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scheduler.h"
#include "platform/date_time_text.h"
#include "platform/server_address.h"
#include "platform/web_get.h"
#include "server/backend/iso_time.h"

namespace platform {

namespace {

std::unique_ptr<WebTimeClient>& SharedClient() {
  static std::unique_ptr<WebTimeClient> client;
  return client;
}

std::function<double()>& SteadySource() {
  static std::function<double()> source;
  return source;
}

}  // namespace

WebTimeClient& WebTimeClient::Shared() {
  auto& client = SharedClient();
  // The choice is made on the first call and kept: an address set later has no effect until Reset
  // or Set.
  if (client) return *client;
  if (ServerAddress::BaseUrl().empty()) {
    // The game talks to the server's cores in process: so does its clock.
    auto local = std::make_unique<InProcessWebTime>();
    local->nowMs = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
    client = std::move(local);
  } else {
    client = std::make_unique<HttpWebTimeClient>();
  }
  return *client;
}

void WebTimeClient::Set(std::unique_ptr<WebTimeClient> client) {
  SharedClient() = std::move(client);
}

void WebTimeClient::Reset() {
  SharedClient().reset();
}

HttpWebTimeClient::HttpWebTimeClient(double timeoutSeconds)
    : alive_(std::make_shared<bool>(true)), timeoutSeconds_(timeoutSeconds) {}

// WebGet reads this flag on the main thread just before calling back. It is a plain bool, so the
// client has to be destroyed on that thread too.
HttpWebTimeClient::~HttpWebTimeClient() {
  *alive_ = false;
}

void HttpWebTimeClient::Get(const std::string& url, Done done) {
  WebGetLimits limits;
  limits.timeoutSeconds = timeoutSeconds_;
  WebGet(url, limits, alive_, [done = std::move(done)](const WebGetAnswer& answer) {
    done({answer.ok, answer.body, answer.error});
  });
}

void InProcessWebTime::Get(const std::string&, Done done) {
  // Counts requests that fail or never get an answer as well.
  ++requests;
  if (failures > 0) {
    --failures;
    engine::DelayedCall(
        latency,
        [alive = alive_, done] {
          if (*alive) done({false, "", "refused"});
        },
        true);
    return;
  }
  if (!nowMs) return;  // a service that never answers
  // The function is copied now but called after the latency, so the answer carries the time of its
  // delivery, not of the request.
  engine::DelayedCall(
      latency,
      [alive = alive_, done, now = nowMs] {
        if (*alive) done({true, WebTimeAnswerText(now()), ""});
      },
      true);
}

std::optional<std::int64_t> ParseWebTimeAnswer(const std::string& body) {
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  // Text that is not JSON parses to a discarded value, which is no object either, so it ends here
  // without an exception.
  if (!j.is_object()) return std::nullopt;
  auto it = j.find("datetime");
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return ParseRoundTripDateTime(it->get<std::string>());
}

std::string WebTimeAnswerText(std::int64_t ms) {
  nlohmann::json j;
  j["datetime"] = server::backend::FormatIso8601(ms, 0, 6, true);
  j["utc_datetime"] = server::backend::FormatIso8601(ms, 0, 6);
  // Whole seconds: 1999 ms gives 1.
  j["unixtime"] = ms / 1000;
  j["timezone"] = "UTC";
  return j.dump();
}

double SteadyClock::Seconds() {
  if (const auto& source = SteadySource()) return source();
  // The boot-time clock keeps counting while the machine sleeps; the monotonic one does not.
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  // 12 s and 500000000 ns give 12.5.
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void SteadyClock::SetSource(std::function<double()> source) {
  SteadySource() = std::move(source);
}

}  // namespace platform
