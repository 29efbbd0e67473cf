#pragma once
// The backend client over the server's own service and store, in process and without sockets
// (an in-memory SQLite database), for tests and headless runs. Answers arrive on the main thread
// after a latency counted on the virtual clock (engine::Time's unscaled time); failures can be
// scripted per call.
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/backend/backend_client.h"
#include "server/backend/backend_service.h"
#include "server/backend/feedback_route.h"
#include "server/store/backend_store.h"

namespace platform {

struct InProcessBackendOptions {
  server::backend::BackendSettings settings = [] {
    server::backend::BackendSettings s;
    s.loginsPerMinute = 0;  // one process, one "address": no login limit
    s.statisticIntervalMs = 0;
    return s;
  }();
  server::backend::BackendService::Clock clock;  // empty: the system clock
  std::string remoteAddress = "127.0.0.1";
};

class InProcessBackend final : public BackendClient {
 public:
  explicit InProcessBackend(InProcessBackendOptions options = {});

  // The store behind the service, to set up titles and news, or to look at what was written.
  server::store::BackendStore& store() { return *store_; }
  server::backend::BackendService& service() { return *service_; }
  server::backend::FeedbackStore& feedback() { return *feedback_; }

  // Seconds of virtual time between a request and its answer (0: the next drain).
  void SetLatency(double seconds) { latency_ = seconds; }
  // The next `times` requests of the call fail with the error code (1123: service unavailable;
  // 0: no answer at all, as when the network is down). The request does not reach the service.
  void FailNext(const std::string& call, int errorCode, int times = 1);
  // While offline every request fails as unreachable.
  void SetOffline(bool offline) { offline_ = offline; }
  // How many requests of the call were sent.
  int SentCount(const std::string& call) const;

 protected:
  void Transport(const std::string& call, std::string body, const std::string& ticket,
                 RawCallback done) override;

 private:
  std::shared_ptr<server::store::BackendStore> store_;
  std::unique_ptr<server::backend::BackendService> service_;
  std::shared_ptr<server::backend::FeedbackStore> feedback_;
  std::string remoteAddress_;
  double latency_ = 0;
  bool offline_ = false;
  std::map<std::string, std::deque<int>> failures_;
  std::map<std::string, int> sent_;
};

}  // namespace platform
