/*
 * Drives the countdown with fixed frames and checks when its warnings and time-out are raised, and
 * how it takes restored or invalid elapsed times. RunFrames does the long runs, tallying each kind
 * of event and the index of its latest frame, while single Tick calls inspect one chosen frame.
 * Each test builds its own timer.
 */
#include "game/table/turn_timer_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnel {
namespace {

// A power of two is exact in a float, so the sums of frames here carry no rounding and the tests
// can name the exact frame of an event.
constexpr float kFrame = 1.0f / 64.0f;  // the headless host's fixed step

struct Counts {
  int frames = 0;
  int timeOuts = 0;
  int threeSeconds = 0;
  int oneSecond = 0;
  int threeAtFrame = -1;
  int oneAtFrame = -1;
};

Counts RunFrames(TimerState& timer, int frames) {
  Counts counts;
  for (int i = 0; i < frames; ++i) {
    TimerTick tick = timer.Tick(kFrame);
    ++counts.frames;
    if (tick.timedOut) ++counts.timeOuts;
    if (tick.atThreeSeconds) {
      ++counts.threeSeconds;
      counts.threeAtFrame = i;
    }
    if (tick.atOneSecond) {
      ++counts.oneSecond;
      counts.oneAtFrame = i;
    }
  }
  return counts;
}

TEST(TimerState, StartedAt19AndAHalfTimesOutOnceHalfASecondLater) {
  TimerState timer;
  timer.mId = 3;
  timer.start(19.5f);
  EXPECT_TRUE(timer.isTimerRunning());
  // 31 frames bring the elapsed time to 19.984375 s, one frame short of the 20 s turn.
  Counts first = RunFrames(timer, 31);
  EXPECT_EQ(first.timeOuts, 0);
  TimerTick tick = timer.Tick(kFrame);  // the 32nd frame: 0.5 s
  EXPECT_TRUE(tick.timedOut);
  EXPECT_FALSE(timer.isTimerRunning());
  EXPECT_TRUE(timer.isTimedOutMethodCalled);
  EXPECT_FLOAT_EQ(timer.FillAmount(), 1.0f);
  EXPECT_EQ(RunFrames(timer, 200).timeOuts, 0);  // once per start
  timer.stop();
  EXPECT_FALSE(timer.isTimedOutMethodCalled);
  EXPECT_EQ(timer.getCurrentTimerVal(), 0.0f);
}

TEST(TimerState, AFullTurnWarnsOnceAtThreeAndOnceAtOneSecondLeft) {
  TimerState timer;
  timer.start(0.0f);
  Counts counts = RunFrames(timer, 64 * 25);
  EXPECT_EQ(counts.timeOuts, 1);
  EXPECT_EQ(counts.threeSeconds, 1);
  EXPECT_EQ(counts.oneSecond, 1);
  // Frame indices start at 0: 17 s takes 1088 frames, so the warning comes at index 1087.
  EXPECT_EQ(counts.threeAtFrame, 64 * 17 - 1);  // 17 s elapsed
  EXPECT_EQ(counts.oneAtFrame, 64 * 19 - 1);
  // A restart warns again.
  timer.start(0.0f);
  EXPECT_EQ(RunFrames(timer, 64 * 21).threeSeconds, 1);
}

TEST(TimerState, RestoredTurnWithLittleTimeLeftWarnsAtOnce) {
  TimerState timer;
  timer.start(18.5f);
  TimerTick tick = timer.Tick(kFrame);
  // 18.5 s plus one frame leaves about 1.48 s, which is below the 3 s mark but above the 1 s mark.
  EXPECT_TRUE(tick.atThreeSeconds);
  EXPECT_FALSE(tick.atOneSecond);
  EXPECT_FALSE(tick.timedOut);
}

TEST(TimerState, ReadingsAndElapsedSecondsFromASnapshot) {
  TimerState timer;
  EXPECT_FALSE(timer.isTimerRunning());
  timer.start(5.0f);
  EXPECT_FLOAT_EQ(timer.getRemainingTimerVal(), 15.0f);
  timer.UpdateCurrentTimerVal(12.0f);
  EXPECT_FLOAT_EQ(timer.getCurrentTimerVal(), 12.0f);
  timer.Tick(0.5f);
  EXPECT_FLOAT_EQ(timer.FillAmount(), 12.5f / 20.0f);
  // Nonsense from a peer's snapshot never leaves a turn that cannot end.
  timer.start(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(timer.getCurrentTimerVal(), 0.0f);
  timer.start(-4.0f);
  EXPECT_EQ(timer.getCurrentTimerVal(), 0.0f);
  timer.UpdateCurrentTimerVal(1e9f);
  // The update was capped at 20 s, so the turn ends in this frame although the infinite delta adds
  // nothing.
  EXPECT_TRUE(timer.Tick(std::numeric_limits<float>::infinity()).timedOut);
  EXPECT_EQ(timer.getRemainingTimerVal(), 0.0f);
  // A stopped timer ignores frames.
  timer.stop();
  EXPECT_FALSE(timer.Tick(30.0f).timedOut);
}

}  // namespace
}  // namespace varnel
