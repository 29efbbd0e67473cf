// Presence at an online table as players meet it (see the fixture): losses of the connection,
// the background and the master's departure, with the devices still at the table going on alike.
#include "tests/online_presence_fixture.h"

namespace varnel::testing {
namespace {

using OnlinePresence = OnlinePresenceFixture;

TEST_F(OnlinePresence, LossesInTheAuctionGiveTheTableUpAndASeventyFiveSecondCutGivesUp) {
  ASSERT_NO_FATAL_FAILURE(FourDevices({{}, {"at 2#1 cut 20"}, {"at 8#2 cut 75"}}));
  ExpectRoundsAlike({0, 3}, 2);
  // Before trick play a lost connection leaves the table: no rejoin.
  EXPECT_TRUE(Device(1).WaitFor(" disconnected 8", 5)) << Device(1).Output();
  EXPECT_EQ(Device(1).Output().find(" rejoin start"), std::string::npos);
  // In trick play with the network out for 75 s (noticed after the 10-s liveness limit): thirteen
  // failed attempts, then the dialog.
  EXPECT_TRUE(Device(2).WaitFor(" rejoin given-up", 5)) << Device(2).Output();
  EXPECT_TRUE(Device(2).WaitFor(" rejoin failed 13", 1));
}

TEST_F(OnlinePresence, TheMasterLeavesInTrickPlayAndAPlayerBackFromThePauseIsAnsweredByTheNew) {
  ASSERT_NO_FATAL_FAILURE(FourDevices({{"at 8#4 leave"}, {"at 8#14 pause 30"}}));
  ExpectRoundsAlike({1, 2, 3}, 2);
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(Device(i).Lines("master").empty()) << i;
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


}  // namespace
}  // namespace varnel::testing
