/*
 * Checks JudgeStall on whole tables put together from a few made-up device clocks, with no process
 * or real time involved, so that swapping in one different device shows whether it changes the
 * verdict.
 */
#include "tests/chaos/stall_watch.h"

#include <gtest/gtest.h>

namespace varnel::testing {
namespace {

TEST(ChaosStallWatch, AStallIsTheGameStandingStillOnTheClocksOfTheDevicesStillPlaying) {
  // Quiet 150, bound 2400; {now, lastState, joined, over}.
  const DeviceClock playing{400, 390, 10, false};
  // Its 400 - 200 = 200 is over the quiet time of 150; the starved device has the same last state
  // but only 260 - 200 = 60.
  const DeviceClock quiet{400, 200, 10, false};
  // A device the machine did not run for long: its clock is behind, and so is its quiet.
  const DeviceClock starved{260, 200, 10, false};
  // Its 800 without a new state would count as quiet if over did not leave it out.
  const DeviceClock overLongAgo{900, 100, 10, true};
  // 2600 - 100 = 2500 is past the bound, while 2600 - 2590 = 10 keeps it from being quiet.
  const DeviceClock pastBound{2600, 2590, 100, false};
  const struct {
    const char* what;
    std::vector<DeviceClock> devices;
    Stall expected;
  } cases[] = {
      {"every device quiet", {quiet, quiet, quiet, quiet}, Stall::kQuiet},
      {"one device still moves", {quiet, quiet, playing, quiet}, Stall::kNone},
      {"a starved device has not waited long on its own clock",
       {quiet, quiet, starved, quiet},
       Stall::kNone},
      {"a device whose game is over does not hold the table",
       {quiet, overLongAgo, quiet, quiet},
       Stall::kQuiet},
      {"nor does it make the table quiet", {playing, overLongAgo, playing, playing}, Stall::kNone},
      {"every game over", {overLongAgo, overLongAgo}, Stall::kNone},
      {"past the bound everywhere", {pastBound, pastBound, overLongAgo}, Stall::kBound},
      {"one device short of the bound", {pastBound, pastBound, playing}, Stall::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(JudgeStall(c.devices, 150, 2400), c.expected) << c.what;
}

}  // namespace
}  // namespace varnel::testing
