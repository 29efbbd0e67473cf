/*
 * Drives the push manager through whole invitation round trips on a headless host. Peers post
 * through an in-process relay, the dialog probe gives the player's answer, and the cases read the
 * launch values, the recorded link calls and the peers' inboxes. Deliveries, answers and delays
 * move on while the host runs, so the cases step it between an action and its check. The manager
 * keeps its hooks and client in statics, which SetUp fills after a reset and TearDown clears
 * again. The last case needs no host and checks the invitation text by itself.
 */
#include "game/services/push_notification_manager.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/table_launch_settings.h"
#include "game/services/player_profile.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/dialog_template.h"
#include "platform/backend/in_process_backend.h"
#include "platform/push/in_process_push_relay.h"
#include "platform/push/relay_push_client.h"

namespace varnel {
namespace {

using nlohmann::json;
using Reply = DialogProbe::Reply;

// This device's push manager and two peers (Ann and Bob), all on one in-process relay; the
// layers above the services are recorders.
class PushManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Preferences go to memory before the skin and the profile are set up, so nothing a run stores
    // outlives it.
    AppPreferences::UseMemoryStore();
    GameData data;
    data._gameMode = GameMode::Online;
    data._oneSignalID = "varnel-push-app";
    GameSkins skins;
    skins.skins.push_back({data});
    ASSERT_EQ(GameSkinData::Init(skins), "");
    PlayerProfile::ResetForTests();
    PlayerProfile::playerName("Dee");
    WriteOfflineLaunchSettings();
    engine::SceneManager::Register("PushScene", [] { CreateDialogBox(); });
    // The game scene's builder notes when it ran, which gives the reload case a load time to
    // compare with the moment of acceptance.
    engine::SceneManager::Register(Game::GAMESCENENAME, [this] {
      loads.push_back(engine::Time::unscaledTime());
      CreateDialogBox();
    });
    engine::SceneManager::Register(Game::GAMESCENEHUDNAME, [] {});
    host.Boot("PushScene");

    // The relay reads its sessions from this backend, so the tickets that Login returns are ones
    // it can look up.
    relay = std::make_unique<platform::InProcessPushRelay>(platform::SessionsOf(backend.service()));
    // The device's ticket is kept in a member because both peers then log in through the same
    // backend object.
    deviceTicket = Login("dee-device");
    ann = Peer("ann-device", annInbox);
    bob = Peer("bob-device", bobInbox);

    // The reset comes before the hooks are set; done after them, it would put the statics back to
    // their start values and drop what was just installed.
    PushNotificationManager::ResetForTests();
    PushNotificationManager::setupCompleteEvent = &setupComplete;
    PushNotificationManager::sessionTicket = [this] { return deviceTicket; };
    PushNotificationManager::updateUserData = [this](const std::string& k, const std::string& v,
                                                     bool isPrivate) {
      userData.push_back(k + "=" + v + (isPrivate ? " private" : " public"));
    };
    InstallRecordingLinks();
    PushNotificationManager::UseClient(
        std::make_unique<platform::RelayPushClient>(relay->NewLink()));
    PushNotificationManager::Create();
    host.Step();
    // The client and the manager have to be in place before this event, since it is what starts
    // the push client. The 0.2 s after it leave room for the push id to arrive.
    setupComplete.Raise(true);
    host.RunFor(0.2);
    // Invitations are addressed to this id, so it is read after the start has had time to store it
    // in the profile.
    deviceId = PlayerProfile::pushID();
  }
  // The peers go first because their handlers hold references to the inboxes. Those are declared
  // after the peers and would otherwise be destroyed before them. The manager's reset matters for
  // the same reason: its static hooks point into this fixture.
  void TearDown() override {
    ann.reset();
    bob.reset();
    PushNotificationManager::ResetForTests();
    PlayerProfile::ResetForTests();
    GameSkinData::Reset();
    Game::ResetForTests();
  }

  // The login callback is left empty; the ticket is read from the backend after 0.05 s of host
  // time, by which the answer is expected to be in.
  std::string Login(const std::string& device) {
    backend.LoginWithCustomId("T", device,
                              [](const platform::BackendResult<platform::BackendLogin>&) {});
    host.RunFor(0.05);
    return backend.SessionTicket();
  }
  // Builds a peer that is ready to send and receive. The ticket is set before Initialize, and
  // `inbox` is captured by reference, so it has to outlive the returned client.
  std::unique_ptr<platform::RelayPushClient> Peer(const std::string& device,
                                                  std::vector<platform::PushNotification>& inbox) {
    auto client = std::make_unique<platform::RelayPushClient>(relay->NewLink());
    client->SetSessionTicket(Login(device));
    client->SetRequiresPrivacyConsent(false);
    client->Initialize("varnel-push-app");
    client->SetPushEnabled(true);
    client->SetHandlers([&inbox](const platform::PushNotification& n) { inbox.push_back(n); },
                        nullptr);
    host.RunFor(0.05);
    return client;
  }
  std::string PushIdOf(platform::RelayPushClient& c) {
    std::string id;
    c.GetSubscriptionId([&](const std::string& s) { id = s; });
    host.RunFor(0.05);
    return id;
  }
  void InstallRecordingLinks() {
    PushInviteLinks& l = PushNotificationManager::links;
    l.leaveRoomAndDisconnect = [this] { calls.push_back("leave"); };
    // Counts down on each question: with 2 it says connected twice and then not, with 0 it says
    // not connected at once.
    l.roomServiceConnected = [this] { return connectedChecks-- > 0; };
    l.clearJoinRandomFailed = [this] { calls.push_back("join-random-ok"); };
    l.tableExists = [this] { return tableExists; };
    l.showOverlayBg = [this] { calls.push_back("overlay"); };
    l.playOnlinePrivate = [this] {
      calls.push_back("menu-private");
      // Scripted answers are used up in order; with none left the menu takes the invitation, so a
      // case that does not care can leave the list empty.
      return menuAnswers.empty() ? InviteFollow::Done : Take(menuAnswers);
    };
    l.betWindowShowing = [this] { return betWindow; };
  }
  // Removes and returns the front answer. The list must not be empty, which the caller checks
  // first.
  static InviteFollow Take(std::vector<InviteFollow>& v) {
    InviteFollow f = v.front();
    v.erase(v.begin());
    return f;
  }
  // `from` invites this device to the room, naming itself and claiming a push id.
  void InviteFrom(platform::RelayPushClient& from, const std::string& name,
                  const std::string& room = "DunloRoom_1234",
                  const std::string& claimedId = "someone-else") {
    // The claimed id travels inside the text alone. Its default belongs to neither peer, so an
    // answer that reaches the sender's inbox cannot have been addressed by it.
    PrivateGameInvite invite{InviteType::InviteSent, room, name, claimedId};
    from.PostNotification({{"contents", {{"en", InviteMessage(name)}}},
                           {"data", {{"data", invite.ToText()}}},
                           {"include_player_ids", {deviceId}}},
                          nullptr);
    host.RunFor(0.1);
  }
  // Parses the newest notification in the inbox; an empty inbox and a text that does not parse
  // both give nullopt.
  std::optional<PrivateGameInvite> LastAnswer(std::vector<platform::PushNotification>& inbox) {
    if (inbox.empty()) return std::nullopt;
    return PrivateGameInvite::Parse(inbox.back().additionalData["data"]);
  }
  std::vector<DialogRecord> Toasts() { return probe.shown(DialogKind::Toast); }

  engine::HeadlessHost host;
  DialogProbe probe;
  platform::InProcessBackend backend;
  std::unique_ptr<platform::InProcessPushRelay> relay;
  engine::Event<bool> setupComplete;
  std::string deviceTicket, deviceId;
  std::unique_ptr<platform::RelayPushClient> ann, bob;
  std::vector<platform::PushNotification> annInbox, bobInbox;
  std::vector<std::string> userData, calls;
  std::vector<double> loads;
  std::vector<InviteFollow> menuAnswers;
  bool tableExists = false, betWindow = false;
  int connectedChecks = 0;
};

// The push id is written after each set-up event, whether it reports success or failure, even when
// the id has not changed.
TEST_F(PushManagerTest, EverySetupStoresThePushIdAsPublicUserData) {
  ASSERT_EQ(deviceId.size(), 32u);
  EXPECT_EQ(PushNotificationManager::instance->localUserID, deviceId);
  EXPECT_EQ(PushNotificationManager::instance->_appID, "varnel-push-app");
  EXPECT_EQ(userData, std::vector<std::string>{"pushid=" + deviceId + " public"});
  setupComplete.Raise(false);  // a failed set-up starts the client too
  host.RunFor(0.2);
  EXPECT_EQ(userData.size(), 2u);
}

TEST_F(PushManagerTest, AcceptingInTheMenuSetsTheLaunchValuesAndAnswersTheRealSender) {
  InviteFrom(*ann, "Ann");
  auto dialog = probe.lastDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->body, "Ann " + Game::GetLocTxt(LKeys::STR_ADD_FRIEND_SENT_REQUEST));
  EXPECT_EQ(dialog->confirmLabel, Game::GetLocTxt(LKeys::JOIN));
  EXPECT_TRUE(PushNotificationManager::instance->invitationShowing());

  probe.Answer(Reply::Confirm);
  // Time for the menu to be entered and for the answer to travel back to Ann through the relay.
  host.RunFor(1.5);
  EXPECT_FALSE(PushNotificationManager::instance->invitationShowing());
  EXPECT_EQ(Game::playMode(), PlayModes::OnlinePrivate);
  EXPECT_TRUE(Game::acceptingInvite);
  EXPECT_EQ(Game::roomName, "DunloRoom_1234");
  EXPECT_EQ(TableLaunchSettings::mJoinRoomCode, "DunloRoom_1234");
  EXPECT_EQ(TableLaunchSettings::mTableType, kPrivateTable);
  EXPECT_TRUE(TableLaunchSettings::mIsInvitedToGame);
  // Comparing the whole list also shows that nothing was left and no overlay came up, as there is
  // no table in this case.
  EXPECT_EQ(calls, (std::vector<std::string>{"join-random-ok", "menu-private"}));

  // The text claimed another push id; the answer went to Ann, who really sent it.
  ASSERT_EQ(annInbox.size(), 1u);
  auto answer = LastAnswer(annInbox);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->inviteType, InviteType::InviteAccept);
  // An answer carries this fixed text where an invitation has its room name, so Ann cannot learn
  // the room from it.
  EXPECT_EQ(answer->roomName, "roomcode");
  EXPECT_EQ(answer->senderName, "Dee");
  EXPECT_EQ(answer->senderID, deviceId);
  EXPECT_EQ(annInbox[0].body, "Dee " + Game::GetLocTxt(LKeys::STR_INVITE_ACCEPTED));
  EXPECT_EQ(annInbox[0].senderPushId, deviceId);
}

// Two NotNow answers and a Done make three menu calls but a single acceptance. In the second half
// a NotNow and a Refused make two calls and end in a rejection, with the launch values taken back.
TEST_F(PushManagerTest, ABusyMenuIsTriedAgainAndARefusingMenuSendsTheRejection) {
  menuAnswers = {InviteFollow::NotNow, InviteFollow::NotNow, InviteFollow::Done};
  InviteFrom(*ann, "Ann");
  probe.Answer(Reply::Confirm);
  host.RunFor(1.5);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "menu-private"), 3);
  ASSERT_EQ(annInbox.size(), 1u);
  EXPECT_EQ(LastAnswer(annInbox)->inviteType, InviteType::InviteAccept);

  calls.clear();
  menuAnswers = {InviteFollow::NotNow, InviteFollow::Refused};
  InviteFrom(*bob, "Bob", "DunloRoom_5678");
  probe.Answer(Reply::Confirm);
  host.RunFor(1.5);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "menu-private"), 2);
  ASSERT_EQ(bobInbox.size(), 1u);
  EXPECT_EQ(LastAnswer(bobInbox)->inviteType, InviteType::InviteReject);
  // A cleared room code is a single space, not an empty string, and comparisons with it have to
  // allow for that.
  EXPECT_EQ(TableLaunchSettings::mJoinRoomCode, " ");
  EXPECT_FALSE(TableLaunchSettings::mIsInvitedToGame);
  EXPECT_FALSE(Game::acceptingInvite);
}

// With the stake window showing, accepting does not enter the menu flow. The room code stays set
// and the sender still gets an acceptance, while a toast asks the player to choose a bet.
TEST_F(PushManagerTest, WithTheStakeWindowOpenOnlyTheHintShows) {
  betWindow = true;
  InviteFrom(*ann, "Ann");
  probe.Answer(Reply::Confirm);
  host.RunFor(1.5);
  ASSERT_FALSE(Toasts().empty());
  EXPECT_EQ(Toasts().back().title, Game::GetLocTxt(LKeys::STR_CHOOSE_BET_FOR_INVITE));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "menu-private"), 0);
  EXPECT_EQ(TableLaunchSettings::mJoinRoomCode, "DunloRoom_1234");
  EXPECT_EQ(LastAnswer(annInbox)->inviteType, InviteType::InviteAccept);
}

TEST_F(PushManagerTest, AcceptingAtATableLeavesAndReloadsAfterTwoFourOrSixSeconds) {
  struct Case {
    int connectedChecks;
    double loadAfter;
  };
  // The load comes 2 s after accepting when the room service is already disconnected. Each check
  // that still finds it connected adds 2 s, up to 6 s: one such check gives 4 s, two give 6 s, and
  // five give 6 s as well.
  for (Case c : {Case{0, 2.0}, Case{1, 4.0}, Case{2, 6.0}, Case{5, 6.0}}) {
    SCOPED_TRACE(c.connectedChecks);
    // The gameplay screen, or a table whose scene has not set its screen yet.
    Game::SetUIState(c.connectedChecks == 1 ? UIScreens::MainMenuScreen
                                            : UIScreens::GameplayScreen);
    // The case with one check runs with the menu screen set, so it passes only if the table link,
    // not the UI state, sends the manager down the leaving path.
    tableExists = true;
    connectedChecks = c.connectedChecks;
    // The recorders are emptied for each round, or the RunUntil conditions below would already
    // hold because of the round before.
    calls.clear();
    loads.clear();
    probe.Clear();
    // Set to another type first, so that finding the private type later shows this acceptance
    // wrote it.
    TableLaunchSettings::mTableType = kOfflineTable;
    // Each round needs a new room, because an invitation to the room already held in
    // Game::roomName is not offered. One digit is added to three, as in DunloRoom_4325, which
    // keeps the four-digit form.
    const std::string room = "DunloRoom_432" + std::to_string(c.connectedChecks);
    InviteFrom(*ann, "Ann", room);
    probe.Answer(Reply::Confirm);
    ASSERT_TRUE(host.RunUntil([&] { return !calls.empty(); }, 2));
    // The clock starts at the first recorded link call, so delivery time is not counted in the
    // delay.
    const double accepted = engine::Time::unscaledTime();
    EXPECT_EQ(calls, (std::vector<std::string>{"join-random-ok", "leave", "overlay"}));
    ASSERT_FALSE(probe.shown(DialogKind::Loading).empty());
    EXPECT_EQ(probe.shown(DialogKind::Loading).back().title, Game::GetLocTxt(LKeys::PLEASEWAIT));
    ASSERT_TRUE(host.RunUntil([&] { return !loads.empty(); }, 8));
    EXPECT_NEAR(loads[0] - accepted, c.loadAfter, 0.05);
    EXPECT_EQ(TableLaunchSettings::mTableType, kPrivateTable);
    EXPECT_EQ(TableLaunchSettings::mJoinRoomCode, room);
    EXPECT_EQ(LastAnswer(annInbox)->inviteType, InviteType::InviteAccept);
  }
}

// Declining undoes the launch values and still answers the sender, so the inviting side is not
// left waiting.
TEST_F(PushManagerTest, RejectingClearsTheLaunchValuesAndTellsTheSender) {
  InviteFrom(*ann, "Ann");
  probe.Answer(Reply::Other);
  host.RunFor(1.5);
  EXPECT_EQ(TableLaunchSettings::mJoinRoomCode, " ");
  EXPECT_FALSE(TableLaunchSettings::mIsInvitedToGame);
  EXPECT_FALSE(Game::acceptingInvite);
  EXPECT_EQ(Game::roomName, "");
  ASSERT_EQ(annInbox.size(), 1u);
  EXPECT_EQ(annInbox[0].body, "Dee has rejected your invite.");
  EXPECT_EQ(LastAnswer(annInbox)->inviteType, InviteType::InviteReject);
  EXPECT_EQ(LastAnswer(annInbox)->roomName, "roomcode");
}

// Each dialog keeps its own reply address: the rejection that Bob's invitation causes goes to Ann,
// and Bob hears nothing until his own dialog is answered.
TEST_F(PushManagerTest, ASecondInvitationRejectsTheFirstToItsOwnSender) {
  InviteFrom(*ann, "Ann");
  InviteFrom(*bob, "Bob", "DunloRoom_5678");
  host.RunFor(1.5);
  ASSERT_EQ(annInbox.size(), 1u);
  EXPECT_EQ(LastAnswer(annInbox)->inviteType, InviteType::InviteReject);
  EXPECT_TRUE(bobInbox.empty());
  EXPECT_EQ(probe.lastDialog()->body, "Bob " + Game::GetLocTxt(LKeys::STR_ADD_FRIEND_SENT_REQUEST));
  EXPECT_TRUE(PushNotificationManager::instance->invitationShowing());
  probe.Answer(Reply::Confirm);
  host.RunFor(1.5);
  EXPECT_EQ(LastAnswer(bobInbox)->inviteType, InviteType::InviteAccept);
  EXPECT_EQ(TableLaunchSettings::mJoinRoomCode, "DunloRoom_5678");
}

TEST_F(PushManagerTest, TheKindIsTheParsedTypeAndOnlyPrivateRoomsAreOffered) {
  // A sender named after an answer type still invites.
  InviteFrom(*ann, "InviteAccept");
  ASSERT_TRUE(probe.lastDialog());
  EXPECT_EQ(probe.lastDialog()->body,
            "InviteAccept " + Game::GetLocTxt(LKeys::STR_ADD_FRIEND_SENT_REQUEST));
  probe.Answer(Reply::Other);
  host.RunFor(1.5);
  probe.Clear();

  // Rooms that are not a private table's, the room this device sits in, and an answer.
  InviteFrom(*bob, "Bob", "Lobby");
  InviteFrom(*bob, "Bob", "DunloRoom_12345");
  // Puts the device in the room that the next invitation names, which is answered here with a
  // toast and no dialog.
  Game::roomName = "DunloRoom_7777";
  InviteFrom(*bob, "Bob", "DunloRoom_7777");
  EXPECT_FALSE(probe.lastDialog());
  // Three invitations, one toast: the two whose room names do not fit, one of them for its five
  // digits, are dropped without a word to the player.
  ASSERT_EQ(Toasts().size(), 1u);
  EXPECT_EQ(Toasts()[0].title, Game::GetLocTxt(LKeys::STR_ADD_FRIEND_ALREADYINGAME));
  EXPECT_TRUE(bobInbox.empty());

  // The quotes in the name check that escaping survives the trip from ToText through the relay to
  // the toast.
  PrivateGameInvite answer{InviteType::InviteReject, "roomcode", "Bob \"B\"", "x"};
  bob->PostNotification({{"contents", {{"en", RejectMessage("Bob")}}},
                         {"data", {{"data", answer.ToText()}}},
                         {"include_player_ids", {deviceId}}},
                        nullptr);
  host.RunFor(0.2);
  ASSERT_EQ(Toasts().size(), 2u);
  EXPECT_EQ(Toasts()[1].title, "Bob \"B\" " + Game::GetLocTxt(LKeys::STR_INVITE_REJECTED));
  EXPECT_EQ(PushNotificationManager::instance->senderName(), "Bob \"B\"");
}

// The layout looks like JSON but is not: keys and the type stand bare, and only the values are
// quoted and escaped.
TEST(PrivateGameInviteText, KeepsTheLayoutEscapesValuesAndReadsLeniently) {
  PrivateGameInvite invite{InviteType::InviteSent, "DunloRoom_0042", "A \"q\" \\ b", "abc"};
  EXPECT_EQ(invite.ToText(),
            "{ inviteType :InviteSent,roomName :\"DunloRoom_0042\",senderName :\"A \\\"q\\\" \\\\ "
            "b\",senderID :\"abc\"}");
  auto back = PrivateGameInvite::Parse(invite.ToText());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->senderName, "A \"q\" \\ b");
  EXPECT_EQ(back->roomName, "DunloRoom_0042");

  // Spaces around tokens and quoted keys are accepted, and a missing senderID reads as empty.
  auto spaced = PrivateGameInvite::Parse(
      "  {inviteType : InviteAccept , \"roomName\": \"roomcode\" ,senderName :\"Ann\"}  ");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->inviteType, InviteType::InviteAccept);
  EXPECT_EQ(spaced->senderID, "");
  // These give no invitation at all: empty or cut-off text, an unknown or missing type, an open
  // quote, and anything after the closing brace.
  for (const char* bad :
       {"", "{", "{ inviteType :Shout}", "{ roomName :\"x\"}",
        "{ inviteType :InviteSent,roomName :\"unterminated}", "{ inviteType :InviteSent} trailing"})
    EXPECT_FALSE(PrivateGameInvite::Parse(bad)) << bad;
  // The form is the exact prefix, case included, and then four digits; a missing digit, a letter
  // among them or a trailing space fails.
  EXPECT_TRUE(IsPrivateRoomName("DunloRoom_0000"));
  for (const char* bad : {"DunloRoom_123", "DunloRoom_12a4", "dunloRoom_1234", "DunloRoom_1234 "})
    EXPECT_FALSE(IsPrivateRoomName(bad)) << bad;
}

}  // namespace
}  // namespace varnel
