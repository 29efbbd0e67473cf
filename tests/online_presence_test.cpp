// Presence at an online table as players meet it: a varnel-server process and four headless
// autopilot devices at one time scale, each fault run by a device's own control at a named
// round state ("at 8#3 cut 20": the third time trick play is under way, the network is out for
// 20 s). The devices still at the table must go on alike: the same scores, round by round.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/client_process.h"
#include "tests/server_process.h"

namespace varnel::testing {
namespace {

constexpr const char* kTimeScale = "16";
constexpr double kJoinBound = 30;     // real seconds for a device to reach the room
constexpr double kRoundsBound = 240;  // real seconds for the rounds a test waits for

class OnlinePresence : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--time-scale", kTimeScale, "--login-rate", "0"});
    ASSERT_NE(server_->port(), 0);
  }

  // Four devices in one random room, device i with the control lines commands[i].
  void FourDevices(const std::vector<std::vector<std::string>>& commands) {
    for (std::size_t i = 0; i < 4; ++i) {
      devices_.push_back(std::make_unique<ClientProcess>(std::vector<std::string>{
          "--headless", "--trace", "--autopilot", "--seconds", "100000", "--time-scale", kTimeScale,
          "--seed", "3", "--server", "127.0.0.1:" + std::to_string(server_->port()), "--table",
          "random", "--player-search", "120"}));
      if (i < commands.size())
        for (const std::string& line : commands[i]) devices_.back()->Command(line);
      ASSERT_TRUE(devices_.back()->WaitFor("room-joined ", kJoinBound))
          << "device " << i << "\n"
          << devices_.back()->Output();
    }
  }
  ClientProcess& Device(int i) { return *devices_[static_cast<std::size_t>(i)]; }

  // The first `rounds` round totals each listed device scored are the same.
  void ExpectRoundsAlike(const std::vector<int>& which, std::size_t rounds) {
    std::vector<std::string> reference;
    for (int i : which) {
      ASSERT_TRUE(Device(i).WaitForCount("round-scored", rounds, kRoundsBound))
          << "device " << i << "\n"
          << Device(i).Output();
      std::vector<std::string> scores = Device(i).Lines("round-scored");
      scores.resize(rounds);
      if (reference.empty()) {
        reference = scores;
      } else {
        EXPECT_EQ(scores, reference) << "device " << i;
      }
    }
  }

  std::unique_ptr<ServerProcess> server_;
  std::vector<std::unique_ptr<ClientProcess>> devices_;
};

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

}  // namespace
}  // namespace varnel::testing
