/*
 * Checks a turn timer's warnings, time-out and fill image on a headless host's simulated time. The
 * fixture builds a seat with a filled image, gives its timer the id 2 and records what the static
 * events deliver. Each test starts the timer, then runs the host to just before and just after a
 * threshold.
 */
#include "game/table/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/headless_host.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace varnel {
namespace {

class TurnTimer : public ::testing::Test {
 protected:
  TurnTimer() {
    engine::GameObject* seat = engine::CreateUIObject("Seat");
    engine::GameObject* fill = engine::CreateUIObject("fill", seat);
    fill->AddComponent<engine::Image>()->SetType(engine::Image::Type::Filled);
    timer = seat->AddComponent<Timer>();
    timer->mId = 2;
    timer->timerImage = fill;
    tokens.push_back(Timer::onTimeOut.Subscribe([this](int id) { timeOuts.push_back(id); }));
    threeTok = Timer::onTimerAtThreeSeconds.Subscribe([this] { ++threes; });
    oneTok = Timer::onTimerAtOneSec.Subscribe([this] { ++ones; });
  }
  // The events are static and outlive the fixture, while the handlers capture `this`; left
  // subscribed, they would be called on a destroyed object by the next test's timer.
  ~TurnTimer() override {
    for (auto t : tokens) Timer::onTimeOut.Unsubscribe(t);
    Timer::onTimerAtThreeSeconds.Unsubscribe(threeTok);
    Timer::onTimerAtOneSec.Unsubscribe(oneTok);
  }
  engine::HeadlessHost host;
  Timer* timer = nullptr;
  std::vector<int> timeOuts;
  // decltype does not evaluate its operand, so this names the token type without subscribing
  // anything.
  std::vector<decltype(Timer::onTimeOut.Subscribe({}))> tokens;
  decltype(Timer::onTimerAtOneSec.Subscribe({})) threeTok{}, oneTok{};
  int threes = 0, ones = 0;
};

TEST_F(TurnTimer, ATurnRestoredAtNineteenAndAHalfSecondsTimesOutOnceHalfASecondLater) {
  host.Step();
  timer->start(19.5f);
  // 19.5 + 0.45 = 19.95 is still short of the 20 second turn; the next 0.1 takes it to 20.05.
  host.RunFor(0.45);
  EXPECT_TRUE(timeOuts.empty());
  host.RunFor(0.1);
  EXPECT_EQ(timeOuts, std::vector<int>{2});
  host.RunFor(2);
  EXPECT_EQ(timeOuts.size(), 1u);
  EXPECT_FALSE(timer->isTimerRunning());
  EXPECT_TRUE(timer->isTimedOutMethodCalled());
  EXPECT_FLOAT_EQ(timer->timerImage->GetComponent<engine::Image>()->fillAmount(), 1.f);
  // Running out leaves the flag set and the image shown full; stop is what clears the one and
  // hides the other.
  timer->stop();
  EXPECT_FALSE(timer->isTimedOutMethodCalled());
  EXPECT_FALSE(timer->timerImage->activeSelf());
}

TEST_F(TurnTimer, AFullTurnWarnsAtThreeAndAtOneSecondOnceEach) {
  host.Step();
  timer->start(0);
  // 16.9 leaves 3.1 seconds, so no warning yet. The runs below leave 2.9, then 0.9, and the last
  // passes the end at 20.1.
  host.RunFor(16.9);
  EXPECT_EQ(threes, 0);
  host.RunFor(0.2);
  EXPECT_EQ(threes, 1);
  EXPECT_EQ(ones, 0);
  host.RunFor(2.0);
  EXPECT_EQ(ones, 1);
  host.RunFor(1.0);
  EXPECT_EQ(threes, 1);
  EXPECT_EQ(ones, 1);
  EXPECT_EQ(timeOuts.size(), 1u);
}

}  // namespace
}  // namespace varnel
