#pragma once
// The web time source: a GET of a time service's address whose answer is a JSON object with a
// "datetime" member (ISO 8601 with a UTC offset). The HTTP client talks to varnel-server's
// clock; the in-process one answers from a function on the game clock, or never (tests).
//
// Also the device's steady clock, which keeps counting while the app is suspended; headless
// and in tests it is replaced by one driven from the game clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct WebTimeAnswer {
  bool ok = false;
  std::string body;   // the answer text when ok
  std::string error;  // why not, otherwise
};

class WebTimeClient {
 public:
  using Done = std::function<void(const WebTimeAnswer&)>;
  virtual ~WebTimeClient() = default;
  // Starts a GET; `done` runs on the main thread, at most once. Handles of requests still in
  // flight when the client is destroyed never call back.
  virtual void Get(const std::string& url, Done done) = 0;

  // The client the app uses; an HTTP client unless one was set.
  static WebTimeClient& Shared();
  static void Set(std::unique_ptr<WebTimeClient> client);
  static void Reset();
};

// libcurl on a worker thread per request (WebGet).
class HttpWebTimeClient final : public WebTimeClient {
 public:
  explicit HttpWebTimeClient(double timeoutSeconds = 30);
  ~HttpWebTimeClient() override;
  void Get(const std::string& url, Done done) override;

 private:
  std::shared_ptr<bool> alive_;  // answers are dropped once the client is gone
  double timeoutSeconds_;
};

// Answers from `nowMs` (milliseconds since the epoch) after `latency` seconds of game time;
// with no function set it never answers; `failures` next requests fail at once.
class InProcessWebTime final : public WebTimeClient {
 public:
  std::function<std::int64_t()> nowMs;
  double latency = 0.05;
  int failures = 0;
  int requests = 0;
  void Get(const std::string& url, Done done) override;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The "datetime" member of a time service's answer, as milliseconds since the epoch.
std::optional<std::int64_t> ParseWebTimeAnswer(const std::string& body);
// The answer a time service gives for an instant (UTC).
std::string WebTimeAnswerText(std::int64_t ms);

class SteadyClock {
 public:
  // Seconds since an arbitrary start, counting suspension.
  static double Seconds();
  static void SetSource(std::function<double()> source);  // empty: the device's clock
};

}  // namespace platform
