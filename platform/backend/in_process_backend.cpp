/*
 * Answers backend calls from the server's own service inside the process, on in-memory stores.
 * Transport decides the answer at once, from the offline switch, a scripted failure, the feedback
 * store or the service, and then holds it back until the latency has passed on the engine's clock.
 */
#include "platform/backend/in_process_backend.h"

#include <utility>

#include "engine/core/main_thread.h"
#include "engine/core/time.h"
#include "server/store/sqlite_backend_store.h"

namespace platform {

namespace {

// Re-posts itself once per frame until the virtual clock reaches `due`.
void DeliverAt(double due, std::function<void()> action) {
  // Always posts first, so even with no latency the action runs after the caller has returned.
  // With `due` at 10.25 it keeps re-posting until the clock reads 10.25 or more.
  engine::MainThread::Post([due, action = std::move(action)]() mutable {
    if (engine::Time::unscaledTime() >= due) {
      action();
    } else {
      DeliverAt(due, std::move(action));
    }
  });
}

}  // namespace

// service_ is built from store_, so store_ has to be declared before it in the class.
InProcessBackend::InProcessBackend(InProcessBackendOptions options)
    : store_(server::store::SqliteBackendStore::Open(":memory:")),
      service_(std::make_unique<server::backend::BackendService>(
          store_, std::move(options.settings), std::move(options.clock))),
      feedback_(std::make_shared<server::backend::FeedbackStore>()),
      remoteAddress_(std::move(options.remoteAddress)) {
  feedback_->Open(":memory:", server::store::SqliteDb::Sync::Off);
}

// Failures queue up per call name: 1123 with `times` 2 fails the next two such calls, and the
// third reaches the service.
void InProcessBackend::FailNext(const std::string& call, int errorCode, int times) {
  for (int i = 0; i < times; ++i) failures_[call].push_back(errorCode);
}

int InProcessBackend::SentCount(const std::string& call) const {
  auto it = sent_.find(call);
  return it == sent_.end() ? 0 : it->second;
}

void InProcessBackend::Transport(const std::string& call, std::string body,
                                 const std::string& ticket, RawCallback done) {
  ++sent_[call];
  RawAnswer answer;
  auto scripted = failures_.find(call);
  // Checked first, so calls made offline count as sent but use up no scripted failure.
  if (offline_) {
    answer.delivered = false;
  } else if (scripted != failures_.end() && !scripted->second.empty()) {
    int code = scripted->second.front();
    scripted->second.pop_front();
    // Code 0 leaves the answer undelivered, as if the request had been lost.
    if (code != 0) {
      server::backend::CallResult r = server::backend::BackendService::Error(
          static_cast<server::backend::ErrorCode>(code), "Scripted failure");
      // Codes outside the service's list still come back as an error envelope.
      r.body["errorCode"] = code;
      answer = {true, r.httpStatus, server::backend::DumpJson(r.body)};
    }
  } else if (call == "SubmitFeedback") {
    // The feedback route sits beside the service's calls, as on the server.
    const auto session = service_->FindSession(ticket);
    server::backend::CallResult r =
        session ? feedback_->Submit(*session, body, service_->Now())
                : server::backend::BackendService::Error(
                      server::backend::ErrorCode::NotAuthenticated, "a session ticket is required");
    answer = {true, r.httpStatus, server::backend::DumpJson(r.body)};
  } else {
    // The service acts now; only its answer is delayed.
    server::backend::CallResult r = service_->Call(call, body, {ticket, remoteAddress_});
    answer = {true, r.httpStatus, r.Text()};
  }
  DeliverAt(engine::Time::unscaledTime() + latency_,
            [done = std::move(done), answer = std::move(answer)] { done(answer); });
}

}  // namespace platform
