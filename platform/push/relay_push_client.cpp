/*
 * Keeps a push subscription over one link and matches the relay's replies to callers by a running
 * ref number. Once ticket, initialisation, consent and enabling are in place, Connect opens the
 * link, OnOpened says hello, and the "subscribed" reply releases the frames queued meanwhile. A
 * lost connection fails what is outstanding and schedules another attempt; a refused hello
 * schedules none. Late callbacks are checked twice: alive_ tells whether the client still exists,
 * generation_ whether they belong to the current connection.
 */
#include "platform/push/relay_push_client.h"

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scheduler.h"

namespace platform {

namespace {
using nlohmann::json;
constexpr std::size_t kSeenIds = 256;

std::string Text(const json& m, const char* key) {
  auto it = m.find(key);
  return it != m.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing or non-integer ref reads as 0, which no post or language call uses because nextRef_
// starts at 1.
std::int64_t RefOf(const json& m) {
  auto it = m.find("ref");
  return it != m.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}
}  // namespace

RelayPushClient::RelayPushClient(std::unique_ptr<PushLink> link, PushPermission permission)
    : link_(std::move(link)), permission_(permission), alive_(std::make_shared<bool>(true)) {}

// The flag goes down first, so callbacks already posted find the client gone and do nothing.
RelayPushClient::~RelayPushClient() {
  *alive_ = false;
  if (retryCall_) engine::Scheduler::KillDelayedCall(retryCall_);
  if (link_) link_->Close();
}

void RelayPushClient::Later(std::function<void()> fn) {
  engine::MainThread::Post([alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  });
}

void RelayPushClient::SetSessionTicket(const std::string& ticket) {
  // Setting the same ticket again keeps a running subscription, and after a refusal it does not
  // try again.
  if (ticket == ticket_) return;
  ticket_ = ticket;
  if (state_ != State::Idle) {
    // Connect acts only from Idle, so the old connection is taken down and its callers are
    // answered before the state is reset.
    Disconnect();
    FailOutstanding("NotSubscribed");
    state_ = State::Idle;
    subscriptionId_.clear();
  }
  Connect();
}

void RelayPushClient::Initialize(const std::string& appId) {
  appId_ = appId;
  initialised_ = true;
  Connect();
}

void RelayPushClient::SetPushEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) return Connect();
  if (state_ == State::Idle) return;
  Disconnect();
  FailOutstanding("NotSubscribed");
  state_ = State::Idle;
  subscriptionId_.clear();
}

void RelayPushClient::Disconnect() {
  link_->Close();
  // Link calls already posted carry the old number and are dropped. A connection opened as
  // generation 1 no longer matches once this makes it 2.
  ++generation_;
}

// The ticket, Initialize and SetPushEnabled may come in any order, since each calls here and the
// last one finds the conditions met. The consent setter only stores its flag, so it has to come
// before the call that is meant to connect.
void RelayPushClient::Connect() {
  if (state_ != State::Idle || !initialised_ || !enabled_ || requiresConsent_ || ticket_.empty())
    return;
  if (retryCall_) engine::Scheduler::KillDelayedCall(retryCall_);
  retryCall_ = 0;
  state_ = State::Connecting;
  // Calls of an earlier connection that were already on their way are not this one's.
  const std::uint64_t generation = ++generation_;
  std::weak_ptr<bool> alive = alive_;
  auto live = [this, alive, generation] {
    auto a = alive.lock();
    // The alive check must come first, because generation_ is read through `this`, which may no
    // longer exist.
    return a && *a && generation == generation_;
  };
  PushLinkSink sink;
  sink.opened = [this, live] {
    if (live()) OnOpened();
  };
  sink.frame = [this, live](std::string frame) {
    if (live()) OnFrame(frame);
  };
  sink.closed = [this, live] {
    if (live()) OnClosed();
  };
  link_->Open(std::move(sink));
}

void RelayPushClient::OnOpened() {
  helloRef_ = nextRef_++;
  link_->Send(
      json{{"type", "hello"}, {"ref", helloRef_}, {"ticket", ticket_}, {"appId", appId_}}.dump());
}

void RelayPushClient::OnFrame(const std::string& frame) {
  // With exceptions turned off, malformed text comes back as a discarded value that the next check
  // catches.
  json m = json::parse(frame, nullptr, false);
  if (m.is_discarded() || !m.is_object()) {
    VLOG_WARN("push: dropped a frame that is not a JSON object");
    return;
  }
  const std::string type = Text(m, "type");
  const std::int64_t ref = RefOf(m);
  if (type == "subscribed") {
    subscriptionId_ = Text(m, "subscriptionId");
    state_ = State::Subscribed;
    AnswerSubscriptionWaiters();
    while (!unsent_.empty()) {
      link_->Send(unsent_.front().dump());
      unsent_.pop_front();
    }
  } else if (type == "notification") {
    Deliver(m);
  } else if (type == "posted") {
    if (auto it = posts_.find(ref); it != posts_.end()) {
      // Taken out of the map before the call, so `done` may post again and change posts_, and a
      // repeated reply finds nothing to answer.
      auto done = std::move(it->second);
      posts_.erase(it);
      if (done) done(true, "");
    }
  } else if (type == "language-set") {
    if (auto it = languages_.find(ref); it != languages_.end()) {
      auto done = std::move(it->second);
      languages_.erase(it);
      if (done) done(true);
    }
  } else if (type == "error") {
    const std::string error = Text(m, "error");
    if (ref == helloRef_ && state_ == State::Connecting) {
      // The relay refused the session: no retry until there is another ticket.
      VLOG_WARN("push: subscription refused: " << error);
      state_ = State::Refused;
      // The new generation also silences a late `closed` from the link, so OnClosed does not run
      // for this connection.
      Disconnect();
      FailOutstanding(error);
    } else if (auto it = posts_.find(ref); it != posts_.end()) {
      auto done = std::move(it->second);
      posts_.erase(it);
      if (done) done(false, error);
    } else if (auto lang = languages_.find(ref); lang != languages_.end()) {
      auto done = std::move(lang->second);
      languages_.erase(lang);
      if (done) done(false);
    }
  }
}

void RelayPushClient::Deliver(const json& m) {
  PushNotification n;
  n.id = Text(m, "id");
  if (n.id.empty()) return;
  // Acknowledged before the duplicate check: a notification that comes again has to be
  // acknowledged again, though it is not handed over again.
  link_->Send(json{{"type", "ack"}, {"id", n.id}}.dump());
  if (!seen_.insert(n.id).second) return;
  seenOrder_.push_back(n.id);
  // The 257th id pushes out the first, which keeps both containers at the same 256 ids at most.
  if (seenOrder_.size() > kSeenIds) {
    seen_.erase(seenOrder_.front());
    seenOrder_.pop_front();
  }
  if (auto c = m.find("contents"); c != m.end() && c->is_object()) n.body = Text(*c, "en");
  if (auto d = m.find("additionalData"); d != m.end() && d->is_object()) {
    for (auto& [key, value] : d->items())
      if (value.is_string()) n.additionalData[key] = value.get<std::string>();
  }
  if (auto s = m.find("sender"); s != m.end() && s->is_object()) {
    n.senderPlayerId = Text(*s, "playerId");
    n.senderPushId = Text(*s, "subscriptionId");
  }
  // The app is running whenever a notification reaches it: the foreground handler hears it.
  if (foregroundWillDisplay_) foregroundWillDisplay_(n);
}

void RelayPushClient::OnClosed() {
  const bool refused = state_ == State::Refused;
  state_ = refused ? State::Refused : State::Idle;
  subscriptionId_.clear();
  FailOutstanding("NotSubscribed");
  if (refused) return;
  // The state is Idle during the wait, so posts and language changes fail at once instead of
  // queueing for the next connection.
  retryCall_ = engine::DelayedCall(
      kRetrySeconds,
      [this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto a = alive.lock(); !a || !*a) return;
        retryCall_ = 0;
        Connect();
      },
      true);
}

void RelayPushClient::FailOutstanding(const std::string& error) {
  unsent_.clear();
  auto posts = std::move(posts_);
  auto languages = std::move(languages_);
  // A moved-from map is valid but its content is unspecified; clearing makes sure it is empty.
  posts_.clear();
  languages_.clear();
  for (auto& [ref, done] : posts)
    if (done) Later([done, error] { done(false, error); });
  for (auto& [ref, done] : languages)
    if (done) Later([done] { done(false); });
  AnswerSubscriptionWaiters();
}

void RelayPushClient::AnswerSubscriptionWaiters() {
  auto waiters = std::move(subscriptionWaiters_);
  subscriptionWaiters_.clear();
  // The id is copied now, so a reset before the answer runs does not change it. After a failed
  // attempt it is empty.
  for (auto& done : waiters)
    if (done) Later([done, id = subscriptionId_] { done(id); });
}

void RelayPushClient::SendWhenSubscribed(json m) {
  if (state_ == State::Subscribed)
    link_->Send(m.dump());
  else
    unsent_.push_back(std::move(m));
}

void RelayPushClient::SetLanguage(const std::string& code, std::function<void(bool ok)> done) {
  if (state_ != State::Subscribed && state_ != State::Connecting) {
    if (done) Later([done] { done(false); });
    return;
  }
  std::int64_t ref = nextRef_++;
  languages_[ref] = std::move(done);
  SendWhenSubscribed({{"type", "language"}, {"ref", ref}, {"code", code}});
}

void RelayPushClient::RequestPermission(std::function<void(bool granted)> done) {
  // The prompt counts once: after the first request the permission is settled, and another prompt
  // answer no longer changes it.
  if (permission_ == PushPermission::NotDetermined)
    permission_ = promptAnswer_ ? PushPermission::Authorized : PushPermission::Denied;
  const bool granted = permission_ == PushPermission::Authorized;
  if (done) Later([done, granted] { done(granted); });
}

void RelayPushClient::GetSubscriptionId(std::function<void(const std::string& id)> done) {
  if (!done) return;
  // Only a connection under way is worth waiting for. Otherwise the answer is already known: the
  // id when subscribed, empty in the other states.
  if (state_ == State::Connecting) {
    subscriptionWaiters_.push_back(std::move(done));
    return;
  }
  Later([done, id = subscriptionId_] { done(id); });
}

void RelayPushClient::PostNotification(
    const json& request, std::function<void(bool ok, const std::string& error)> done) {
  if (state_ != State::Subscribed && state_ != State::Connecting) {
    if (done) Later([done] { done(false, "NotSubscribed"); });
    return;
  }
  std::int64_t ref = nextRef_++;
  posts_[ref] = std::move(done);
  // While connecting, the frame waits in unsent_; if the attempt fails, FailOutstanding drops it
  // and `done` hears the error.
  SendWhenSubscribed({{"type", "post"}, {"ref", ref}, {"notification", request}});
}

}  // namespace platform
