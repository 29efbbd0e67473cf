/*
 * Relays notifications between links without doing any network I/O: Frame and CheckedHello take in
 * messages, and replies, deliveries and closes collect in output_ until the caller fetches them
 * with TakeOutput. A hello ties a link to a subscription id derived from its player, and posts
 * address those ids. Each notification goes to the receiver's live links and also waits in
 * pending_ until it is acknowledged, expires or is pushed out by newer ones. Time comes in as
 * seconds from the caller. No lock is taken here, so calls on one object must not overlap.
 */
#include "server/push/push_relay_core.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "server/backend/sha256.h"

namespace server::push {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxTicketBytes = 256;
constexpr std::size_t kSubscriptionIdLength = 32;

// With the default error handler dump throws on invalid UTF-8; replace substitutes such bytes, so
// building a frame cannot fail on them.
std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Checks the shape only. A well-formed id that no player has subscribed under still passes, and
// its notifications wait until they expire.
bool IsSubscriptionId(const json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return s.size() == kSubscriptionIdLength && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The answer's "ref": the request's when it is a number or a short text.
json RefOf(const json& m) {
  auto it = m.find("ref");
  if (it == m.end()) return nullptr;
  // A fraction such as 1.5 is not an integer and comes back as null, as does a text of 65 bytes.
  if (it->is_number_integer()) return *it;
  if (it->is_string() && it->get_ref<const std::string&>().size() <= 64) return *it;
  return nullptr;
}

// The ticket of a hello, when it has one of a sane size.
std::optional<std::string> TicketOf(const json& m) {
  auto ticket = m.find("ticket");
  if (ticket == m.end() || !ticket->is_string()) return std::nullopt;
  const std::string& text = ticket->get_ref<const std::string&>();
  if (text.empty() || text.size() > kMaxTicketBytes) return std::nullopt;
  return text;
}

bool IsHello(const json& m) {
  auto type = m.find("type");
  return type != m.end() && type->is_string() && type->get_ref<const std::string&>() == "hello";
}

std::string RandomPrefix() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 8; ++i) out.push_back(kHex[device() & 0xf]);
  return out;
}

// Rounds down, so 1.2345 seconds become 1234. The limiter gets both its refill time and its clock
// through this function, which keeps them in one unit.
std::int64_t Millis(double seconds) {
  return static_cast<std::int64_t>(std::floor(seconds * 1000));
}

}  // namespace

// The random prefix keeps notification ids of different relay objects apart, since the counter
// that follows it belongs to one object.
PushRelayCore::PushRelayCore(RelayOptions options, Authenticator authenticate)
    : options_(options),
      authenticate_(std::move(authenticate)),
      limiter_(options.postBurst, Millis(options.postRefillSeconds)),
      idPrefix_(RandomPrefix()) {}

// The id depends on title and player alone, so a player who reconnects gets the same one and finds
// what waited. The newline between the parts keeps title "ab" with player "c" distinct from "a"
// with "bc". Changing the key or the length would cut clients off from ids already handed out.
std::string PushRelayCore::SubscriptionIdFor(std::string_view titleId, std::string_view playerId) {
  std::string key = "varnel-push\n";
  key.append(titleId).append("\n").append(playerId);
  return backend::Sha256Hex(key).substr(0, kSubscriptionIdLength);
}

void PushRelayCore::Open(LinkId link, double) {
  links_[link] = Link{};
}

// Unsubscribes the link and drops a subscriber set that becomes empty. Waiting notifications stay
// in pending_ for the player's next hello.
void PushRelayCore::Close(LinkId link, double) {
  auto it = links_.find(link);
  if (it == links_.end()) return;
  if (!it->second.subscriptionId.empty()) {
    auto subs = subscribers_.find(it->second.subscriptionId);
    if (subs != subscribers_.end()) {
      subs->second.erase(link);
      if (subs->second.empty()) subscribers_.erase(subs);
    }
  }
  links_.erase(it);
}

void PushRelayCore::Frame(LinkId link, std::string_view bytes, double now) {
  auto it = links_.find(link);
  if (it == links_.end()) return;
  json m = json::parse(bytes, nullptr, false);
  if (m.is_discarded() || !m.is_object() || !m.contains("type") || !m["type"].is_string()) {
    // A frame that is not an object with a text "type" closes the link without an error reply,
    // while an unknown type from a subscribed link is only answered with an error.
    output_.push_back({link, nullptr, true});
    return;
  }
  const std::string& type = m["type"].get_ref<const std::string&>();
  if (type == "hello") {
    // Authentication runs inside this call. A caller that must not wait here can take the ticket
    // from HelloTicket, check it elsewhere and come back through CheckedHello.
    std::optional<AuthenticatedPlayer> player;
    if (auto ticket = TicketOf(m); ticket && authenticate_) player = authenticate_(*ticket);
    return Hello(link, m, std::move(player), now);
  }
  Link& from = it->second;
  // An empty subscription id means no hello has succeeded yet, so every type other than hello
  // stops here.
  if (from.subscriptionId.empty())
    return SendError(link, RefOf(m), "NotAuthenticated", "Subscribe with a session ticket first");
  if (type == "post") return Post(link, from, m, now);
  if (type == "ack") return Ack(from, m);
  if (type == "language") {
    // Kept for the notification texts of a later version; every text is English today.
    auto code = m.find("code");
    if (code == m.end() || !code->is_string() || code->get_ref<const std::string&>().empty() ||
        code->get_ref<const std::string&>().size() > 8)
      return SendError(link, RefOf(m), "InvalidParams", "A language code is required");
    return Send(link, {{"type", "language-set"}, {"ref", RefOf(m)}});
  }
  SendError(link, RefOf(m), "InvalidParams", "Unknown message type");
}

std::optional<std::string> PushRelayCore::HelloTicket(std::string_view bytes) {
  json m = json::parse(bytes, nullptr, false);
  if (m.is_discarded() || !m.is_object() || !IsHello(m)) return std::nullopt;
  return TicketOf(m);
}

void PushRelayCore::CheckedHello(LinkId link, std::string_view bytes,
                                 std::optional<AuthenticatedPlayer> player, double now) {
  // The link may have closed while its ticket was being checked. Without this test, Hello's
  // links_[link] would create an entry for a link that is gone.
  if (!links_.count(link)) return;
  json m = json::parse(bytes, nullptr, false);
  // Anything but a hello takes the ordinary path, and the player passed in is ignored.
  if (m.is_discarded() || !m.is_object() || !IsHello(m)) return Frame(link, bytes, now);
  Hello(link, m, std::move(player), now);
}

void PushRelayCore::Hello(LinkId link, const json& m, std::optional<AuthenticatedPlayer> player,
                          double now) {
  if (!player || player->playerId.empty()) {
    // A link without a valid session learns why and is closed; it may connect again.
    SendError(link, RefOf(m), "NotAuthenticated", "A valid session ticket is required");
    output_.push_back({link, nullptr, true});
    return;
  }
  Link& l = links_[link];
  std::string id = SubscriptionIdFor(player->titleId, player->playerId);
  // A second hello may name another player. The link then leaves the old id's subscribers, or it
  // would go on receiving that player's notifications.
  if (!l.subscriptionId.empty() && l.subscriptionId != id) {
    subscribers_[l.subscriptionId].erase(link);
    if (subscribers_[l.subscriptionId].empty()) subscribers_.erase(l.subscriptionId);
  }
  l.subscriptionId = id;
  l.playerId = player->playerId;
  subscribers_[id].insert(link);
  Send(link, {{"type", "subscribed"},
              {"ref", RefOf(m)},
              {"subscriptionId", id},
              {"playerId", player->playerId}});
  // What waited for this receiver, oldest first, until it is acknowledged.
  auto queue = pending_.find(id);
  if (queue == pending_.end()) return;
  // This can leave the queue empty; its map entry then stays until a post refills it or Tick
  // removes it.
  DropExpired(queue->second, now);
  for (const Notification& n : queue->second) SendFrame(link, n.frame);
}

// Checks everything before queuing anything, so a refused post reaches none of its receivers. Only
// the "en" text of contents is passed on.
void PushRelayCore::Post(LinkId link, Link& from, const json& m, double now) {
  const json ref = RefOf(m);
  auto n = m.find("notification");
  if (n == m.end() || !n->is_object())
    return SendError(link, ref, "InvalidParams", "A notification object is required");
  auto contents = n->find("contents");
  if (contents == n->end() || !contents->is_object() || !contents->contains("en") ||
      !(*contents)["en"].is_string() ||
      (*contents)["en"].get_ref<const std::string&>().size() > options_.maxMessageBytes)
    return SendError(link, ref, "InvalidParams", "contents.en must be a short text");
  json data = json::object();
  if (auto d = n->find("data"); d != n->end()) {
    if (!d->is_object()) return SendError(link, ref, "InvalidParams", "data must be an object");
    for (auto& [key, value] : d->items()) {
      if (!value.is_string() ||
          value.get_ref<const std::string&>().size() > options_.maxDataBytes || key.size() > 64)
        return SendError(link, ref, "InvalidParams", "data values must be short texts");
    }
    data = *d;
  }
  auto to = n->find("include_player_ids");
  if (to == n->end() || !to->is_array() || to->empty() || to->size() > options_.maxRecipients ||
      !std::all_of(to->begin(), to->end(), IsSubscriptionId))
    return SendError(link, ref, "InvalidParams", "include_player_ids must list push ids");
  // Counts one place per listed receiver: with a limit of 100 and 98 waiting, two receivers fit
  // and three are refused.
  if (pendingTotal_ + to->size() > options_.maxPendingTotal)
    return SendError(link, ref, "ServiceUnavailable", "Too many notifications are waiting");
  // Comes last so that a post refused above does not use up the allowance. It is taken once per
  // post, however many receivers are listed, and is keyed by player, so several links of one
  // player share it.
  if (!limiter_.TryTake(from.playerId, Millis(now)))
    return SendError(link, ref, "RateLimited", "Too many notifications; try again later");

  json ids = json::array();
  for (const json& receiver : *to) {
    const std::string& rid = receiver.get_ref<const std::string&>();
    Notification note;
    note.id = idPrefix_ + "-" + std::to_string(nextId_++);
    note.expires = now + options_.notificationTtlSeconds;
    // The sender is the one this link authenticated as, whatever the post says.
    note.frame = std::make_shared<const std::string>(
        Dump({{"type", "notification"},
              {"id", note.id},
              {"contents", {{"en", (*contents)["en"]}}},
              {"additionalData", data},
              {"sender", {{"playerId", from.playerId}, {"subscriptionId", from.subscriptionId}}},
              {"sentAt", now}}));
    ids.push_back(note.id);
    if (auto subs = subscribers_.find(rid); subs != subscribers_.end())
      for (LinkId receiverLink : subs->second) SendFrame(receiverLink, note.frame);
    // Queued even when a live link was just sent the frame, because only an ack shows that it
    // arrived. A receiver may therefore see the same id again after its next hello.
    std::deque<Notification>& queue = pending_[rid];
    queue.push_back(std::move(note));
    ++pendingTotal_;
    // The oldest gives way to the newest: with a limit of 3 and 3 waiting, the fourth is added and
    // the first removed, leaving pendingTotal_ as it was.
    if (queue.size() > options_.maxPendingPerReceiver) {
      queue.pop_front();
      --pendingTotal_;
    }
  }
  Send(link, {{"type", "posted"}, {"ref", ref}, {"ids", ids}});
}

// Searches only the queue of the link's own subscription, so a link cannot acknowledge for another
// receiver. An unknown or repeated id is ignored, and no reply is sent in any case. One link's ack
// also ends the replay for the player's other links.
void PushRelayCore::Ack(Link& from, const json& m) {
  auto id = m.find("id");
  if (id == m.end() || !id->is_string()) return;
  auto queue = pending_.find(from.subscriptionId);
  if (queue == pending_.end()) return;
  auto& q = queue->second;
  auto it = std::find_if(q.begin(), q.end(), [&](const Notification& n) { return n.id == *id; });
  if (it == q.end()) return;
  q.erase(it);
  --pendingTotal_;
  if (q.empty()) pending_.erase(queue);
}

// Keeps pendingTotal_ equal to the sum of the queue lengths: if 2 of 5 have expired, it falls by
// 2. A notification whose expiry equals now is already dropped. The map entry is left alone
// because callers still hold an iterator to it.
void PushRelayCore::DropExpired(std::deque<Notification>& queue, double now) {
  std::size_t before = queue.size();
  std::erase_if(queue, [now](const Notification& n) { return n.expires <= now; });
  pendingTotal_ -= before - queue.size();
}

// Frees what waits for receivers who never return; otherwise it would keep counting toward the
// limit that Post checks. The iterator comes from erase or next, since an erased one cannot be
// advanced.
void PushRelayCore::Tick(double now) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    DropExpired(it->second, now);
    it = it->second.empty() ? pending_.erase(it) : std::next(it);
  }
}

// Hands over the collected entries in the order they were made and leaves output_ empty, so each
// is delivered once. That order puts "subscribed" ahead of the notifications that waited.
std::vector<Outbound> PushRelayCore::TakeOutput() {
  std::vector<Outbound> out;
  out.swap(output_);
  return out;
}

void PushRelayCore::Send(LinkId link, const json& m) {
  SendFrame(link, std::make_shared<const std::string>(Dump(m)));
}

// Shares one encoded text between all receiving links and the pending queue, so a replay needs no
// new encoding.
void PushRelayCore::SendFrame(LinkId link, std::shared_ptr<const std::string> frame) {
  output_.push_back({link, std::move(frame), false});
}

void PushRelayCore::SendError(LinkId link, const json& ref, std::string_view error,
                              std::string_view message) {
  Send(link, {{"type", "error"}, {"ref", ref}, {"error", error}, {"message", message}});
}

}  // namespace server::push
