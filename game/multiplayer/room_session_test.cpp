/*
 * Drives several devices through meeting in rooms and checks what each one ends up with: its room,
 * the joins it announces and the dialogs it shows. A typical test adds a device, sets its table
 * type and code, calls Connect and runs time forward until a condition holds or a limit passes.
 * Game mode, the quit callback, the remote version and network reachability are shared by all
 * devices, so a test sets them before the step that depends on them.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/room_test_devices.h"
#include "server/rooms/room_codes.h"

namespace varnel {
namespace {

using testing::RoomDevice;
using testing::RoomDevices;

class RoomSessionTest : public RoomDevices {
 protected:
  // The players each device's master saw joining, by device.
  std::vector<std::vector<int>> WatchJoins() {
    // Only devices added so far are subscribed. A test that adds one later pushes an empty row
    // itself, to keep rows and devices in line.
    joins_.assign(devices.size(), {});
    for (std::size_t i = 0; i < devices.size(); ++i)
      devices[i]->events().onPlayersJoined.Subscribe(
          [this, i](const std::vector<platform::RoomPlayer>& players) {
            // Each entry is the number of players in one event, so {4} means a single event with
            // four players. The row is looked up by index at each call, because joins_ may move in
            // memory when it grows.
            joins_[i].push_back(static_cast<int>(players.size()));
          });
    // The caller gets a copy taken before any event; the tests read joins_ itself.
    return joins_;
  }
  std::vector<std::vector<int>> joins_;
};

TEST_F(RoomSessionTest, FourDevicesMeetAtARandomTableAndTheSearchEndsAtTheFourth) {
  FormRandomTable(3);
  // Watching begins with three devices already seated, so the first event expected is the one for
  // the full table.
  WatchJoins();
  RoomDevice& last = Add();
  joins_.push_back({});
  last.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return !joins_[0].empty(); }, 5));
  const std::string room = devices[0]->layer->roomCode();
  for (auto& d : devices) EXPECT_EQ(d->layer->roomCode(), room);
  // One announcement of four players, not one for each arrival.
  EXPECT_EQ(joins_[0], std::vector<int>{4});
  // Gives the closing of the room time to show in the first device's view of it.
  Run(0.5);
  EXPECT_FALSE(devices[0]->client().CurrentRoom()->isOpen);
  EXPECT_FALSE(devices[0]->client().CurrentRoom()->isVisible);
  Run(20);  // nothing seats the table a second time
  EXPECT_EQ(joins_[0], std::vector<int>{4});
  // Of the watched devices only the first may announce the table.
  for (std::size_t i = 1; i < devices.size(); ++i) EXPECT_TRUE(joins_[i].empty());
  // A fifth device finds no place at that table and opens its own.
  RoomDevice& fifth = Add();
  fifth.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return fifth.layer->inRoom(); }, 10));
  EXPECT_NE(fifth.layer->roomCode(), room);
}

TEST_F(RoomSessionTest, ALoneDeviceStartsAloneFourteenSecondsAfterItsJoin) {
  RoomDevice& d = Add();
  WatchJoins();
  d.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return d.layer->inRoom(); }, 5));
  // Taken right after the join is noticed, which may be slightly after it happened; the tolerance
  // of 0.05 seconds below covers that.
  const double joinedAt = engine::Time::time();
  EXPECT_TRUE(d.layer->needToCallOnPlayersFound());
  ASSERT_TRUE(RunUntil([&] { return !joins_[0].empty(); }, 20));
  EXPECT_NEAR(engine::Time::time() - joinedAt, 14.0, 0.05);
  EXPECT_EQ(joins_[0], std::vector<int>{1});
  // The flag is true while the device waits for others and false once the table has started, here
  // with the single player.
  EXPECT_FALSE(d.layer->needToCallOnPlayersFound());
}

TEST_F(RoomSessionTest, APrivateRoomIsCreatedAndJoinedByItsCodeAndStartsWithFour) {
  RoomDevice& host = Add(kPrivateTableType);
  int announced = -1;
  host.events().onRoomCodeCreated.Subscribe([&](int code) { announced = code; });
  host.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return host.layer->inRoom(); }, 5));
  // The accepted codes have four digits, and 9999 is outside the range.
  ASSERT_GE(announced, 1000);
  ASSERT_LE(announced, 9998);
  EXPECT_EQ(host.table.code, std::to_string(announced));
  // The players pass on only the number; the room's name is that number behind a fixed prefix.
  EXPECT_EQ(host.layer->roomCode(), "DunloRoom_" + std::to_string(announced));

  // Random matchmaking never finds it.
  RoomDevice& stranger = Add(kRandomTableType);
  stranger.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return stranger.layer->inRoom(); }, 10));
  EXPECT_NE(stranger.layer->roomCode(), host.layer->roomCode());

  WatchJoins();
  for (int i = 0; i < 3; ++i) {
    RoomDevice& friendDevice = Add(kPrivateTableType);
    joins_.push_back({});
    // The code has to be set before Connect, so that this device looks for the host's room.
    friendDevice.table.code = std::to_string(announced);
    friendDevice.layer->Connect();
    ASSERT_TRUE(RunUntil([&] { return friendDevice.layer->inRoom(); }, 5));
    EXPECT_EQ(friendDevice.layer->roomCode(), host.layer->roomCode());
    // After the first two friends the room holds two and then three players, and nothing may be
    // announced yet. The third friend makes four, which the check after the loop expects as one
    // event.
    if (i < 2) {
      EXPECT_TRUE(joins_[0].empty());
    }
  }
  Run(0.5);
  EXPECT_EQ(joins_[0], std::vector<int>{4});
}

TEST_F(RoomSessionTest, AClashingCodeIsDrawnAgainAndFriendsReachTheTable) {
  RoomDevice& other = Add(kPrivateTableType);
  // This device stays in its room, so code 1234 is taken for the rest of the test.
  other.layer->drawRoomCode = [] { return 1234; };
  other.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return other.layer->inRoom(); }, 5));

  RoomDevice& host = Add(kPrivateTableType);
  // The first two draws clash with the taken code and the third is free, so the host must draw
  // three times to get its room.
  std::vector<int> draws = {1234, 1234, 5678};
  host.layer->drawRoomCode = [&draws] {
    int code = draws.front();
    // The last code is never removed, so a further draw returns 5678 again instead of reading an
    // empty vector.
    if (draws.size() > 1) draws.erase(draws.begin());
    return code;
  };
  int announced = -1;
  host.events().onRoomCodeCreated.Subscribe([&](int code) { announced = code; });
  host.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return host.layer->inRoom(); }, 5));
  EXPECT_EQ(host.layer->roomCode(), "DunloRoom_5678");
  // The variable holds the latest code announced, which must be the one that got the room, since
  // friends join by it.
  EXPECT_EQ(announced, 5678);

  RoomDevice& friendDevice = Add(kPrivateTableType);
  friendDevice.table.code = std::to_string(announced);
  friendDevice.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return friendDevice.layer->inRoom(); }, 5));
  EXPECT_EQ(friendDevice.layer->roomCode(), host.layer->roomCode());
}

TEST_F(RoomSessionTest, AnEndlessClashGivesUpWithADialog) {
  RoomDevice& other = Add(kPrivateTableType);
  other.layer->drawRoomCode = [] { return 1234; };
  other.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return other.layer->inRoom(); }, 5));
  RoomDevice& host = Add(kPrivateTableType);
  int draws = 0;
  host.layer->drawRoomCode = [&draws] {
    ++draws;
    return 1234;
  };
  Game::SetGameMode(PlayModes::OnlinePrivate);
  DialogProbe probe;
  host.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return probe.lastDialog().has_value(); }, 5));
  // The first draw counts too: the number of draws equals the limit exactly, with none after
  // giving up.
  EXPECT_EQ(draws, PhotonManager::kCreateTries);
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::NOTCONNECTEDTOPHOTON));
  EXPECT_FALSE(host.layer->inRoom());
}

TEST_F(RoomSessionTest, EachJoinFailureGivesItsDialog) {
  // A full room (its members came by name, so nobody closed it), a closed room and a room name
  // nobody holds.
  std::vector<std::unique_ptr<platform::RoomClient>> members;
  // These are bare clients without a room layer. Each one is waited for before the next starts, so
  // the room exists by the time the others join it.
  for (int i = 0; i < 4; ++i) {
    members.push_back(hub.CreateClient());
    // The client lives on the heap, so the reference stays good as the vector grows. The vector
    // itself keeps the four members in the room for the whole test.
    platform::RoomClient& c = *members.back();
    c.ConnectUsingSettings();
    ASSERT_TRUE(RunUntil([&] { return c.IsConnectedAndReady(); }, 5));
    if (i == 0) {
      c.CreateRoom("DunloRoom_4444", platform::RoomOptions{});
    } else {
      c.JoinRoom("DunloRoom_4444");
    }
    ASSERT_TRUE(RunUntil([&] { return c.InRoom(); }, 5));
  }
  RoomDevice& closed = Add(kPrivateTableType);
  closed.layer->drawRoomCode = [] { return 5555; };
  closed.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return closed.layer->inRoom(); }, 5));
  // The host stays inside, so this room still exists but takes nobody in, unlike 7777, which does
  // not exist at all.
  closed.client().SetRoomOpen(false);
  Run(0.5);

  struct Case {
    const char* name;
    PlayModes mode;
    std::string code;
    bool invited;
    bool quitConfirmed;
    // Empty means that the failure must pass without a dialog.
    std::optional<LKeys> message;
  };
  // The same failure gives another message in another mode: 7777 is an invalid code in private
  // play but a connection problem in random play. An invitation carries the full room name, while
  // a typed code is only the number. After a confirmed quit and in offline play nothing is shown.
  const Case cases[] = {
      {"unknown code", PlayModes::OnlinePrivate, "7777", false, false, LKeys::INVALIDROOMCODE},
      {"unknown room, random play", PlayModes::OnlineRandom, "7777", false, false,
       LKeys::NOTCONNECTEDTOPHOTON},
      {"closed", PlayModes::OnlinePrivate, "5555", false, false, LKeys::INVALIDROOMCODE},
      {"closed, random play", PlayModes::OnlineRandom, "5555", false, false,
       LKeys::NOTCONNECTEDTOPHOTON},
      {"full", PlayModes::OnlinePrivate, "4444", false, false, LKeys::ROOMISFULL},
      {"full invitation", PlayModes::OnlinePrivate, "DunloRoom_4444", true, false,
       LKeys::ROOMISFULL},
      {"closed after quitting", PlayModes::OnlinePrivate, "5555", false, true, std::nullopt},
      {"unknown after quitting", PlayModes::OnlinePrivate, "7777", false, true, std::nullopt},
      {"offline play", PlayModes::Offline, "7777", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    Game::SetGameMode(c.mode);
    bool quit = c.quitConfirmed;
    // The callback refers to a variable of this pass, so each pass sets it anew and it is cleared
    // after the loop, before it could be called with that variable gone.
    PhotonManager::quitConfirmed = [&quit] { return quit; };
    RoomDevice& d = Add(kPrivateTableType);
    d.table.code = c.code;
    d.table.invited = c.invited;
    // A new probe for each case, so a dialog from the case before cannot satisfy this one.
    DialogProbe probe;
    d.layer->Connect();
    Run(2.0);
    EXPECT_FALSE(d.layer->inRoom()) << c.name;
    if (!c.message) {
      EXPECT_FALSE(probe.lastDialog().has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(probe.lastDialog().has_value()) << c.name;
    EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(*c.message)) << c.name;
    ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Confirm)) << c.name;
    Run(2.0);
    EXPECT_FALSE(d.client().IsConnected()) << c.name;  // left and disconnected
    // A failed invitation must be forgotten together with its code, or the next launch would try
    // the same room again.
    if (c.invited) {
      EXPECT_FALSE(d.table.invited) << c.name;
      EXPECT_TRUE(d.table.code.empty()) << c.name;
    }
    DialogBox::HideLoadingScreen();
  }
  PhotonManager::quitConfirmed = nullptr;
}

TEST_F(RoomSessionTest, AfterLeavingWithoutDisconnectingNoRoomIsSoughtUntilTheNextLaunch) {
  RoomDevice& d = Add();
  d.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return d.layer->inRoom(); }, 5));
  // Leaves the room but keeps the connection, so a device that still wanted a room could find one
  // during the five seconds that follow.
  d.layer->LeaveRoom();
  Run(5);
  EXPECT_FALSE(d.layer->inRoom());
  EXPECT_TRUE(d.client().IsConnectedAndReady());
  d.layer->Connect();
  EXPECT_TRUE(RunUntil([&] { return d.layer->inRoom(); }, 5));
}

TEST_F(RoomSessionTest, APrivateLaunchFromTheLobbyJoinsTheFriendsCode) {
  RoomDevice& host = Add(kPrivateTableType);
  host.layer->drawRoomCode = [] { return 2468; };
  host.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return host.layer->inRoom(); }, 5));

  RoomDevice& d = Add(0);  // connected from an earlier visit, waiting in the lobby
  // The client is driven directly here, past the room layer, to get it into the lobby before any
  // launch.
  d.client().ConnectUsingSettings();
  ASSERT_TRUE(RunUntil([&] { return d.client().IsConnectedAndReady(); }, 5));
  d.client().JoinLobby();
  ASSERT_TRUE(RunUntil([&] { return d.client().InLobby(); }, 5));
  // Type and code are set only now, so Connect meets a client that is already in the lobby and
  // must still go to the friend's room.
  d.table.type = kPrivateTableType;
  d.table.code = "2468";
  d.layer->Connect();
  ASSERT_TRUE(RunUntil([&] { return d.layer->inRoom(); }, 5));
  EXPECT_EQ(d.layer->roomCode(), "DunloRoom_2468");
}

TEST_F(RoomSessionTest, ANewerGameVersionAsksForTheUpdateTwoSecondsAfterSetUp) {
  RoomDevice& d = Add();
  DialogProbe probe;
  // Neither -1 nor 1 counts as a newer version, while 2 does.
  Game::photonRemoteGameVersion = -1;
  EXPECT_FALSE(d.layer->CheckForNewVersion());
  Game::photonRemoteGameVersion = 1;
  EXPECT_FALSE(d.layer->CheckForNewVersion());
  Run(0.5);
  EXPECT_FALSE(probe.lastDialog().has_value());
  Game::photonRemoteGameVersion = 2;
  d.layer->OnBackendSetupComplete(false);
  d.layer->OnBackendSetupComplete(true);  // only the first one counts
  // Just short of the two seconds nothing may show; the next half second takes the time to 2.4,
  // past the moment the question is due.
  Run(1.9);
  EXPECT_FALSE(probe.lastDialog().has_value());
  Run(0.5);
  // Exactly one question, although the set-up was reported twice.
  ASSERT_EQ(probe.shown(DialogKind::Question).size(), 1u);
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::UPDATEGAME));
}

TEST_F(RoomSessionTest, ARoomEventOnADeviceWithoutNetworkAsksToCheckTheConnection) {
  FormRandomTable(2);
  DialogProbe probe;
  platform::DeviceFacts::SetReachabilityOverride(false);
  devices[1]->layer->RaiseEvent(PhotonManager::kBackgroundEvent, false);  // no network: nothing
  platform::DeviceFacts::SetReachabilityOverride(true);
  // Sent while the network is there. The override covers every device, so switching it off right
  // afterwards puts the receiving device offline before the event reaches it.
  devices[1]->layer->RaiseEvent(PhotonManager::kBackgroundEvent, true);
  // The event arrives while the other device has lost its network.
  platform::DeviceFacts::SetReachabilityOverride(false);
  ASSERT_TRUE(RunUntil([&] { return probe.lastDialog().has_value(); }, 2));
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::CHECKCONNECTION));
  ASSERT_EQ(probe.shown(DialogKind::Message).size(), 1u);
  // Confirmed while still offline, it shows again; once back online it just closes.
  ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(RunUntil([&] { return probe.shown(DialogKind::Message).size() == 2; }, 2));
  platform::DeviceFacts::SetReachabilityOverride(true);
  Run(0.5);
  ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Confirm));
  Run(1.0);
  // Still two messages: the second answer came with the network back, so no third one follows.
  EXPECT_EQ(probe.shown(DialogKind::Message).size(), 2u);
}

}  // namespace
}  // namespace varnel
