/*
 * Accumulates elapsed seconds towards a duration and reports what has just come due. start sets
 * the elapsed time and re-arms the two one-shot warnings, Tick adds each frame's delta while the
 * timer runs, and either stop or the time-out ends the run until the next start.
 */
#include "game/table/turn_timer_state.h"

#include <algorithm>
#include <cmath>

namespace varnel {

float TimerState::Sanitised(float seconds) const {
  if (!std::isfinite(seconds) || seconds < 0.0f) return 0.0f;
  return std::min(seconds, duration);
}

void TimerState::start(float seconds) {
  isTimedOutMethodCalled = false;
  threeSecondsRaised_ = false;
  oneSecondRaised_ = false;
  stepVal = 0.0f;
  totalSecs = Sanitised(seconds);
  coolingDown = true;
}

void TimerState::stop() {
  isTimedOutMethodCalled = false;
  coolingDown = false;
  stepVal = 1.0f;
  totalSecs = 0.0f;
}

float TimerState::getRemainingTimerVal() const {
  return std::max(0.0f, duration - totalSecs);
}

void TimerState::UpdateCurrentTimerVal(float seconds) {
  // The fill and the warnings catch up at the next Tick.
  totalSecs = Sanitised(seconds);
}

TimerTick TimerState::Tick(float deltaTime) {
  TimerTick tick;
  if (!coolingDown) return tick;
  // A frame with a bad delta adds no time but still evaluates the marks below.
  if (std::isfinite(deltaTime) && deltaTime > 0.0f) totalSecs += deltaTime;
  stepVal = std::clamp(totalSecs / duration, 0.0f, 1.0f);
  float remaining = duration - totalSecs;
  if (!threeSecondsRaised_ && remaining <= kThreeSecondWarning) {
    threeSecondsRaised_ = true;
    tick.atThreeSeconds = true;
  }
  if (!oneSecondRaised_ && remaining <= kOneSecondWarning) {
    oneSecondRaised_ = true;
    tick.atOneSecond = true;
  }
  if (stepVal >= 1.0f) {
    coolingDown = false;
    isTimedOutMethodCalled = true;
    tick.timedOut = true;
  }
  return tick;
}

}  // namespace varnel
