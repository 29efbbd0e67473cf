#pragma once
// The push-notification service as the app sees it: set-up, the notification language, the
// permission, the device's push id, posting a notification, and the two notification handlers.
// Every answer and handler call arrives on the main thread, through engine::MainThread::Post,
// never inside the call that asked for it.
//
// Our service is the push relay of varnel-server: the device subscribes with its backend session
// and its push id is the subscription id the relay gives it. `RelayPushClient` talks to it over a
// socket; `InProcessPushRelay` runs the relay's own core in process for tests.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

enum class PushPermission { NotDetermined, Denied, Authorized };

struct PushNotification {
  std::string id;
  std::string body;                                   // the message text ("contents" "en")
  std::map<std::string, std::string> additionalData;  // the post's "data"
  // Stamped by the relay from the poster's session, never taken from the post.
  std::string senderPlayerId;
  std::string senderPushId;
};

using PushHandler = std::function<void(const PushNotification&)>;

class PushClient {
 public:
  virtual ~PushClient() = default;

  // The backend session to subscribe with; the service connects once it has one and has been
  // initialised. A new ticket subscribes again.
  virtual void SetSessionTicket(const std::string& ticket) = 0;

  virtual void SetRequiresPrivacyConsent(bool required) = 0;
  virtual void Initialize(const std::string& appId) = 0;
  // Notifications shown by the desktop for this app are withdrawn.
  virtual void ClearAllNotifications() = 0;
  virtual void SetPushEnabled(bool enabled) = 0;

  virtual void SetLanguage(const std::string& code, std::function<void(bool ok)> done) = 0;

  virtual PushPermission Permission() const = 0;
  virtual void RequestPermission(std::function<void(bool granted)> done) = 0;

  // The push id once the subscription is known: at once when it is, else when the service
  // answers; empty when it cannot subscribe (no session, refused, unreachable).
  virtual void GetSubscriptionId(std::function<void(const std::string& id)> done) = 0;

  // Posts {"contents":{"en":..},"data":{"data":..},"include_player_ids":[..]}. `done` hears
  // whether the service took it, and its error name otherwise.
  virtual void PostNotification(const nlohmann::json& request,
                                std::function<void(bool ok, const std::string& error)> done) = 0;

  // A notification that arrives while the app runs, and one the player opened from the desktop.
  // Each notification is handed over once, even when the service delivers it twice.
  void SetHandlers(PushHandler foregroundWillDisplay, PushHandler clicked) {
    foregroundWillDisplay_ = std::move(foregroundWillDisplay);
    clicked_ = std::move(clicked);
  }

 protected:
  PushHandler foregroundWillDisplay_;
  PushHandler clicked_;
};

}  // namespace platform
