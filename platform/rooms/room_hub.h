#pragma once
// Room clients and the server's own room core in one process, on a virtual clock, for tests.
// Each device's link has a latency each way and can be cut (both ends see it break) or frozen
// (nothing moves either way and the device sends no heartbeat, as when it stops). Frames keep
// their order on a link; nothing is reordered or lost unless a link is cut.
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "platform/rooms/room_client.h"
#include "server/rooms/room_core.h"

namespace platform {

class RoomHub {
 public:
  explicit RoomHub(server::rooms::CoreOptions options = {});
  ~RoomHub();
  RoomHub(const RoomHub&) = delete;
  RoomHub& operator=(const RoomHub&) = delete;

  // A client on a new device, numbered 0, 1, ... in creation order. The hub must outlive it.
  std::unique_ptr<RoomClient> CreateClient(double latencySeconds = 0.02);

  // Lets virtual time pass: frames arrive, heartbeats go, the core's time-outs run. Callbacks
  // are posted to the main thread; drain it to run them.
  void Advance(double seconds);
  double Now() const { return now_; }

  void CutLink(int device);
  void SetFrozen(int device, bool frozen);
  // The device's network is out: nothing passes either way, its heartbeats go nowhere, and its
  // own liveness check keeps counting (RoomTransport::SetOutage).
  void SetOutage(int device, bool out);
  void SetLatency(int device, double seconds);

  server::rooms::RoomServerCore& core() { return core_; }

 private:
  class Transport;
  struct Device;
  struct Flight {
    double at = 0;
    std::uint64_t order = 0;
    int device = 0;
    server::rooms::ClientId connection = 0;
    bool toServer = false;
    enum Kind { kOpen, kFrame, kClose } kind = kFrame;
    std::string frame;
    bool operator>(const Flight& o) const { return at != o.at ? at > o.at : order > o.order; }
  };

  void Schedule(Device& d, Flight f);
  void Arrive(Flight f);
  void ToClient(Device& d, Flight f);
  void CollectServerOutput();
  void Heartbeats();

  server::rooms::RoomServerCore core_;
  double now_ = 0;
  std::uint64_t nextOrder_ = 0;
  server::rooms::ClientId nextConnection_ = 1;
  std::vector<std::unique_ptr<Device>> devices_;
  std::map<server::rooms::ClientId, int> deviceOf_;
  std::priority_queue<Flight, std::vector<Flight>, std::greater<Flight>> flights_;
};

}  // namespace platform
