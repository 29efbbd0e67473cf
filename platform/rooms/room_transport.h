#pragma once
// What the room client needs of a connection: open, frames both ways, close, flush, and the
// background keep-alive. Implementations deliver the sink's calls on the main thread, through
// engine::MainThread::Post, in the order the frames arrived.
#include <functional>
#include <string>

namespace platform {

struct RoomTransportSink {
  std::function<void()> opened;
  std::function<void(std::string frame)> frame;
  std::function<void(int cause)> closed;  // the connection is gone; not after Close()
};

class RoomTransport {
 public:
  virtual ~RoomTransport() = default;
  // Starts connecting; the sink hears `opened` or `closed(1)`. A running connection is dropped.
  virtual void Open(RoomTransportSink sink) = 0;
  virtual void Send(std::string frame) = 0;
  // Closes by client logic: queued frames are written first, the sink hears nothing more.
  virtual void Close() = 0;
  // Writes every queued frame now, waiting briefly for the socket.
  virtual void Flush() = 0;
  // While paused, heartbeats go on for `keepAliveSeconds`, then stop.
  virtual void SetPaused(bool paused, double keepAliveSeconds) = 0;
  // A network outage (true) and its end (false): meanwhile no frame passes either way and no
  // heartbeat goes, so the liveness checks drop the connection after their silence limit as a
  // real outage would; frames of a connection that lives through it pass at its end, in order.
  // A connection opened during the outage fails.
  virtual void SetOutage(bool out) = 0;
  // Smoothed round trip of the heartbeat in milliseconds.
  virtual int RoundTripMs() const = 0;
};

// Heartbeat and liveness on one clock (real or virtual): a ping every second while awake or
// within the keep-alive time, the connection given up after 10 s without a frame.
class KeepAlive {
 public:
  static constexpr double kPingInterval = 1.0;
  static constexpr double kSilenceLimit = 10.0;
  static constexpr double kStallGap = 2.0;

  void Start(double now) { lastInbound_ = lastPing_ = lastCheck_ = now; }
  // For a check on a timer of its own: one that comes more than kStallGap late found this
  // process not running (starved by a busy machine, or suspended), and frames that arrived
  // meanwhile are still waiting to be read. That silence is our own, not the peer's.
  void Checked(double now) {
    if (now - lastCheck_ > kStallGap) lastInbound_ += now - lastCheck_;
    lastCheck_ = now;
  }
  void Inbound(double now) { lastInbound_ = now; }
  void SetPaused(bool paused, double keepAliveSeconds, double now) {
    paused_ = paused;
    pausedUntil_ = now + keepAliveSeconds;
    if (!paused) lastInbound_ = now;  // frames held while asleep are not the peer's silence
  }
  bool PingDue(double now) {
    if (paused_ && now >= pausedUntil_) return false;
    if (now - lastPing_ < kPingInterval) return false;
    lastPing_ = now;
    return true;
  }
  bool TimedOut(double now) const { return !paused_ && now - lastInbound_ > kSilenceLimit; }
  void Pong(double sentAt, double now) {
    double rtt = (now - sentAt) * 1000.0;
    rttMs_ = rttMs_ < 0 ? rtt : rttMs_ * 0.8 + rtt * 0.2;
  }
  int RoundTripMs() const { return rttMs_ < 0 ? 0 : static_cast<int>(rttMs_ + 0.5); }

 private:
  double lastInbound_ = 0;
  double lastPing_ = 0;
  double lastCheck_ = 0;
  bool paused_ = false;
  double pausedUntil_ = 0;
  double rttMs_ = -1;
};

}  // namespace platform
