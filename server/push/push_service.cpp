/*
 * Connects the relay core to the server's web sockets, clock and workers. A socket event takes
 * `mutex_`, feeds the core and sends on what it produced before the lock is released. A hello with
 * a ticket leaves that path: DeliverLocked returns it as a Check, StartCheck resolves the ticket
 * on a worker without the lock, then gives the core the answer and replays the frames that arrived
 * meanwhile. An entry in `checking_`, even an empty one, is what marks a link as waiting.
 */
#include "server/push/push_service.h"

#include <iostream>

#include "server/backend/backend_service.h"
#include "server/server_app.h"

namespace server::push {

namespace {
// Expired notifications are few and harmless until swept; once a second of server time is enough.
constexpr double kExpiryInterval = 1.0;
}  // namespace

// The core gets no authenticator of its own, because DeliverLocked takes out hellos with a ticket
// before they reach Frame.
PushService::PushService(RelayOptions options, Authenticator authenticate,
                         std::function<double()> clock, RunOnWorkers runOnWorkers)
    : core_(options, nullptr),
      authenticate_(std::move(authenticate)),
      clock_(std::move(clock)),
      runOnWorkers_(std::move(runOnWorkers)) {}

void PushService::OnOpen(std::uint64_t linkId, std::shared_ptr<http::WebSocketLink> link) {
  std::lock_guard<std::mutex> lock(mutex_);
  links_[linkId] = link;
  core_.Open(linkId, clock_());
  FlushLocked();
}

void PushService::OnMessage(std::uint64_t linkId, std::string_view frame) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto check = DeliverLocked(linkId, {std::string(frame)});
  FlushLocked();
  lock.unlock();
  // Started after unlocking, since a runner that executes the job at once would lock `mutex_`
  // again on this thread and deadlock.
  if (check) StartCheck(std::move(*check));
}

void PushService::OnClose(std::uint64_t linkId) {
  std::lock_guard<std::mutex> lock(mutex_);
  links_.erase(linkId);
  checking_.erase(linkId);  // a check under way finds nothing to answer
  core_.Close(linkId, clock_());
  FlushLocked();
}

void PushService::Tick() {
  std::lock_guard<std::mutex> lock(mutex_);
  double now = clock_();
  if (now - lastExpiry_ < kExpiryInterval) return;
  lastExpiry_ = now;
  core_.Tick(now);
  FlushLocked();
}

std::optional<PushService::Check> PushService::DeliverLocked(std::uint64_t linkId,
                                                             std::deque<std::string> frames) {
  if (auto waiting = checking_.find(linkId); waiting != checking_.end()) {
    for (auto& frame : frames) waiting->second.push_back(std::move(frame));
    // The frame is queued before the count, so 64 waiting frames are accepted and the 65th closes
    // the link.
    if (waiting->second.size() > kMaxFramesWhileChecking) {
      std::cerr << "varnel-server: push link " << linkId
                << " closed: too many frames before its session was checked\n";
      checking_.erase(waiting);
      if (auto it = links_.find(linkId); it != links_.end())
        if (auto link = it->second.lock()) link->Close();
    }
    return std::nullopt;
  }
  while (!frames.empty()) {
    std::string frame = std::move(frames.front());
    frames.pop_front();
    if (auto ticket = PushRelayCore::HelloTicket(frame)) {
      // Stored even when no frames are left, because the entry itself makes later frames queue up.
      checking_[linkId] = std::move(frames);
      return Check{linkId, std::move(frame), std::move(*ticket)};
    }
    core_.Frame(linkId, frame, clock_());
  }
  return std::nullopt;
}

void PushService::StartCheck(Check check) {
  runOnWorkers_([self = shared_from_this(), check = std::move(check)]() mutable {
    std::optional<AuthenticatedPlayer> player;
    // Runs without the lock, so a slow lookup holds up no other link. Without an authenticator the
    // player stays empty, as for an unknown ticket.
    if (self->authenticate_) player = self->authenticate_(check.ticket);
    std::unique_lock<std::mutex> lock(self->mutex_);
    auto waiting = self->checking_.find(check.link);
    if (waiting == self->checking_.end()) return;  // the link closed meanwhile
    std::deque<std::string> rest = std::move(waiting->second);
    // Must go before DeliverLocked below, which would otherwise take the link as still waiting and
    // just queue the frames again.
    self->checking_.erase(waiting);
    self->core_.CheckedHello(check.link, check.hello, std::move(player), self->clock_());
    auto next = self->DeliverLocked(check.link, std::move(rest));
    self->FlushLocked();
    lock.unlock();
    // The replay stops at another hello with a ticket, which gets its own check with the frames
    // behind it still held back.
    if (next) self->StartCheck(std::move(*next));
  });
}

void PushService::FlushLocked() {
  for (auto& o : core_.TakeOutput()) {
    auto it = links_.find(o.link);
    // Output for a link that has gone is dropped; TakeOutput has already removed it from the core.
    if (it == links_.end()) continue;
    auto link = it->second.lock();
    if (!link) continue;
    if (o.close)
      link->Close();
    else
      link->Send(std::move(o.frame));
  }
}

Authenticator BackendSessions(std::shared_ptr<backend::BackendService> service) {
  return [service](std::string_view ticket) -> std::optional<AuthenticatedPlayer> {
    auto session = service->FindSession(ticket);
    if (!session) return std::nullopt;
    return AuthenticatedPlayer{session->playerId, session->titleId};
  };
}

void Install(Services& services, Authenticator authenticate, RelayOptions options) {
  // The callbacks keep this raw pointer, so `services` must outlive the push service and its jobs.
  Services* s = &services;
  auto service = std::make_shared<PushService>(
      options, std::move(authenticate), [s] { return s->Now(); },
      [s](std::function<void()> job) { s->RunOnWorkers(std::move(job)); });
  services.router().AddWebSocket(kPushPath, service);
  services.AddTicker([service](double) { service->Tick(); });
}

}  // namespace server::push
