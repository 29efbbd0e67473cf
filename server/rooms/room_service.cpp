/*
 * Passes WebSocket opens, frames and closes, along with ticker beats, to the room core under one
 * mutex, each with the service's clock reading. Each of these calls ends by taking the core's
 * pending output and giving it to the addressed links before the lock is released. Install fills
 * the rate and room limits from the server's options, then hooks the service to the router and
 * ticker.
 */
#include "server/rooms/room_service.h"

#include "server/server_app.h"

namespace server::rooms {

RoomService::RoomService(CoreOptions options, std::function<double()> clock)
    : core_(options), clock_(std::move(clock)) {}

void RoomService::OnOpen(std::uint64_t linkId, std::shared_ptr<http::WebSocketLink> link) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stored before core_.Open, so output that call makes for this link can already be delivered.
  links_[linkId] = link;
  core_.Open(linkId, clock_(), link->RemoteAddress());
  FlushLocked();
}

void RoomService::OnMessage(std::uint64_t linkId, std::string_view frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  core_.Frame(linkId, frame, clock_());
  FlushLocked();
}

void RoomService::OnClose(std::uint64_t linkId) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Erased first, so whatever the core still addresses to this link is dropped by FlushLocked.
  links_.erase(linkId);
  core_.Close(linkId, clock_());
  FlushLocked();
}

void RoomService::Tick() {
  std::lock_guard<std::mutex> lock(mutex_);
  const double now = clock_();
  // The ticker runs every few milliseconds; one that comes this late found the server not
  // running, with its clients' frames still unread.
  constexpr double kStallGap = 2.0;
  // lastTick_ starts at -1, so the first tick forgives nothing; ticks at 10.0 and 13.5 forgive
  // 3.5.
  if (lastTick_ >= 0 && now - lastTick_ > kStallGap) core_.Forgive(now - lastTick_);
  lastTick_ = now;
  core_.Tick(now);
  FlushLocked();
}

void RoomService::FlushLocked() {
  for (auto& o : core_.TakeOutput()) {
    auto it = links_.find(o.client);
    if (it == links_.end()) continue;
    auto link = it->second.lock();
    if (!link) continue;
    if (o.close)
      link->Close();
    else
      link->Send(std::move(o.frame));
  }
}

void Install(Services& services, CoreOptions options) {
  const ServerOptions& o = services.options();
  options.ratePerSecond = o.roomRateLimit;
  options.rateBurst = 2 * o.roomRateLimit;
  options.roomsPerMinute = o.roomsPerMinute;
  options.roomsPerAddress = o.roomsPerAddress;
  auto service = std::make_shared<RoomService>(options, [&services] { return services.Now(); });
  services.router().AddWebSocket(kRoomsPath, service);
  services.AddTicker([service](double) { service->Tick(); });
}

}  // namespace server::rooms
