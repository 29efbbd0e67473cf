#pragma once
// The push client over the relay's wire (docs/backend-api.md, "Push relay"), on any PushLink:
// a socket to varnel-server, or the relay's core in process. It subscribes with the backend
// session once it is initialised and enabled, reconnects after a lost connection, acknowledges
// every notification and hands each one over once.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/push/push_client.h"
#include "platform/push/push_link.h"

namespace platform {

class RelayPushClient : public PushClient {
 public:
  explicit RelayPushClient(std::unique_ptr<PushLink> link,
                           PushPermission permission = PushPermission::Authorized);
  ~RelayPushClient() override;

  void SetSessionTicket(const std::string& ticket) override;
  void SetRequiresPrivacyConsent(bool required) override { requiresConsent_ = required; }
  void Initialize(const std::string& appId) override;
  void ClearAllNotifications() override {}
  void SetPushEnabled(bool enabled) override;
  void SetLanguage(const std::string& code, std::function<void(bool ok)> done) override;
  PushPermission Permission() const override { return permission_; }
  void RequestPermission(std::function<void(bool granted)> done) override;
  void GetSubscriptionId(std::function<void(const std::string& id)> done) override;
  void PostNotification(const nlohmann::json& request,
                        std::function<void(bool ok, const std::string& error)> done) override;

  // The answer a permission prompt would get (a desktop grants it; tests may refuse it).
  void SetPromptAnswer(bool granted) { promptAnswer_ = granted; }
  bool subscribed() const { return !subscriptionId_.empty(); }

  // Seconds before a new connection attempt after a lost one.
  static constexpr double kRetrySeconds = 2.0;

 private:
  enum class State { Idle, Connecting, Subscribed, Refused };

  void Connect();
  void Disconnect();
  void OnOpened();
  void OnFrame(const std::string& frame);
  void OnClosed();
  void Deliver(const nlohmann::json& m);
  // Sends once subscribed; frames asked for before then wait, in order.
  void SendWhenSubscribed(nlohmann::json m);
  void AnswerSubscriptionWaiters();
  void FailOutstanding(const std::string& error);
  // Runs fn on the main thread on a later frame, unless this client is gone.
  void Later(std::function<void()> fn);

  std::unique_ptr<PushLink> link_;
  PushPermission permission_;
  bool promptAnswer_ = true;
  bool requiresConsent_ = true;
  bool initialised_ = false;
  bool enabled_ = false;
  std::string ticket_;
  std::string appId_;
  State state_ = State::Idle;
  std::string subscriptionId_;
  std::int64_t nextRef_ = 1;
  std::int64_t helloRef_ = 0;
  std::vector<std::function<void(const std::string&)>> subscriptionWaiters_;
  std::map<std::int64_t, std::function<void(bool, const std::string&)>> posts_;
  std::map<std::int64_t, std::function<void(bool)>> languages_;
  std::deque<nlohmann::json> unsent_;
  // Ids handed over already (a notification can come twice); the oldest are forgotten first.
  std::set<std::string> seen_;
  std::deque<std::string> seenOrder_;
  std::uint64_t retryCall_ = 0;
  std::uint64_t generation_ = 0;
  std::shared_ptr<bool> alive_;
};

}  // namespace platform
