#pragma once
// Timer: the turn timer of one seat place, 20 s a turn, advanced each frame. It raises
// onTimeOut(seat id) once when a turn runs out, and each warning once, when the remaining time
// first falls to 3 s and to 1 s. Its fill image shows the elapsed part of the turn. Turn timers
// run at every table type but the offline one.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/table/turn_timer_state.h"

namespace varnel {

class Timer : public engine::Component {
 public:
  static engine::Event<int> onTimeOut;
  static engine::Event<> onTimerAtOneSec;
  static engine::Event<> onTimerAtThreeSeconds;

  void Update() override;

  void start(float seconds);
  void stop();
  float getCurrentTimerVal() const { return state_.getCurrentTimerVal(); }
  float getRemainingTimerVal() const { return state_.getRemainingTimerVal(); }
  void UpdateCurrentTimerVal(float seconds) { state_.UpdateCurrentTimerVal(seconds); }
  bool isTimerRunning() const { return state_.isTimerRunning(); }
  bool isTimedOutMethodCalled() const { return state_.isTimedOutMethodCalled; }
  void ClearTimedOutFlag() { state_.isTimedOutMethodCalled = false; }

  int mId = 0;
  engine::Ref<engine::GameObject> timerImage;

 private:
  void ShowFill();
  TimerState state_;
};

}  // namespace varnel
