/*
 * Runs room clients against the server core without sockets, moving frames as timed flights
 * through one priority queue. A client's Transport schedules flights toward the server; Advance
 * takes them out in time order, Arrive feeds them to the core, and the core's output is scheduled
 * back to the devices, where ToClient posts the sink's callbacks to the main thread. Flights of a
 * device that is frozen or in an outage are set aside until that state ends. A connection id of 0
 * means the device has no connection.
 */
#include "platform/rooms/room_hub.h"

#include <algorithm>

#include "engine/core/main_thread.h"
#include "server/rooms/wire.h"

namespace platform {

namespace rooms = server::rooms;

struct RoomHub::Device {
  int index = 0;
  double latency = 0.02;
  bool frozen = false;
  bool outage = false;
  bool paused = false;
  // False from Open until the server's answer. Heartbeats skips the device meanwhile, so the
  // liveness check does not run on an attempt still under way.
  bool opened = false;
  rooms::ClientId connection = 0;
  RoomTransportSink sink;
  KeepAlive keepAlive;
  double lastToServer = 0;  // keeps each direction first-in first-out across latency changes
  double lastToClient = 0;
  std::vector<Flight> heldOut;
  std::vector<Flight> heldIn;
  // Posted callbacks hold this flag weakly and run only while it exists and is true. Close sets it
  // false and Open puts a new one in its place, which silences callbacks left from an earlier
  // connection.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class RoomHub::Transport : public RoomTransport {
 public:
  Transport(RoomHub& hub, Device& device) : hub_(hub), d_(device) {}
  ~Transport() override { *d_.alive = false; }

  void Open(RoomTransportSink sink) override {
    Close();
    d_.alive = std::make_shared<bool>(true);
    d_.sink = std::move(sink);
    if (d_.outage) {
      // No network: the attempt fails at once.
      std::weak_ptr<bool> alive = d_.alive;
      engine::MainThread::Post([alive, closed = d_.sink.closed] {
        if (!alive.expired() && *alive.lock()) closed(rooms::cause::kConnectFailed);
      });
      return;
    }
    d_.connection = hub_.nextConnection_++;
    d_.opened = false;
    hub_.deviceOf_[d_.connection] = d_.index;
    Flight f;
    f.kind = Flight::kOpen;
    f.toServer = true;
    hub_.Schedule(d_, std::move(f));
  }

  void Send(std::string frame) override {
    if (!d_.connection) return;
    Flight f;
    f.toServer = true;
    f.frame = std::move(frame);
    hub_.Schedule(d_, std::move(f));
  }

  void Close() override {
    if (!d_.connection) return;
    Flight f;
    f.kind = Flight::kClose;
    f.toServer = true;
    // Has to come while d_.connection is still set, because Schedule copies the id into the
    // flight.
    hub_.Schedule(d_, std::move(f));
    d_.connection = 0;
    *d_.alive = false;
  }

  void Flush() override {}

  void SetPaused(bool paused, double keepAliveSeconds) override {
    d_.paused = paused;
    d_.keepAlive.SetPaused(paused, keepAliveSeconds, hub_.now_);
  }

  void SetOutage(bool out) override { hub_.SetOutage(d_.index, out); }

  int RoundTripMs() const override { return d_.keepAlive.RoundTripMs(); }

 private:
  RoomHub& hub_;
  Device& d_;
};

RoomHub::RoomHub(rooms::CoreOptions options) : core_(options) {}

// Defined here because destroying devices_ needs the complete Device, which the header only
// declares.
RoomHub::~RoomHub() = default;

std::unique_ptr<RoomClient> RoomHub::CreateClient(double latencySeconds) {
  auto device = std::make_unique<Device>();
  device->index = static_cast<int>(devices_.size());
  device->latency = latencySeconds;
  // The Transport keeps this reference; it stays valid as devices_ grows, since the vector holds
  // pointers.
  Device& d = *device;
  devices_.push_back(std::move(device));
  return std::make_unique<RoomClient>(std::make_unique<Transport>(*this, d));
}

void RoomHub::Schedule(Device& d, Flight f) {
  f.device = d.index;
  if (!f.connection) f.connection = d.connection;
  double& last = f.toServer ? d.lastToServer : d.lastToClient;
  // Never earlier than the flight before it in the same direction. If one is due at 1.10 and the
  // latency then drops, a flight computed for 1.04 is raised to 1.10, and the order number breaks
  // the tie.
  f.at = std::max(now_ + d.latency, last);
  last = f.at;
  f.order = nextOrder_++;
  if (d.frozen || d.outage) {
    (f.toServer ? d.heldOut : d.heldIn).push_back(std::move(f));
    return;
  }
  flights_.push(std::move(f));
}

void RoomHub::CollectServerOutput() {
  for (auto& o : core_.TakeOutput()) {
    auto it = deviceOf_.find(o.client);
    if (it == deviceOf_.end()) continue;
    Device& d = *devices_[it->second];
    Flight f;
    f.connection = o.client;
    f.kind = o.close ? Flight::kClose : Flight::kFrame;
    if (o.frame) f.frame = *o.frame;
    if (o.close) deviceOf_.erase(it);
    Schedule(d, std::move(f));
  }
}

void RoomHub::Arrive(Flight f) {
  Device& d = *devices_[f.device];
  // A flight can leave before a freeze or outage and fall due during it, so the state is tested
  // here as well as in Schedule.
  if (d.frozen || d.outage) {
    (f.toServer ? d.heldOut : d.heldIn).push_back(std::move(f));
    return;
  }
  if (!f.toServer) return ToClient(d, std::move(f));
  switch (f.kind) {
    case Flight::kOpen:
      core_.Open(f.connection, now_);
      {
        Flight opened;
        opened.connection = f.connection;
        opened.kind = Flight::kOpen;
        Schedule(d, std::move(opened));
      }
      break;
    case Flight::kFrame:
      core_.Frame(f.connection, f.frame, now_);
      break;
    case Flight::kClose:
      core_.Close(f.connection, now_);
      // Erased before the output is collected below, so anything the core still has for this
      // connection is dropped.
      deviceOf_.erase(f.connection);
      break;
  }
  CollectServerOutput();
}

void RoomHub::ToClient(Device& d, Flight f) {
  if (f.connection != d.connection) return;  // for a connection the device gave up
  std::weak_ptr<bool> alive = d.alive;
  auto post = [alive](std::function<void()> fn) {
    engine::MainThread::Post([alive, fn = std::move(fn)] {
      if (!alive.expired() && *alive.lock()) fn();
    });
  };
  d.keepAlive.Inbound(now_);
  switch (f.kind) {
    case Flight::kOpen:
      d.opened = true;
      d.keepAlive.Start(now_);
      post(d.sink.opened);
      break;
    case Flight::kFrame: {
      // The pong is read here for the round trip and still passed on to the client.
      if (auto m = rooms::DecodeFrame(f.frame); m && (*m)["t"] == "pong") {
        if (const auto* c = rooms::GetField(*m, "c"); c && c->is_number())
          d.keepAlive.Pong(c->get<double>(), now_);
      }
      auto sink = d.sink.frame;
      post([sink, frame = std::move(f.frame)] { sink(frame); });
      break;
    }
    case Flight::kClose: {
      d.connection = 0;
      auto sink = d.sink.closed;
      int cause = d.paused ? rooms::cause::kClientTimeout : rooms::cause::kSocketBroken;
      post([sink, cause] { sink(cause); });
      break;
    }
  }
}

void RoomHub::Heartbeats() {
  for (auto& dp : devices_) {
    Device& d = *dp;
    if (!d.connection || !d.opened || d.frozen) continue;
    if (d.keepAlive.TimedOut(now_)) {
      // Our own liveness check failed: give the connection up; the server sees it close.
      Flight f;
      f.kind = Flight::kClose;
      f.toServer = true;
      // Takes the id from d.connection, so it precedes the reset. During an outage this close
      // waits in heldOut and reaches the server when the network is back.
      Schedule(d, std::move(f));
      d.connection = 0;
      auto sink = d.sink.closed;
      std::weak_ptr<bool> alive = d.alive;
      engine::MainThread::Post([alive, sink] {
        if (!alive.expired() && *alive.lock()) sink(rooms::cause::kClientTimeout);
      });
      continue;
    }
    if (d.outage) continue;  // heartbeats go nowhere
    // PingDue also records the ping as sent, so it is asked only once the ping can really go out.
    if (d.keepAlive.PingDue(now_)) {
      Flight f;
      f.toServer = true;
      f.frame = rooms::EncodeFrame({{"t", "ping"}, {"c", now_}});
      Schedule(d, std::move(f));
    }
  }
}

void RoomHub::Advance(double seconds) {
  const double end = now_ + seconds;
  constexpr double kStep = 1.0 / 64;
  while (now_ < end) {
    double next = std::min(end, now_ + kStep);
    while (!flights_.empty() && flights_.top().at <= next) {
      Flight f = flights_.top();
      flights_.pop();
      // The clock moves to the flight's own time, so a reply is timed from the arrival: a frame
      // arriving at 1.003 on a 0.02 s link is answered at 1.023, wherever the step ends.
      now_ = std::max(now_, f.at);
      Arrive(std::move(f));
    }
    now_ = next;
    // Runs after the step's arrivals, so a frame that came in during this step still counts
    // against the silence.
    Heartbeats();
    core_.Tick(now_);
    CollectServerOutput();
  }
}

void RoomHub::CutLink(int device) {
  Device& d = *devices_.at(static_cast<std::size_t>(device));
  if (!d.connection) return;
  rooms::ClientId connection = d.connection;
  core_.Close(connection, now_);
  deviceOf_.erase(connection);
  CollectServerOutput();
  Flight f;
  f.connection = connection;
  f.kind = Flight::kClose;
  d.heldIn.clear();
  d.heldOut.clear();
  // Called directly, so the device learns of the cut without latency. ToClient accepts the flight
  // only because d.connection still holds the same id.
  ToClient(d, std::move(f));
}

void RoomHub::SetFrozen(int device, bool frozen) {
  Device& d = *devices_.at(static_cast<std::size_t>(device));
  if (d.frozen == frozen) return;
  d.frozen = frozen;
  if (frozen || d.outage) return;
  d.keepAlive.Inbound(now_);  // the device's clock stood still while it was frozen
  for (auto* held : {&d.heldOut, &d.heldIn}) {
    for (auto& f : *held) {
      // Overdue flights all get the present time; the order numbers given at sending then sort
      // them as they were sent.
      f.at = std::max(f.at, now_);
      flights_.push(std::move(f));
    }
    held->clear();
  }
}

void RoomHub::SetOutage(int device, bool out) {
  Device& d = *devices_.at(static_cast<std::size_t>(device));
  if (d.outage == out) return;
  d.outage = out;
  // A device that is still frozen keeps its flights; SetFrozen releases them when it thaws.
  if (out || d.frozen) return;
  // What waited passes now, in order; the liveness check counted the silence meanwhile.
  for (auto* held : {&d.heldOut, &d.heldIn}) {
    for (auto& f : *held) {
      f.at = std::max(f.at, now_);
      flights_.push(std::move(f));
    }
    held->clear();
  }
}

void RoomHub::SetLatency(int device, double seconds) {
  // Affects flights scheduled from now on; those already under way keep their arrival time.
  devices_.at(static_cast<std::size_t>(device))->latency = seconds;
}

}  // namespace platform
