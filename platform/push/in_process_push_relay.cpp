/*
 * Runs the push relay's core in this process and connects links to it without sockets. A link
 * hands its frame to the core at once; Flush then takes the core's output and posts it to the
 * sinks of the links it is addressed to, which need not be the sender's. The sinks map records
 * which links are open: an id without an entry counts as closed. Links hold the shared state
 * weakly, so they cannot keep it alive after the relay.
 */
#include "platform/push/in_process_push_relay.h"

#include <map>

#include "engine/core/main_thread.h"
#include "engine/core/time.h"
#include "server/push/push_service.h"

namespace platform {

struct InProcessPushRelay::Shared {
  explicit Shared(server::push::Authenticator a, server::push::RelayOptions o)
      : core(o, std::move(a)) {}
  server::push::PushRelayCore core;
  std::map<server::push::LinkId, PushLinkSink> sinks;
  server::push::LinkId nextLink = 1;
  bool gone = false;

  double Now() const { return engine::Time::unscaledTime(); }

  // Hands the core's frames to their links on the next frame.
  void Flush() {
    for (auto& o : core.TakeOutput()) {
      auto it = sinks.find(o.link);
      if (it == sinks.end()) continue;
      if (o.close) {
        // Copied out first, because the erase destroys the sink that holds it.
        auto closed = it->second.closed;
        sinks.erase(it);
        core.Close(o.link, Now());
        if (closed) engine::MainThread::Post(closed);
      } else if (auto frame = it->second.frame) {
        // The callback and the text are captured by value, so the posted call does not depend on
        // the sink still being in the map.
        engine::MainThread::Post([frame, text = *o.frame] { frame(text); });
      }
    }
  }
};

namespace {

class InProcessPushLink : public PushLink {
 public:
  explicit InProcessPushLink(std::weak_ptr<InProcessPushRelay::Shared> relay)
      : relay_(std::move(relay)) {}
  ~InProcessPushLink() override { Close(); }

  void Open(PushLinkSink sink) override {
    Close();
    auto relay = relay_.lock();
    if (!relay || relay->gone) {
      if (sink.closed) engine::MainThread::Post(sink.closed);
      return;
    }
    id_ = relay->nextLink++;
    auto opened = sink.opened;
    relay->sinks[id_] = std::move(sink);
    relay->core.Open(id_, relay->Now());
    if (opened) engine::MainThread::Post(opened);
  }

  void Send(std::string frame) override {
    auto relay = relay_.lock();
    if (!relay || !id_ || !relay->sinks.count(id_)) return;
    relay->core.Frame(id_, frame, relay->Now());
    relay->Flush();
  }

  void Close() override {
    auto relay = relay_.lock();
    if (!relay || !id_) return;
    // The core is told only when the sink was still there; after DropAllLinks it has already
    // closed this id.
    if (relay->sinks.erase(id_)) relay->core.Close(id_, relay->Now());
    id_ = 0;
  }

 private:
  std::weak_ptr<InProcessPushRelay::Shared> relay_;
  server::push::LinkId id_ = 0;
};

}  // namespace

// The aliasing constructor over an empty shared_ptr gives a pointer without a reference count, so
// dropping it never deletes the service.
server::push::Authenticator SessionsOf(server::backend::BackendService& service) {
  // Not owned: the caller keeps the service for as long as the relay.
  return server::push::BackendSessions(
      std::shared_ptr<server::backend::BackendService>(std::shared_ptr<void>(), &service));
}

InProcessPushRelay::InProcessPushRelay(server::push::Authenticator authenticate,
                                       server::push::RelayOptions options)
    : shared_(std::make_shared<Shared>(std::move(authenticate), options)) {}

InProcessPushRelay::~InProcessPushRelay() {
  shared_->gone = true;
}

std::unique_ptr<PushLink> InProcessPushRelay::NewLink() {
  return std::make_unique<InProcessPushLink>(shared_);
}

void InProcessPushRelay::Tick() {
  shared_->core.Tick(shared_->Now());
  shared_->Flush();
}

std::size_t InProcessPushRelay::PendingCount() const {
  return shared_->core.PendingCount();
}

void InProcessPushRelay::DropAllLinks() {
  // With the entries gone, a link's later Send is ignored until it opens again under a new id.
  auto sinks = std::move(shared_->sinks);
  shared_->sinks.clear();
  for (auto& [id, sink] : sinks) {
    shared_->core.Close(id, shared_->Now());
    if (sink.closed) engine::MainThread::Post(sink.closed);
  }
}

}  // namespace platform
