#pragma once
// The push relay without sockets: subscriptions, posts, the queue of undelivered notifications
// and the per-sender rate limit, driven by frames, closes and a clock like the room core.
//
// A link subscribes with a backend session ticket and gets its subscription id, one per player
// (derived from the title and player id, so it is stable across devices, runs and restarts and
// nobody can subscribe to another player's id). Only a subscribed link may post. Every delivered
// notification carries the sender as the relay authenticated it; nothing the poster writes can
// change it. A notification waits at most `notificationTtlSeconds` of server time for its
// receiver to acknowledge it; a receiver that connects within that time gets it, later never.
// The wire is JSON text and is documented in docs/backend-api.md.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/backend/rate_limiter.h"

namespace server::push {

using LinkId = std::uint64_t;

struct AuthenticatedPlayer {
  std::string playerId;
  std::string titleId;
};

// The player a session ticket belongs to, or empty when the ticket is unknown or expired.
using Authenticator = std::function<std::optional<AuthenticatedPlayer>(std::string_view ticket)>;

struct RelayOptions {
  double notificationTtlSeconds = 600;     // an invitation is useless after ten minutes
  int postBurst = 10;                      // posts a sender may make at once
  double postRefillSeconds = 6;            // and one more every this many seconds (10 a minute)
  std::size_t maxPendingPerReceiver = 32;  // beyond this the oldest waiting one is dropped
  std::size_t maxPendingTotal = 100000;    // beyond this posts are refused
  std::size_t maxMessageBytes = 1024;      // the "contents" text
  std::size_t maxDataBytes = 4096;         // each "data" value
  std::size_t maxRecipients = 10;
};

// One frame for one link, or the order to close it after the frames queued before.
struct Outbound {
  LinkId link = 0;
  std::shared_ptr<const std::string> frame;  // null for a close
  bool close = false;
};

class PushRelayCore {
 public:
  PushRelayCore(RelayOptions options, Authenticator authenticate);

  void Open(LinkId link, double now);
  // One frame. A frame that is not a JSON object closes that link only.
  void Frame(LinkId link, std::string_view bytes, double now);
  // The ticket of a "hello" frame that carries one, or empty for any other frame. A relay that
  // checks sessions away from its socket threads checks it, then hands the frame to CheckedHello.
  static std::optional<std::string> HelloTicket(std::string_view bytes);
  // A "hello" frame whose ticket was checked: `player` is its owner, or empty when unknown.
  void CheckedHello(LinkId link, std::string_view bytes, std::optional<AuthenticatedPlayer> player,
                    double now);
  void Close(LinkId link, double now);
  // Drops notifications past their time to live.
  void Tick(double now);

  // The frames and closes produced since the last call, in order.
  std::vector<Outbound> TakeOutput();

  std::size_t PendingCount() const { return pendingTotal_; }
  std::size_t LinkCount() const { return links_.size(); }

  // The subscription id of a player: 32 lower-case hex digits.
  static std::string SubscriptionIdFor(std::string_view titleId, std::string_view playerId);

 private:
  struct Link {
    std::string subscriptionId;  // empty until subscribed
    std::string playerId;
  };
  struct Notification {
    std::string id;
    double expires = 0;
    std::shared_ptr<const std::string> frame;
  };

  void Hello(LinkId link, const nlohmann::json& m, std::optional<AuthenticatedPlayer> player,
             double now);
  void Post(LinkId link, Link& from, const nlohmann::json& m, double now);
  void Ack(Link& from, const nlohmann::json& m);
  void DropExpired(std::deque<Notification>& queue, double now);
  void Send(LinkId link, const nlohmann::json& m);
  void SendFrame(LinkId link, std::shared_ptr<const std::string> frame);
  void SendError(LinkId link, const nlohmann::json& ref, std::string_view error,
                 std::string_view message);

  RelayOptions options_;
  Authenticator authenticate_;
  backend::RateLimiter limiter_;
  std::map<LinkId, Link> links_;
  std::map<std::string, std::set<LinkId>, std::less<>> subscribers_;
  std::map<std::string, std::deque<Notification>, std::less<>> pending_;
  std::size_t pendingTotal_ = 0;
  std::string idPrefix_;  // random per relay, so ids of a restarted relay never repeat
  std::uint64_t nextId_ = 1;
  std::vector<Outbound> output_;
};

}  // namespace server::push
