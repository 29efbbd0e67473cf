// Presence at an online table as players meet it (see the fixture): losses of the connection,
// the background and the master's departure, with the devices still at the table going on alike.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/online_presence_fixture.h"

namespace varnel::testing {
namespace {

using OnlinePresence = OnlinePresenceFixture;

TEST_F(OnlinePresence, LossesInTheAuctionGiveTheTableUpAndANinetySecondCutGivesUp) {
  ASSERT_NO_FATAL_FAILURE(FourDevices({{}, {"at 2#1 cut 20"}, {"at 8#2 cut 90"}}));
  ExpectRoundsAlike({0, 3}, 2);
  // Before trick play a lost connection leaves the table: no rejoin.
  EXPECT_TRUE(Device(1).WaitFor(" disconnected 8", 5)) << Device(1).Output();
  EXPECT_EQ(Device(1).Output().find(" rejoin start"), std::string::npos);
  // In trick play with the network out for 90 s: noticed after the 10-s liveness limit (later on a
  // busy machine, whose own stalls the check leaves out), then thirteen attempts 5 s apart fail
  // and the dialog shows. A cut only a little longer than that could end before the last one.
  EXPECT_TRUE(Device(2).WaitFor(" rejoin given-up", 5)) << Device(2).Output();
  EXPECT_TRUE(Device(2).WaitFor(" rejoin failed 13", 1));
}

TEST_F(OnlinePresence, TheMasterLeavesInTrickPlayAndAPlayerBackFromThePauseIsAnsweredByTheNew) {
  ASSERT_NO_FATAL_FAILURE(FourDevices({{"at 8#4 leave"}, {"at 8#14 pause 30"}}));
  ExpectRoundsAlike({1, 2, 3}, 2);
  for (int i = 1; i < 4; ++i) ASSERT_FALSE(Device(i).Lines("master").empty()) << i;
  EXPECT_EQ(Device(2).Lines("master").front(), "master 2");
  // The returning device asked for the table and rebuilt it from the new master's answer.
  EXPECT_FALSE(Device(1).Lines("snapshot-applied").empty()) << Device(1).Output();
}

TEST_F(OnlinePresence, ACutInTrickPlayRejoinsAndALongPauseEndsWithTheDialog) {
  ASSERT_NO_FATAL_FAILURE(FourDevices({{}, {}, {"at 8#3 cut 20"}, {"at 8#5 pause 61"}}));
  ExpectRoundsAlike({0, 1, 2}, 2);
  // The cut: the device's own check dropped it, the attempts without network failed, the
  // first with network rejoined, and the master's snapshot rebuilt its table.
  EXPECT_FALSE(Device(2).Lines("disconnected").empty());
  EXPECT_TRUE(Device(2).WaitFor(" rejoin joined", 1)) << Device(2).Output();
  EXPECT_FALSE(Device(2).Lines("snapshot-applied").empty()) << Device(2).Output();
  // The pause: back after 61 s of its own clock, the player is shown the dialog.
  EXPECT_TRUE(Device(3).WaitFor(" long-pause dialog", 5)) << Device(3).Output();
}


TEST_F(OnlinePresence, BackAfterFiftyNineSecondsAPlayerIsAnsweredAndAfterSixtyOneGoesToTheMenu) {
  ASSERT_NO_FATAL_FAILURE(FourDevices({{}, {"at 8#3 pause 59"}, {}, {"at 8#3 pause 61"}}));
  // 61 s on its own clock: the dialog, and on its OK the menu. Until then its seat is the
  // master's to play when each turn's time runs out.
  ASSERT_TRUE(Device(3).WaitFor(" long-pause dialog", kPresenceRoundsBound)) << Device(3).Output();
  EXPECT_TRUE(Device(3).WaitFor(" returned 61", 1)) << Device(3).Output();
  ASSERT_NO_FATAL_FAILURE(TapDialogOk(3));
  // The boot loaded four scenes; the fifth is the menu's.
  ASSERT_TRUE(Device(3).WaitForCount("scene-load", 5, 30)) << Device(3).Output();
  EXPECT_EQ(Device(3).Lines("scene-load")[4], "scene-load IntroScene Single") << Device(3).Output();
  EXPECT_TRUE(Device(3).Lines("snapshot-request").empty()) << Device(3).Output();

  const GameRecord game = ExpectGameAlike({0, 2});
  // 59 s: a second after its return the player asks for the table, the master's answer rebuilds
  // it, and it plays the game to its end with the others.
  EXPECT_TRUE(Device(1).WaitFor(" returned 59", 1)) << Device(1).Output();
  EXPECT_FALSE(Device(1).Lines("snapshot-request").empty()) << Device(1).Output();
  EXPECT_FALSE(Device(1).Lines("snapshot-applied").empty()) << Device(1).Output();
  EXPECT_TRUE(Device(1).WaitFor("game-recorded", 30)) << Device(1).Output();
  ExpectRoundsAlike({0, 1, 2}, game.rounds.size());
  EXPECT_TRUE(Device(3).Lines("game-recorded").empty());
}

TEST_F(OnlinePresence, RequestsThatReachTheMasterWhileItDecidesATrickAreAnsweredAfterIt) {
  // The master's network is held up for 6 s as the third trick's last card comes, so whatever
  // the others send meanwhile reaches it at once, while it still decides the trick: the
  // acknowledgements and the snapshot requests of two players back from a 1-s pause, sent about
  // 2 s after each device's own entry to the state. A shorter cut can end before a slower
  // device's request is sent.
  ASSERT_NO_FATAL_FAILURE(
      FourDevices({{"at 10#3 cut 6"}, {"at 10#3 pause 1"}, {"at 10#3 pause 1"}}));
  // A pause message that came just as the network went out shows the master the no-network
  // notice; its player closes it once the network is back.
  ASSERT_TRUE(Device(0).WaitFor(" network back", kPresenceRoundsBound)) << Device(0).Output();
  const std::string master = Device(0).Output();
  if (master.find(" dialog-shown ", master.find(" network out")) != std::string::npos) {
    ASSERT_NO_FATAL_FAILURE(TapDialogOk(0));
  }
  const GameRecord game = ExpectGameAlike({0, 3});
  ExpectRoundsAlike({0, 1, 2, 3}, game.rounds.size());
  // Both requests waited for the trick's winner and were both answered, with the table moved on
  // to the next trick.
  std::vector<std::string> deferred = Device(0).Lines("snapshot-deferred");
  std::sort(deferred.begin(), deferred.end());
  EXPECT_EQ(deferred, (std::vector<std::string>{"snapshot-deferred 2", "snapshot-deferred 3"}))
      << Device(0).Output();
  std::vector<std::string> sent = Device(0).Lines("snapshot-sent");
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{"snapshot-sent 2 7", "snapshot-sent 3 7"}))
      << Device(0).Output();
  for (int i = 1; i < 3; ++i)
    EXPECT_EQ(Device(i).Lines("snapshot-applied").size(), 1u) << "device " << i << "\n"
                                                             << Device(i).Output();
}

}  // namespace
}  // namespace varnel::testing
