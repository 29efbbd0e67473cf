// A lost connection sorted by its cause and the table's progress, the rejoin loop and the
// background flag, on four devices of one hub on the virtual clock.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/room_test_devices.h"
#include "platform/compression.h"
#include "server/rooms/room_codes.h"

namespace varnel {
namespace {

using testing::RoomDevice;
using testing::RoomDevices;
namespace cause = server::rooms::cause;

// Seats four devices at one table, with device i on seat i, and records what a loss causes. Every
// reported disconnection lands in lost_, and toMenu_ counts the returns to the main menu. The
// tests set the table's state, break a link in some way, advance the virtual clock with Run and
// check what the devices did.
class ConnectionLossTest : public RoomDevices {
 protected:
  void SetUp() override {
    RoomDevices::SetUp();
    Game::SetUIState(UIScreens::GameplayScreen);
    FormRandomTable(4);
    SeatEveryone();
    for (std::size_t i = 0; i < devices.size(); ++i) {
      devices[i]->presence.seat = LocalSeatFacts{static_cast<int>(i), false};
      devices[i]->events().onDisconnectedFromPhoton.Subscribe([this, i](int c) {
        lost_.push_back({static_cast<int>(i), c});
      });
    }
    PhotonManager::continueToMainMenu = [this] { ++toMenu_; };
  }
  RoomDevice& Device(int i) { return *devices[static_cast<std::size_t>(i)]; }
  // Sets the same state on all four devices, so that they agree on the table's progress when a
  // link breaks.
  void SetState(int state) {
    for (auto& d : devices) d->presence.state = state;
  }
  // A cut of the device's link, seen at once on both ends (socket broken).
  void Cut(int i) { hub.CutLink(i); }

  std::vector<std::pair<int, int>> lost_;  // device, cause
  int toMenu_ = 0;
};

// With the table in state 2 the loss is reported with its cause and the device is out of the room
// for good.
TEST_F(ConnectionLossTest, ALossBeforeTrickPlayGivesTheTableUpWithoutARejoin) {
  SetState(2);
  Cut(2);
  Run(0.2);
  RoomDevice& d = Device(2);
  EXPECT_EQ(lost_, (std::vector<std::pair<int, int>>{{2, cause::kSocketBroken}}));
  EXPECT_FALSE(d.layer->RejoiningRoom);
  EXPECT_FALSE(d.client().InRoom());
  EXPECT_TRUE(d.presence.Called("overlay on"));
  // Attempts to return are 5 s apart in the tests below, so 10 s would be enough for one to show.
  Run(10);
  EXPECT_FALSE(d.client().InRoom());  // nothing tried to come back
}

// Away from the gameplay screen the loss is not reported, but the pending invitation and its room
// code are cleared, so neither can be used later.
TEST_F(ConnectionLossTest, AtTheMenuALossRaisesNothingAndAnInvitationIsForgotten) {
  SetState(0);
  Game::SetUIState(UIScreens::MainMenuScreen);
  Device(1).table.invited = true;
  Device(1).table.code = "DunloRoom_1234";
  Cut(1);
  Run(0.2);
  EXPECT_TRUE(lost_.empty());
  EXPECT_FALSE(Device(1).table.invited);
  EXPECT_EQ(Device(1).table.code, "");
}

// The cause decides here, not the table's progress: state 8 leads to a rejoin after a broken
// socket, but not after a timeout.
TEST_F(ConnectionLossTest, AServerTimeoutInTrickPlayIsReportedWithoutLeavingOrRejoining) {
  SetState(8);
  // Freezing leaves the link standing without traffic, so the device finds the loss by timeout.
  // The 12 s must exceed that timeout.
  hub.SetFrozen(3, true);
  Run(12);
  hub.SetFrozen(3, false);
  Run(0.5);
  EXPECT_EQ(lost_, (std::vector<std::pair<int, int>>{{3, cause::kServerTimeout}}));
  EXPECT_FALSE(Device(3).layer->RejoiningRoom);
  EXPECT_EQ(Device(3).layer->TryReconnectingCounts, 0);
}

// Follows a rejoin from the cut to the wait for the snapshot, as seen by the device itself and by
// device 0.
TEST_F(ConnectionLossTest, InTrickPlayTheDeviceRejoinsItsPlaceAndAsksForTheSnapshot) {
  SetState(8);
  RoomDevice& d = Device(1);
  std::vector<std::pair<int, bool>> rejoinSeen;
  Device(0).events().onSetPlayerRejoinState.Subscribe([&](int seat, bool state) {
    rejoinSeen.push_back({seat, state});
  });
  Cut(1);
  Run(0.1);
  // The rejoin may already have finished within 0.1 s, so either state is accepted.
  EXPECT_TRUE(d.layer->RejoiningRoom || d.client().InRoom());
  EXPECT_TRUE(d.presence.Called("stop timers"));
  EXPECT_TRUE(lost_.empty());
  ASSERT_TRUE(RunUntil([&] { return d.client().InRoom(); }, 2));
  Run(0.2);
  EXPECT_FALSE(d.layer->RejoiningRoom);
  // Actor numbers start at 1, so device 1 is actor 2; getting the same number back shows that it
  // took its old place.
  EXPECT_EQ(d.actor(), 2);
  EXPECT_TRUE(d.presence.reconnected);
  EXPECT_TRUE(d.presence.Called("requesting"));
  EXPECT_EQ(rejoinSeen, (std::vector<std::pair<int, bool>>{{1, true}}));
  // No snapshot within 3 s: the return runs again as a rejoin.
  EXPECT_FALSE(d.presence.Called("handlePause false rejoining"));
  // Together with the 0.2 s run after the rejoin this passes the 3 s limit, while the check before
  // it falls inside the limit.
  Run(3);
  EXPECT_TRUE(d.presence.Called("handlePause false rejoining"));
}

// A player goes to the background while this device is away: its pause message is missed, but
// the room shows its background flag, and the rejoined device counts it paused as the others
// do (else it waits for an acknowledgement that never comes).
TEST_F(ConnectionLossTest, ARejoinedDeviceCountsAPlayerWhoWentToTheBackgroundMeanwhilePaused) {
  SetState(8);
  RoomDevice& d = Device(1);
  std::vector<std::pair<int, bool>> pausesSeen;
  d.events().onSetPlayerPauseState.Subscribe([&](int seat, bool paused) {
    pausesSeen.push_back({seat, paused});
  });
  // Nothing reaches this device from the pause on until its link breaks.
  hub.SetFrozen(1, true);
  // Sent while device 1 is frozen. The link is then cut before the freeze is lifted, so the pause
  // message cannot slip through late.
  Device(2).layer->OnPaused(true, true, false);
  Run(0.3);
  Cut(1);
  hub.SetFrozen(1, false);
  // Waits for the rejoin to begin before waiting for its end; the second condition alone could
  // already hold before the loss is noticed.
  ASSERT_TRUE(RunUntil([&] { return d.layer->RejoiningRoom; }, 2));
  ASSERT_TRUE(RunUntil([&] { return d.client().InRoom() && !d.layer->RejoiningRoom; }, 2));
  EXPECT_TRUE(d.layer->protocol().presence().IsPaused(Device(2).actor()));
  EXPECT_FALSE(d.layer->protocol().presence().IsPaused(Device(3).actor()));
  // Four players less the paused one leaves 3 acknowledgements to wait for.
  EXPECT_EQ(d.layer->protocol().getAcksRequired(), 3);
  EXPECT_EQ(pausesSeen, (std::vector<std::pair<int, bool>>{{2, true}}));
}

TEST_F(ConnectionLossTest,
       ARejoinedDeviceThatWasPausedSendsNoRejoinStateAndASnapshotStopsTheCheck) {
  SetState(7);
  RoomDevice& d = Device(2);
  // Set before the cut, so the device comes back as a paused player and device 0 must hear no
  // rejoin state from it.
  d.presence.seat->paused = true;
  int rejoinSeen = 0;
  Device(0).events().onSetPlayerRejoinState.Subscribe([&](int, bool) { ++rejoinSeen; });
  Cut(2);
  Run(0.1);
  ASSERT_TRUE(RunUntil([&] { return d.client().InRoom() && !d.layer->RejoiningRoom; }, 2));
  // Set before the 3 s limit passes; the 4 s run then goes beyond it, and the rejoin must not be
  // repeated.
  d.presence.received = true;  // the master's snapshot came
  Run(4);
  EXPECT_EQ(rejoinSeen, 0);
  EXPECT_FALSE(d.presence.Called("handlePause false rejoining"));
}

// The first attempt comes right after the loss and the others follow every 5 s, so the thirteenth
// falls after 12 gaps: 12 * 5 = 60 s.
TEST_F(ConnectionLossTest, WithNoNetworkTheThirteenthFailedAttemptGivesUpSixtySecondsAfterTheLoss) {
  SetState(8);
  RoomDevice& d = Device(1);
  DialogProbe probe;
  platform::DeviceFacts::SetNetworkOutage(true);
  Cut(1);
  Run(0.1);
  // Read 0.1 s after the cut, which the tolerance of 0.2 s below allows for.
  const double lostAt = engine::Time::time();
  ASSERT_TRUE(RunUntil([&] { return probe.lastDialog().has_value(); }, 70));
  EXPECT_NEAR(engine::Time::time() - lostAt, 60, 0.2);
  EXPECT_EQ(d.layer->TryReconnectingCounts, PhotonManager::kMaxReconnectAttempts);
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::PUNGOTDISCONNECTED));
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  // Time for two more attempts; the unchanged count shows that the loop has ended and is not
  // merely waiting for the dialog.
  Run(10);
  EXPECT_EQ(d.layer->TryReconnectingCounts, PhotonManager::kMaxReconnectAttempts);
  ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(RunUntil([&] { return !probe.answers().empty(); }, 3));
  EXPECT_FALSE(d.layer->RejoiningRoom);
  // The return to the menu follows the answer with a delay, so it is still 0 here and 1 a second
  // later.
  EXPECT_EQ(toMenu_, 0);
  Run(1);
  EXPECT_EQ(toMenu_, 1);
}

TEST_F(ConnectionLossTest, AnAttemptThatStartsButCannotConnectCountsAndKeepsTheSpacing) {
  SetState(9);
  RoomDevice& d = Device(3);
  DialogProbe probe;
  // The device believes it has a network, but nothing gets through: each started attempt
  // fails by itself and must count.
  hub.SetOutage(3, true);
  Cut(3);
  Run(0.1);
  // 4.9 s after the cut the first attempt has failed and the second is not yet due, so the count
  // is 1. At 9.9 s it is 2, the same spacing as without a network.
  Run(4.8);
  EXPECT_EQ(d.layer->TryReconnectingCounts, 1);
  Run(5);
  EXPECT_EQ(d.layer->TryReconnectingCounts, 2);
  ASSERT_TRUE(RunUntil([&] { return probe.lastDialog().has_value(); }, 60));
  EXPECT_EQ(d.layer->TryReconnectingCounts, PhotonManager::kMaxReconnectAttempts);
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::PUNGOTDISCONNECTED));
}

TEST_F(ConnectionLossTest, CancellingTheReconnectScreenStopsTheAttemptsAndShowingItAgainResumes) {
  SetState(8);
  RoomDevice& d = Device(2);
  DialogProbe probe;
  platform::DeviceFacts::SetNetworkOutage(true);
  Cut(2);
  // Attempts at about 0 and 5 s have failed by now, which gives the count of 2.
  Run(5.5);
  EXPECT_EQ(d.layer->TryReconnectingCounts, 2);
  ASSERT_TRUE(DialogBox::showingLoadingScreen());
  host.PressBack();
  // Long enough for four more attempts. The count stays at 2, yet RejoiningRoom stays true, so
  // showing the screen again can carry on with the same rejoin.
  Run(20);
  EXPECT_EQ(d.layer->TryReconnectingCounts, 2);
  EXPECT_TRUE(d.layer->RejoiningRoom);
  platform::DeviceFacts::SetNetworkOutage(false);
  d.layer->ShowReconnectionLoadingScene();
  ASSERT_TRUE(RunUntil([&] { return d.client().InRoom(); }, 2));
  Run(0.2);
  EXPECT_FALSE(d.layer->RejoiningRoom);
  EXPECT_EQ(d.actor(), 3);
}

TEST_F(ConnectionLossTest, ALossAfterARejoinStartsCountingAgain) {
  SetState(8);
  RoomDevice& d = Device(1);
  platform::DeviceFacts::SetNetworkOutage(true);
  Cut(1);
  // Covers the attempts at about 0, 5 and 10 s, hence 3.
  Run(10.5);
  EXPECT_EQ(d.layer->TryReconnectingCounts, 3);
  platform::DeviceFacts::SetNetworkOutage(false);
  // The next attempt is due about 5 s after the last one, so 6 s is enough for it to succeed now
  // that the network is back.
  ASSERT_TRUE(RunUntil([&] { return d.client().InRoom() && !d.layer->RejoiningRoom; }, 6));
  Cut(1);
  Run(0.1);
  // A count carried over would still be 3 here and would shorten the second loss's allowance of
  // attempts.
  EXPECT_EQ(d.layer->TryReconnectingCounts, 0);
  ASSERT_TRUE(RunUntil([&] { return d.client().InRoom() && !d.layer->RejoiningRoom; }, 2));
}

TEST_F(ConnectionLossTest,
       TheBackgroundFlagIsPublishedCompressedAndEventSeventeenReachesTheOthers) {
  SetState(8);
  RoomDevice& d = Device(1);
  d.layer->OnPaused(true, true, false);
  Run(0.3);
  EXPECT_TRUE(d.presence.Called("handlePause true"));
  // Read through device 0's client, so the flag is checked as another player of the room sees it.
  auto other = Device(0).client().Player(d.actor());
  ASSERT_TRUE(other);
  const platform::RoomValue flag = other->customProperties[PhotonManager::PLAYERWENTTOBG];
  ASSERT_TRUE(flag.is_binary()) << flag.dump();
  EXPECT_EQ(platform::Bytes(flag.get_binary().begin(), flag.get_binary().end()),
            platform::Compression::Zip(true));
  d.layer->OnPaused(false, true, false);
  Run(0.3);
  EXPECT_TRUE(d.presence.Called("handlePause false"));
  // The key is spelled out here, unlike above, which ties the test to the exact property name
  // other peers read.
  const platform::RoomValue back =
      Device(0).client().Player(d.actor())->customProperties["pWentToBG"];
  EXPECT_EQ(platform::Bytes(back.get_binary().begin(), back.get_binary().end()),
            platform::Compression::Zip(false));
}

// At the main menu the pause must neither call into the table nor publish a flag, even though the
// device is still in the room.
TEST_F(ConnectionLossTest, GoingToTheBackgroundAwayFromTheTableChangesNothing) {
  Game::SetUIState(UIScreens::MainMenuScreen);
  RoomDevice& d = Device(2);
  d.layer->OnPaused(true, true, false);
  Run(0.3);
  EXPECT_TRUE(d.presence.calls.empty());
  EXPECT_FALSE(Device(0).client().Player(d.actor())->customProperties.contains("pWentToBG"));
}

TEST_F(ConnectionLossTest, ARoomEventWithoutNetworkAsksToCheckTheConnectionUntilItIsBack) {
  SetState(8);
  DialogProbe probe;
  platform::DeviceFacts::SetNetworkOutage(true);
  Device(0).client().RaiseEvent(PhotonManager::kBackgroundEvent, true,
                                platform::EventReceivers::Others, false);
  Run(0.3);
  ASSERT_TRUE(probe.lastDialog());
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::CHECKCONNECTION));
  // The count tells a newly shown dialog from the first one, since both carry the same text.
  const std::size_t shown = probe.shown(DialogKind::Message).size();
  ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Confirm));
  Run(1);
  EXPECT_GT(probe.shown(DialogKind::Message).size(), shown);  // still no network: again
  platform::DeviceFacts::SetNetworkOutage(false);
  // The network is restored before this answer, so confirming closes the dialog and no further one
  // appears.
  ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Confirm));
  Run(1);
  EXPECT_FALSE(DialogBox::showingDialog());
}

}  // namespace
}  // namespace varnel
