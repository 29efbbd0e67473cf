#include "server/push/push_service.h"

#include "server/backend/backend_service.h"
#include "server/server_app.h"

namespace server::push {

namespace {
// Expired notifications are few and harmless until swept; once a second of server time is enough.
constexpr double kExpiryInterval = 1.0;
}  // namespace

PushService::PushService(RelayOptions options, Authenticator authenticate,
                         std::function<double()> clock)
    : core_(options, std::move(authenticate)), clock_(std::move(clock)) {}

void PushService::OnOpen(std::uint64_t linkId, std::shared_ptr<http::WebSocketLink> link) {
  std::lock_guard<std::mutex> lock(mutex_);
  links_[linkId] = link;
  core_.Open(linkId, clock_());
  FlushLocked();
}

void PushService::OnMessage(std::uint64_t linkId, std::string_view frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  core_.Frame(linkId, frame, clock_());
  FlushLocked();
}

void PushService::OnClose(std::uint64_t linkId) {
  std::lock_guard<std::mutex> lock(mutex_);
  links_.erase(linkId);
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

void PushService::FlushLocked() {
  for (auto& o : core_.TakeOutput()) {
    auto it = links_.find(o.link);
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
  auto service = std::make_shared<PushService>(options, std::move(authenticate),
                                               [&services] { return services.Now(); });
  services.router().AddWebSocket(kPushPath, service);
  services.AddTicker([service](double) { service->Tick(); });
}

}  // namespace server::push
