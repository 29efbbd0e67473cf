#include <gtest/gtest.h>

#include "platform/rooms/room_transport.h"

namespace platform {
namespace {

// Silence is counted from the last frame; a check that comes late found this process not
// running, and that gap is not held against the peer.
TEST(KeepAlive, CountsThePeersSilenceButNotThisProcessesOwnStall) {
  struct Case {
    const char* what;
    double stallFrom, stallTo;  // no check ran in between (0, 0: checks all along)
    double at;                  // when the last check runs
    bool timedOut;
  };
  const Case cases[] = {
      {"silent past the limit, checked all along", 0, 0, 10.1, true},
      {"silent not quite up to the limit", 0, 0, 9.9, false},
      {"a late check of 1.5 s still counts", 3, 4.5, 10.1, true},
      {"a stall of 5 s is our own", 3, 8, 10.1, false},
      {"and the limit counts again after it", 3, 8, 15.3, true},
  };
  for (const Case& c : cases) {
    KeepAlive alive;
    alive.Start(0);
    bool timedOut = false;
    for (double t = 0.05; t <= c.at + 1e-9; t += 0.05) {
      if (t > c.stallFrom && t < c.stallTo) continue;
      alive.Checked(t);
      timedOut = alive.TimedOut(t);
    }
    EXPECT_EQ(timedOut, c.timedOut) << c.what;
  }
}

TEST(KeepAlive, AFrameAfterTheStallRestartsTheCount) {
  KeepAlive alive;
  alive.Start(0);
  alive.Checked(1);
  alive.Checked(9);  // the process slept 8 s
  alive.Inbound(9);
  alive.Checked(19);  // and again, 10 s: still its own
  EXPECT_FALSE(alive.TimedOut(19));
  alive.Checked(19.5);
  EXPECT_FALSE(alive.TimedOut(19.5));
  for (double t = 19.55; t < 30; t += 0.05) alive.Checked(t);
  EXPECT_TRUE(alive.TimedOut(30));
}

}  // namespace
}  // namespace platform
