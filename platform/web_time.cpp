#include "platform/web_time.h"

#include <curl/curl.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scheduler.h"
#include "platform/date_time_text.h"
#include "platform/server_address.h"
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

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

WebTimeClient& WebTimeClient::Shared() {
  auto& client = SharedClient();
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

// Requests outlive the client on their threads; the flag tells them whether to answer.
struct HttpWebTimeClient::Shared {
  std::atomic<bool> alive{true};
};

HttpWebTimeClient::HttpWebTimeClient(double timeoutSeconds)
    : shared_(std::make_shared<Shared>()), timeoutSeconds_(timeoutSeconds) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpWebTimeClient::~HttpWebTimeClient() {
  shared_->alive = false;
}

void HttpWebTimeClient::Get(const std::string& url, Done done) {
  std::thread([shared = shared_, url, done = std::move(done),
               timeoutMs = static_cast<long>(timeoutSeconds_ * 1000.0)] {
    WebTimeAnswer answer;
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    const CURLcode result = curl_easy_perform(easy);
    long status = 0;
    if (result == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    if (result != CURLE_OK) {
      answer.error = curl_easy_strerror(result);
    } else if (status != 200) {
      answer.error = "HTTP " + std::to_string(status);
    } else {
      answer.ok = true;
      answer.body = std::move(body);
    }
    engine::MainThread::Post([shared, done, answer] {
      if (shared->alive) done(answer);
    });
  }).detach();
}

void InProcessWebTime::Get(const std::string&, Done done) {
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
  engine::DelayedCall(
      latency,
      [alive = alive_, done, now = nowMs] {
        if (*alive) done({true, WebTimeAnswerText(now()), ""});
      },
      true);
}

std::optional<std::int64_t> ParseWebTimeAnswer(const std::string& body) {
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  auto it = j.find("datetime");
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return ParseRoundTripDateTime(it->get<std::string>());
}

std::string WebTimeAnswerText(std::int64_t ms) {
  nlohmann::json j;
  j["datetime"] = server::backend::FormatIso8601(ms, 0, 6, true);
  j["utc_datetime"] = server::backend::FormatIso8601(ms, 0, 6);
  j["unixtime"] = ms / 1000;
  j["timezone"] = "UTC";
  return j.dump();
}

double SteadyClock::Seconds() {
  if (const auto& source = SteadySource()) return source();
  // The boot-time clock keeps counting while the machine sleeps; the monotonic one does not.
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void SteadyClock::SetSource(std::function<double()> source) {
  SteadySource() = std::move(source);
}

}  // namespace platform
