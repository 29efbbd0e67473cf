/*
 * Runs one seat's turn clock: start sets it going, Update advances it by each frame's delta, and
 * stop halts it and hides the fill. The state finds the thresholds crossed in a tick, and this
 * component raises the matching events. Those are static, shared by all timers, and only the
 * time-out tells which seat it came from.
 */
#include "game/table/timer.h"

#include "engine/core/time.h"
#include "engine/ui/image.h"

namespace varnel {

engine::Event<int> Timer::onTimeOut;
engine::Event<> Timer::onTimerAtOneSec;
engine::Event<> Timer::onTimerAtThreeSeconds;

void Timer::ShowFill() {
  if (!timerImage) return;
  if (auto* image = timerImage->GetComponent<engine::Image>()) {
    image->SetFillAmount(state_.FillAmount());
  }
}

// `seconds` is the time already spent: 0 gives a full turn, 19.5 leaves half a second.
void Timer::start(float seconds) {
  state_.mId = mId;
  state_.start(seconds);
  ShowFill();
  if (timerImage) timerImage->SetActive(true);
}

void Timer::stop() {
  state_.stop();
  ShowFill();
  if (timerImage) timerImage->SetActive(false);
}

void Timer::Update() {
  if (!state_.isTimerRunning()) return;
  const TimerTick tick = state_.Tick(static_cast<float>(engine::Time::deltaTime()));
  ShowFill();
  // A handler may stop or restart this timer; each event is raised from this frame's tick.
  if (tick.atThreeSeconds) onTimerAtThreeSeconds.Raise();
  if (tick.atOneSecond) onTimerAtOneSec.Raise();
  if (tick.timedOut) onTimeOut.Raise(mId);
}

}  // namespace varnel
