#pragma once
// The link to the push-notification service. After every backend set-up it starts the push
// client and stores the device's push id as public user data "pushid", where friends read it.
// It posts private-table invitations to a friend's push id and handles what arrives: an answer to
// one's own invitation is a toast; an invitation asks, in a dialog, to join the sender's private
// table, and the answer is pushed back to the sender. Accepting sets the table launch values and
// either opens the menu's private-table flow or leaves the current table and reloads the game
// scene to join the new one.
//
// What the manager trusts: the kind of a notification is its parsed `inviteType`; the reply goes
// to the sender the relay stamped, never to the push id the text names; the dialog is offered
// only for a room of the private-table form.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/services/private_game_invite.h"
#include "platform/push/push_client.h"

namespace varnel {

// How an accepted invitation could be followed in the menu.
enum class InviteFollow { Done, NotNow, Refused };

// What the layers above the services install at boot so an accepted invitation reaches them.
// An empty link counts as "that part does not exist".
struct PushInviteLinks {
  // The room layer.
  std::function<void()> leaveRoomAndDisconnect;
  std::function<bool()> roomServiceConnected;
  std::function<void()> clearJoinRandomFailed;
  std::function<std::string()> currentRoomName;  // the room this device sits in, or empty
  // The table (its launch values are the hub's, written here directly).
  std::function<bool()> tableExists;
  std::function<void()> showOverlayBg;
  // The menu: its private-table flow entered from an invitation, and the stake window.
  std::function<InviteFollow()> playOnlinePrivate;
  std::function<bool()> betWindowShowing;
};

class PushNotificationManager : public engine::Component {
 public:
  static engine::Ref<PushNotificationManager> instance;
  static PushInviteLinks links;
  // The backend set-up event the manager listens to and how it reaches the session: its ticket
  // and the user-data writer. The backend manager's own unless a test puts others in.
  static engine::Event<bool>* setupCompleteEvent;
  static std::function<std::string()> sessionTicket;
  static std::function<void(const std::string& key, const std::string& value, bool isPrivate)>
      updateUserData;
  // A player's public "pushid", for invitations by player id.
  static std::function<void(const std::string& playerId,
                            std::function<void(bool found, const std::string& pushId)>)>
      getPushIdOf;

  // Raised with the sender's name when an invitation's dialog is shown.
  static engine::Event<const std::string&> onInviteReceived;

  // Makes the manager on an object kept across scene loads, unless one exists already.
  static PushNotificationManager* Create();
  // The push client in use (owned here); none until the app sets one at start-up.
  static void UseClient(std::unique_ptr<platform::PushClient> client);
  static platform::PushClient* client() { return client_.get(); }

  std::string _appID;
  std::string localUserID;
  const std::string& senderID() const { return senderID_; }
  const std::string& senderName() const { return senderName_; }
  // An invitation's dialog is showing and has not been answered.
  bool invitationShowing() const { return openInvitation_ != 0; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Posts a notification with the message and the invitation text to one push id; the answer
  // and any error are ignored.
  static void Invite(const std::string& toUseID, const std::string& message,
                     const std::string& data);
  // Invites the holder of a push id to the private table this device sits at. False, with the
  // reason, when there is no private table or this device has no push id.
  static bool InviteToThisTable(const std::string& pushId, std::string* why = nullptr);
  // Invites a player, found by player id, to the private table this device sits at. `done`
  // hears false with a reason when there is no table, no push id or no push client.
  static void InvitePlayer(const std::string& playerId,
                           std::function<void(bool ok, const std::string& why)> done);

  // What both notification handlers do, on the main thread.
  void HandleNotification(const platform::PushNotification& notification);
  engine::Routine ReloadGameSceneAndJoinTheGameNow();

  // Back to the state of process start (tests).
  static void ResetForTests();

  // Frames an accepted invitation may wait for the menu before it counts as refused.
  static constexpr int kFollowFrames = 300;

 private:
  void StartPushClient();
  void OnInviteAnswered(std::uint64_t serial, const PrivateGameInvite& invite,
                        const std::string& replyTo, bool response);
  void AcceptInvite(const PrivateGameInvite& invite, const std::string& replyTo);
  void ClearInviteLaunch();
  engine::Routine FollowInviteInMenu(std::string replyTo);
  static void SendAnswer(InviteType type, const std::string& toPushId);

  std::string senderID_;
  std::string senderName_;
  std::uint64_t startGeneration_ = 0;
  std::uint64_t nextInvitation_ = 1;
  std::uint64_t openInvitation_ = 0;
  engine::Event<bool>::Subscription setupSubscription_;

  static std::unique_ptr<platform::PushClient> client_;
};

}  // namespace varnel
