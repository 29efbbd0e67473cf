// The headless control as a device gets it: commands on standard input, some waiting for a
// round state of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client_process.h"

namespace varnel::testing {
namespace {

constexpr double kBound = 60;  // real seconds any one awaited line may take

TEST(HeadlessControlProcess, CommandsWaitForTheirStateAndQuitEndsTheApp) {
  ClientProcess device({"--headless", "--trace", "--seed", "7", "--seconds", "600", "--table",
                        "offline", "--autopilot"});
  device.Command("dance");
  device.Command("at eGameBiddingState pause 30");
  device.Command("at 10#3 quit");
  ASSERT_TRUE(device.WaitFor("command-error dance", kBound)) << device.Output();
  auto pause = device.WaitFor(" command at eGameBiddingState pause 30", kBound);
  ASSERT_TRUE(pause) << device.Output();
  ASSERT_TRUE(device.WaitFor(" command at 10#3 quit", kBound)) << device.Output();
  // The pause came in the auction, and the quit at the third trick's decision: by then
  // the table had entered state 10 exactly three times.
  std::vector<std::string> states = device.Lines("game-state");
  int deciding = 0;
  std::size_t biddingAt = 0;
  for (std::size_t i = 0; i < states.size(); ++i) {
    deciding += states[i] == "game-state 10 eGamePlayDecideTrickRoundWinnerState";
    if (states[i] == "game-state 2 eGameBiddingState" && !biddingAt) biddingAt = i + 1;
  }
  EXPECT_GT(biddingAt, 0u) << device.Output();
  EXPECT_EQ(deciding, 3) << device.Output();
}

}  // namespace
}  // namespace varnel::testing
