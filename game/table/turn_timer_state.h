#pragma once
// The countdown of one seat's turn timer, advanced by frame time. The Timer component keeps
// one, feeds it each frame's delta, draws the fill from FillAmount() and raises its events from
// what Tick reports.
#include <ostream>
#include <utility>

#include "game/table/constants.h"

namespace varnel {

struct TimerTick {
  bool timedOut = false;        // raise onTimeOut(mId): once per start
  bool atThreeSeconds = false;  // raise onTimerAtThreeSeconds: once per start
  bool atOneSecond = false;     // raise onTimerAtOneSec: once per start
  friend bool operator==(const TimerTick&, const TimerTick&) = default;
  // "time-out, 3 s" lists what the tick raises; "nothing" when it raises nothing.
  friend std::ostream& operator<<(std::ostream& out, const TimerTick& tick) {
    const char* sep = "";
    if (tick.timedOut) out << std::exchange(sep, ", ") << "time-out";
    if (tick.atThreeSeconds) out << std::exchange(sep, ", ") << "3 s";
    if (tick.atOneSecond) out << std::exchange(sep, ", ") << "1 s";
    return *sep ? out : out << "nothing";
  }
};

class TimerState {
 public:
  static constexpr float waitTime = 20.0f;
  static constexpr float kThreeSecondWarning = 3.0f;
  static constexpr float kOneSecondWarning = 1.0f;

  // Runs the timer with `seconds` already elapsed (a restored turn); clears the time-out mark
  // and both warnings.
  void start(float seconds);
  // Stops it: elapsed 0, fill full, time-out mark cleared.
  void stop();
  // One frame. Each warning fires in the first frame in which the remaining time is at or
  // below its mark, so a turn restored with 2 s left warns at once; the time-out fires in the
  // frame the elapsed time reaches the duration, and the timer stops running.
  TimerTick Tick(float deltaTime);

  float getCurrentTimerVal() const { return totalSecs; }
  float getRemainingTimerVal() const;
  void UpdateCurrentTimerVal(float seconds);
  bool isTimerRunning() const { return coolingDown; }
  // The elapsed fraction the fill shows, 0..1.
  float FillAmount() const { return stepVal; }

  int mId = 0;
  float duration = waitTime;
  float totalSecs = 0.0f;
  float stepVal = 1.0f;
  bool coolingDown = false;
  bool isTimedOutMethodCalled = false;

 private:
  // Elapsed seconds from a snapshot or a frame: never negative, never NaN, at most a turn.
  float Sanitised(float seconds) const;
  bool threeSecondsRaised_ = false;
  bool oneSecondRaised_ = false;
};

}  // namespace varnel
