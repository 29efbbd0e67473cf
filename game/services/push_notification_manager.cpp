/*
 * Connects the push service with private-table invitations in both directions. When the back end's
 * set-up completes, the client is started and this device's push id is stored where other players'
 * devices look it up. Outgoing invitations and answers are built as PrivateGameInvite text and
 * posted through Invite. Incoming notifications are queued to the main thread and parsed: an
 * answer becomes a toast, an invitation a dialog. Accepting fills the launch values in Game and
 * TableLaunchSettings before the player is moved towards the table, and refusing clears them. The
 * client and the hooks are static, but receiving needs the single live instance.
 */
#include "game/services/push_notification_manager.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene_manager.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/table_launch_settings.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_box.h"

namespace varnel {

namespace {

// Gives an empty ticket while there is no back-end client.
std::string BackendTicket() {
  platform::BackendClient* c = PlayFabManager::client();
  return c ? c->SessionTicket() : std::string();
}

// Reads the same key that StartPushClient writes, so one device finds the id another has stored.
void PushIdOfPlayer(const std::string& playerId,
                    std::function<void(bool, const std::string&)> done) {
  PlayFabManager::GetPlayerTitleData(playerId, Game::PTD_PUSHID, std::move(done));
}

}  // namespace

engine::Ref<PushNotificationManager> PushNotificationManager::instance;
// A link may be unset, so its users test it before calling. Without currentRoomName the room is
// Game::roomName, and without playOnlinePrivate an invitation followed from the menu is refused.
PushInviteLinks PushNotificationManager::links;
// Read when the manager is enabled, so pointing it at another event has no effect until the next
// OnEnable. Null means that no set-up starts the client.
engine::Event<bool>* PushNotificationManager::setupCompleteEvent =
    &PlayFabManager::onPlayfabSetupCompleteEvent;
std::function<std::string()> PushNotificationManager::sessionTicket = BackendTicket;
std::function<void(const std::string&, const std::string&, bool)>
    PushNotificationManager::updateUserData = PlayFabManager::UpdateUserData;
std::function<void(const std::string&, std::function<void(bool, const std::string&)>)>
    PushNotificationManager::getPushIdOf = PushIdOfPlayer;
engine::Event<const std::string&> PushNotificationManager::onInviteReceived;
std::unique_ptr<platform::PushClient> PushNotificationManager::client_;

namespace {

constexpr float kAnswerToastSeconds = 3.0f;
constexpr float kBetHintSeconds = 2.0f;
constexpr double kReloadWait = 2.0;
// Further waits of kReloadWait while the room service is still connected. With these values the
// reload comes after 2, 4 or at most 6 seconds.
constexpr int kReloadExtraWaits = 2;
// The launch values' mark for "no room code".
constexpr const char* kNoRoomCode = " ";

// Both notification callbacks: the handling is queued on the main thread's dispatcher.
void QueueHandling(const platform::PushNotification& n) {
  // The notification is captured by value because the handling runs after this callback has
  // returned. The instance is looked up at that later moment, so a notification still queued when
  // the manager goes away is dropped.
  engine::MainThread::Post([n] {
    if (auto* manager = PushNotificationManager::instance.get()) manager->HandleNotification(n);
  });
}

void InstallHandlers(bool on) {
  if (auto* c = PushNotificationManager::client()) {
    if (on)
      c->SetHandlers(QueueHandling, QueueHandling);
    else
      c->SetHandlers(nullptr, nullptr);
  }
}

}  // namespace

// Returns the existing manager if there is one. It is Awake that sets `instance`, not this method.
PushNotificationManager* PushNotificationManager::Create() {
  if (instance) return instance.get();
  engine::GameObject* root = engine::GameObject::Create("PushNotificationManager");
  return root->AddComponent<PushNotificationManager>();
}

// The handlers come off the old client before the assignment destroys it. The new client gets them
// now only if the manager is enabled; otherwise OnEnable installs them. The client is not started
// here: that waits for the next set-up event.
void PushNotificationManager::UseClient(std::unique_ptr<platform::PushClient> client) {
  InstallHandlers(false);
  client_ = std::move(client);
  if (instance && instance->isActiveAndEnabled()) InstallHandlers(true);
}

void PushNotificationManager::Awake() {
  // The first manager stays and a later one destroys its own game object. The lifecycle methods
  // below compare against `instance` so that such a duplicate leaves the live manager's state
  // alone.
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  // The manager must survive scene loads, since its own coroutine performs one and still has a
  // second scene to load afterwards. Only an object without a parent is marked.
  if (!gameObject()->parent()) engine::DontDestroyOnLoad(gameObject());
  if (const GameSkins* skins = GameSkinData::gameSkin())
    _appID = skins->currentGameData()._oneSignalID;
}

void PushNotificationManager::OnEnable() {
  // Without this test a duplicate would subscribe too, and one set-up would start the client
  // twice.
  if (instance.get() != this) return;
  if (setupCompleteEvent)
    setupSubscription_ = {*setupCompleteEvent, [this](bool) { StartPushClient(); }};
  InstallHandlers(true);
}

void PushNotificationManager::OnDisable() {
  setupSubscription_.Reset();
  // A duplicate being disabled must not take the handlers away from the live manager.
  if (instance.get() == this) InstallHandlers(false);
}

void PushNotificationManager::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

// Every set-up, whatever its success, starts the client again and stores the push id again.
// Each step waits for the service's answer; an error ends this start silently.
void PushNotificationManager::StartPushClient() {
  platform::PushClient* c = client_.get();
  if (!c) return;
  // Numbers the starts so that late answers to an older one are ignored. If start 1 is still
  // waiting when set-up fires again, the counter becomes 2 and the callbacks of start 1 stop at
  // `current`.
  const std::uint64_t generation = ++startGeneration_;
  engine::Ref<PushNotificationManager> self = this;
  // Checked again in each callback, because the manager may be gone, a newer start may have begun
  // or the client may have been removed while the service was answering. `self` is tested first,
  // as the next comparison goes through it.
  auto current = [self, generation] {
    return self && self->startGeneration_ == generation && client_;
  };
  if (sessionTicket) c->SetSessionTicket(sessionTicket());
  c->SetRequiresPrivacyConsent(false);
  c->Initialize(_appID);
  c->ClearAllNotifications();
  c->SetPushEnabled(true);
  c->SetLanguage("en", [self, current](bool ok) {
    if (!current() || !ok) return;
    auto storeId = [self, current] {
      if (!current()) return;
      client_->GetSubscriptionId([self, current](const std::string& id) {
        if (!current()) return;
        // Kept even when empty, but the profile and the back end are then not updated and hold on
        // to the id they had.
        self->localUserID = id;
        if (id.empty()) return;  // friends cannot invite this device
        PlayerProfile::pushID(id);
        if (updateUserData) updateUserData(Game::PTD_PUSHID, id, false);
      });
    };
    // The player's answer to the permission request is ignored: the subscription id is fetched and
    // stored either way. The request is made only while the permission is undetermined.
    if (client_->Permission() == platform::PushPermission::NotDetermined)
      client_->RequestPermission([storeId](bool) { storeId(); });
    else
      storeId();
  });
}

void PushNotificationManager::Invite(const std::string& toUseID, const std::string& message,
                                     const std::string& data) {
  // Without a client or a recipient nothing is sent and the caller is not told. A failed post is
  // only logged as well, so callers cannot take a return from here as delivery. The record sits
  // under a "data" key inside the additional data, which is where HandleNotification looks for it.
  if (!client_ || toUseID.empty()) return;
  client_->PostNotification({{"contents", {{"en", message}}},
                             {"data", {{"data", data}}},
                             {"include_player_ids", {toUseID}}},
                            [](bool ok, const std::string& error) {
                              if (!ok) VLOG("push: a notification was not posted: " << error);
                            });
}

namespace {

// The private room this device can invite to, or nothing with the reason.
std::optional<std::string> InvitingRoom(const PushInviteLinks& links, bool hasClient,
                                        std::string* why) {
  // The room is tested before the push id, so a device that lacks both reports the missing table.
  // `why` may be null.
  const std::string room = links.currentRoomName ? links.currentRoomName() : Game::roomName;
  const char* reason = nullptr;
  if (!IsPrivateRoomName(room))
    reason = "this device is not at a private table";
  else if (!hasClient || PlayerProfile::pushID().empty())
    reason = "this device has no push id";
  if (!reason) return room;
  if (why) *why = reason;
  return std::nullopt;
}

}  // namespace

// True means that the invitation was handed to Invite, not that it arrived. On false, `why` holds
// the reason if the caller passed a string.
bool PushNotificationManager::InviteToThisTable(const std::string& pushId, std::string* why) {
  const auto room = InvitingRoom(links, client_ != nullptr, why);
  if (!room) return false;
  if (pushId.empty()) {
    if (why) *why = "that player has no push id";
    return false;
  }
  PrivateGameInvite invite{InviteType::InviteSent, *room, PlayerProfile::playerName(),
                           PlayerProfile::pushID()};
  Invite(pushId, InviteMessage(PlayerProfile::playerName()), invite.ToText());
  return true;
}

void PushNotificationManager::InvitePlayer(const std::string& playerId,
                                           std::function<void(bool, const std::string&)> done) {
  auto fail = [done](const std::string& why) {
    if (done) done(false, why);
  };
  std::string why;
  // Tested before the look-up so that no request is made for an invitation that cannot be sent.
  // InviteToThisTable tests again when the id arrives, as the player may have left the table in
  // the meantime.
  if (!InvitingRoom(links, client_ != nullptr, &why)) return fail(why);
  if (!getPushIdOf) return fail("no backend to find the player's push id");
  getPushIdOf(playerId, [done, fail](bool found, const std::string& pushId) {
    std::string why;
    // If the player was not found, the right-hand side is not evaluated and `why` stays empty, so
    // the message below is chosen from `found`.
    if (!found || !InviteToThisTable(pushId, &why))
      return fail(found ? why : "that player has no push id");
    if (done) done(true, "");
  });
}

// Works through its cases in order: no record, an unreadable record, an answer to our own
// invitation, and last an invitation to this player. Only an invitation that passes the sender and
// room tests opens a dialog. The dropped ones send no reply to the inviter.
void PushNotificationManager::HandleNotification(const platform::PushNotification& n) {
  auto data = n.additionalData.find("data");
  if (data == n.additionalData.end()) return;
  auto invite = PrivateGameInvite::Parse(data->second);
  if (!invite) {
    VLOG_WARN("push: dropped a notification whose data is not an invitation");
    return;
  }
  senderName_ = invite->senderName;
  // An answer changes no launch values and its room name is not read, so it is handled before the
  // sender and room tests that an invitation must pass.
  if (invite->inviteType == InviteType::InviteAccept ||
      invite->inviteType == InviteType::InviteReject) {
    const bool accepted = invite->inviteType == InviteType::InviteAccept;
    engine::Trace::Emit("invite-answered",
                        std::string(InviteTypeName(invite->inviteType)) + " " + senderName_);
    DialogBox::ShowToastMessage(
        senderName_ + " " +
            Game::GetLocTxt(accepted ? LKeys::STR_INVITE_ACCEPTED : LKeys::STR_INVITE_REJECTED),
        kAnswerToastSeconds);
    return;
  }
  // The answer goes to whoever really sent this, as the relay authenticated it.
  if (n.senderPushId.empty()) {
    VLOG_WARN("push: dropped an invitation without an authenticated sender");
    return;
  }
  senderID_ = n.senderPushId;
  const std::string room = invite->roomName;
  // The test for an empty room matters here: an invitation without a room would otherwise equal an
  // empty Game::roomName and be reported as the table the player is already at.
  if (!room.empty() && room == Game::roomName) {
    DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::STR_ADD_FRIEND_ALREADYINGAME),
                                kAnswerToastSeconds);
    return;
  }
  // An invitation without a room opens no dialog, but it does reset the accepting flag and the
  // current room name.
  if (room.empty()) {
    Game::acceptingInvite = false;
    Game::roomName.clear();
    return;
  }
  if (!IsPrivateRoomName(room)) {
    VLOG_WARN("push: dropped an invitation to a room that is not a private table: " << room);
    return;
  }
  // The callback gets its own copies, because another notification may overwrite senderName_ and
  // senderID_ while this dialog is open. The reply still goes to the sender of the invitation that
  // was shown.
  engine::Ref<PushNotificationManager> self = this;
  const PrivateGameInvite offered = *invite;
  const std::string replyTo = senderID_;
  const std::uint64_t serial = nextInvitation_++;
  // A second invitation replaces this dialog; the replaced one answers as cancelled, so its own
  // sender hears the rejection.
  DialogBox::Show(Game::GetLocTxt(LKeys::STR_PRIVATE_GAME),
                  senderName_ + " " + Game::GetLocTxt(LKeys::STR_ADD_FRIEND_SENT_REQUEST),
                  Game::GetLocTxt(LKeys::JOIN), Game::GetLocTxt(LKeys::CANCEL),
                  [self, serial, offered, replyTo](bool response, bool) {
                    if (self) self->OnInviteAnswered(serial, offered, replyTo, response);
                  });
  // Set after Show on purpose. If invitation 2 replaces dialog 1 and the old callback runs inside
  // Show, it finds its own serial 1 and writes 0, and this line then records 2. If the old
  // callback runs later, 1 no longer matches and 2 stays open.
  openInvitation_ = serial;
  engine::Trace::Emit("invite-received", senderName_);
  onInviteReceived.Raise(senderName_);
}

// Takes back the room and invitation values set by AcceptInvite; the game mode and table type stay
// as they are. The empty room code is a single space here, not an empty string.
void PushNotificationManager::ClearInviteLaunch() {
  Game::acceptingInvite = false;
  TableLaunchSettings::mIsInvitedToGame = false;
  TableLaunchSettings::mJoinRoomCode = kNoRoomCode;
  Game::roomName.clear();
}

void PushNotificationManager::OnInviteAnswered(std::uint64_t serial,
                                               const PrivateGameInvite& invite,
                                               const std::string& replyTo, bool response) {
  // Zero stands for no open invitation.
  if (openInvitation_ == serial) openInvitation_ = 0;
  if (!response) {
    ClearInviteLaunch();
    SendAnswer(InviteType::InviteReject, replyTo);
    return;
  }
  AcceptInvite(invite, replyTo);
}

// The launch values are written first because whichever way leads to the table relies on them.
// After that there are three ways: reload the game scene, leave an open stake window to the
// player, or run the menu's flow. The first two answer "accepted" at once, and the third answers
// when the outcome is known.
void PushNotificationManager::AcceptInvite(const PrivateGameInvite& invite,
                                           const std::string& replyTo) {
  const std::string& room = invite.roomName;
  Game::SetGameMode(PlayModes::OnlinePrivate);
  Game::acceptingInvite = true;
  Game::roomName = room;
  TableLaunchSettings::mIsInvitedToGame = true;
  if (links.clearJoinRandomFailed) links.clearJoinRandomFailed();
  // Written in both branches below: the reloaded table and the menu's flow read them.
  TableLaunchSettings::mJoinRoomCode = room;
  TableLaunchSettings::mTableType = kPrivateTable;

  // The screens after the settings are the game scene's; a table that exists counts too, for a
  // game scene that has not set its screen.
  const bool atTable =
      Game::uiScreen() > UIScreens::SettingsScreen || (links.tableExists && links.tableExists());
  if (atTable) {
    // At a table: leave its room and open the invitation's table in a new game scene.
    if (links.leaveRoomAndDisconnect) links.leaveRoomAndDisconnect();
    if (links.tableExists && links.tableExists()) {
      if (links.showOverlayBg) links.showOverlayBg();
      DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
    }
    StartCoroutine(ReloadGameSceneAndJoinTheGameNow(), "ReloadGameSceneAndJoinTheGameNow");
    // Sent without waiting for the coroutine, so the inviter hears the acceptance before the new
    // scene is loaded.
    SendAnswer(InviteType::InviteAccept, replyTo);
    return;
  }
  if (links.betWindowShowing && links.betWindowShowing()) {
    // The stake window is open: the player picks the stake, and the table follows from there.
    DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::STR_CHOOSE_BET_FOR_INVITE), kBetHintSeconds);
    SendAnswer(InviteType::InviteAccept, replyTo);
    return;
  }
  StartCoroutine(FollowInviteInMenu(replyTo), "FollowInviteInMenu");
}

// The menu may be busy (a window still moving holds the navigation lock) when the dialog closes:
// the flow is tried again each frame. The sender hears "accepted" only once the flow is under way,
// and "rejected" when the menu refuses it (no coins, no network, no login) or never gets free.
engine::Routine PushNotificationManager::FollowInviteInMenu(std::string replyTo) {
  // `replyTo` is a by-value parameter because the coroutine lives on across frames after the
  // caller's string may be gone.
  InviteFollow result = InviteFollow::Refused;
  for (int frame = 0; frame < kFollowFrames; ++frame) {
    result = links.playOnlinePrivate ? links.playOnlinePrivate() : InviteFollow::Refused;
    // Done and Refused both end the tries; only NotNow waits for another frame, up to
    // kFollowFrames tries.
    if (result != InviteFollow::NotNow) break;
    co_await engine::NextFrame();
  }
  // A result that is still NotNow after the last try is treated like a refusal. The launch values
  // are then cleared, so that the room of a failed invitation does not linger in them.
  if (result == InviteFollow::Done) {
    SendAnswer(InviteType::InviteAccept, replyTo);
  } else {
    ClearInviteLaunch();
    SendAnswer(InviteType::InviteReject, replyTo);
  }
}

engine::Routine PushNotificationManager::ReloadGameSceneAndJoinTheGameNow() {
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
  co_await engine::Seconds(kReloadWait);
  // Gives the old room's connection time to close. The loop is bounded, so the scenes are loaded
  // even if the service still reports a connection after the last wait.
  for (int i = 0;
       i < kReloadExtraWaits && links.roomServiceConnected && links.roomServiceConnected(); ++i)
    co_await engine::Seconds(kReloadWait);
  TableLaunchSettings::mTableType = kPrivateTable;
  // The order matters: the single load replaces the scenes that are open, so the HUD scene has to
  // be added after it.
  engine::SceneManager::LoadScene(Game::GAMESCENENAME, engine::LoadSceneMode::Single);
  engine::SceneManager::LoadScene(Game::GAMESCENEHUDNAME, engine::LoadSceneMode::Additive);
}

// The room name in an answer is a fixed word, as the receiver acts on the type alone. The message
// is the notification's visible text; a running game builds its own toast from the type and the
// sender's name.
void PushNotificationManager::SendAnswer(InviteType type, const std::string& toPushId) {
  const std::string name = PlayerProfile::playerName();
  PrivateGameInvite answer{type, kAnswerRoomName, name, PlayerProfile::pushID()};
  Invite(toPushId, type == InviteType::InviteAccept ? AcceptMessage(name) : RejectMessage(name),
         answer.ToText());
}

void PushNotificationManager::ResetForTests() {
  // Has to come before the reset, since the handlers are removed through the client. `instance` is
  // left alone, and a live manager keeps the set-up subscription it made in OnEnable.
  InstallHandlers(false);
  client_.reset();
  links = PushInviteLinks{};
  setupCompleteEvent = &PlayFabManager::onPlayfabSetupCompleteEvent;
  sessionTicket = BackendTicket;
  updateUserData = PlayFabManager::UpdateUserData;
  getPushIdOf = PushIdOfPlayer;
  onInviteReceived.Clear();
}

}  // namespace varnel
