/*
 * Checks the easing curves and the tween engine by stepping a headless host through simulated time
 * and comparing values and callbacks with figures worked out by hand. Most tests use a linear
 * ease, so the expected value is simply the elapsed share of the duration. The times chosen are
 * mostly sums of powers of two, which fall exactly on the 1/64 s steps.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/time.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so the log starts empty. Note stamps an entry
// with the current engine time, which lets a test check when a callback ran as well as in what
// order.
class TweenTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  std::vector<std::string> log;
  void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::time())); }
};

// The loop casts integers to Ease, so InOutBounce has to stay the last enumerator: a curve added
// after it would not be tested.
TEST(Easing, EveryCurveRunsFromZeroToOne) {
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0), 0) << e;
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1), 1) << e;
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
  // The circle curve at half time is sqrt(1 - 0.5 * 0.5), about 0.866, and InCirc is its mirror,
  // about 0.134.
  EXPECT_NEAR(Evaluate(Ease::OutCirc, 0.5f), std::sqrt(0.75f), 1e-6);
  EXPECT_NEAR(Evaluate(Ease::InCirc, 0.5f), 1 - std::sqrt(0.75f), 1e-6);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
  EXPECT_EQ(ParseEase("easeOutBounce"), Ease::OutBounce);
  EXPECT_EQ(ParseEase("linear"), Ease::Linear);
  EXPECT_FALSE(ParseEase("wobble"));
}

TEST_F(TweenTest, CompletesAtStartPlusDurationAndStartsAfterTheCall) {
  GameObject* o = GameObject::Create("Card");
  host.RunFor(0.5);
  const double start = Time::time();
  bool started = false;
  tween::MoveLocal(o->transform(), {4, 0, 0}, 0.25)
      .SetEase(Ease::Linear)
      .OnStart([&] {
        started = true;
        Note("start");
      })
      .OnComplete([&] { Note("done"); });
  EXPECT_FALSE(started);  // never inside the creating call
  host.Step();
  EXPECT_TRUE(started);
  // One step of 1/64 s is a sixteenth of 0.25 s, so x has gone 4 / 16 = 0.25. The first update
  // therefore already moves the object instead of only reading its start value.
  EXPECT_NEAR(o->transform()->localPosition().x, 4 * (1.0 / 64) / 0.25, 1e-4);
  host.RunUntil([&] { return log.size() == 2; }, 2);
  ASSERT_EQ(log.size(), 2u);
  // The tween was made at 0.5 s, so it must end at 0.75 s: the wait for the first update adds
  // nothing to the duration.
  EXPECT_EQ(log[1], "done@" + std::to_string(start + 0.25));
  EXPECT_FLOAT_EQ(o->transform()->localPosition().x, 4);
}

TEST_F(TweenTest, DelayedTweenReadsItsStartValueWhenItStarts) {
  GameObject* o = GameObject::Create("Panel");
  tween::MoveLocal(o->transform(), {10, 0, 0}, 0.5).SetDelay(0.5).SetEase(Ease::Linear);
  host.RunFor(0.25);
  o->transform()->SetLocalPosition({2, 0, 0});  // moved during the delay
  host.RunFor(0.25 + 0.25);
  // The start value 2 is read at 0.5 s, and half of the duration later x is 2 + (10 - 2) * 0.5 =
  // 6. A start value read at creation would give 5.
  EXPECT_NEAR(o->transform()->localPosition().x, 6, 1e-4);
}

TEST_F(TweenTest, DestroyedTargetDropsTheTweenWithoutCompletion) {
  GameObject* o = GameObject::Create("Card");
  bool completed = false;
  auto h = tween::Scale(o->transform(), {0, 0, 0}, 0.5).OnComplete([&] { completed = true; });
  host.RunFor(0.25);
  Destroy(o);
  // Runs well past the planned end at 0.5 s, so a completion that was merely late would show up
  // too.
  host.RunFor(1);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, KeepsRunningOnInactiveObjects) {
  GameObject* o = GameObject::Create("Window");
  o->SetActive(false);
  bool completed = false;
  tween::MoveLocal(o->transform(), {1, 1, 0}, 0.25).OnComplete([&] { completed = true; });
  host.RunFor(0.5);
  EXPECT_TRUE(completed);
}

// An even number of ping-pong plays ends at the start value and an odd number at the end value. At
// 1.25 s the second play is a quarter of the way back, so the value is 0.75. At 10.25 s ten plays
// are over and the eleventh runs forward, giving 0.25.
TEST_F(TweenTest, LoopsAndPingPong) {
  struct Case {
    int loops;
    LoopType type;
    double at;
    float expected;
    bool done;
  };
  // A linear 0 -> 1 over 1 s.
  const Case cases[] = {
      {2, LoopType::Restart, 1.25, 0.25f, false},  {2, LoopType::Restart, 2.5, 1.0f, true},
      {2, LoopType::PingPong, 1.25, 0.75f, false}, {2, LoopType::PingPong, 2.5, 0.0f, true},
      {3, LoopType::PingPong, 3.5, 1.0f, true},    {-1, LoopType::PingPong, 10.25, 0.25f, false},
      {-1, LoopType::Restart, 10.5, 0.5f, false},
  };
  for (const Case& c : cases) {
    HeadlessHost fresh;
    float value = -1;
    bool done = false;
    Tweens::Value(0, 1, 1.0, [&](float v) { value = v; }).SetLoops(c.loops, c.type).OnComplete([&] {
      done = true;
    });
    fresh.RunFor(c.at);
    EXPECT_NEAR(value, c.expected, 1e-4)
        << c.loops << " " << static_cast<int>(c.type) << " " << c.at;
    EXPECT_EQ(done, c.done) << c.loops << " at " << c.at;
  }
}

TEST_F(TweenTest, RelativeRotationAndKillByTarget) {
  GameObject* ring = GameObject::Create("Ring");
  tween::RotateZ(ring->transform(), -360, 3.5, true).SetEase(Ease::Linear).SetLoops(-1);
  host.RunFor(1.75);
  // Half of 3.5 s gives half of -360. Expecting -180 and not 180 also requires the Euler angles to
  // come back as they were written, without wrapping.
  EXPECT_NEAR(ring->transform()->localEulerAngles().z, -180, 1e-3);
  EXPECT_TRUE(Tweens::IsTweening(ring));  // by its game object as well as its transform
  EXPECT_EQ(Tweens::KillTweensOf(ring), 1);
  host.RunFor(1);
  // A killed tween leaves the angle where it was; it neither rewinds nor jumps to the end.
  EXPECT_NEAR(ring->transform()->localEulerAngles().z, -180, 1e-3);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
  float scaled = 0, unscaled = 0;
  Tweens::Value(0, 1, 1, [&](float v) { scaled = v; });
  Tweens::Value(0, 1, 1, [&](float v) { unscaled = v; }).SetUnscaled();
  Time::SetTimeScale(0);
  host.RunFor(0.5);
  // The time scale is global, so it is put back before the checks.
  Time::SetTimeScale(1);
  EXPECT_EQ(scaled, 0);
  EXPECT_NEAR(unscaled, 0.5, 1e-4);
}

TEST_F(TweenTest, CallbacksMayKillStartAndDestroyAnything) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  TweenHandle other = tween::MoveLocal(b->transform(), {5, 0, 0}, 1);
  bool chainedDone = false;
  // Declared before it is assigned, so that the completion lambda can capture it by reference and
  // kill the very tween that is calling it.
  TweenHandle self;
  self = tween::MoveLocal(a->transform(), {1, 0, 0}, 0.25).OnComplete([&] {
    self.Kill();   // itself, already completing
    other.Kill();  // a tween later in the list
    Destroy(a);    // its own target
    // With a null onValue the tween acts as a plain 0.25 s timer.
    Tweens::Value(0, 1, 0.25, nullptr).OnComplete([&] { chainedDone = true; });
  });
  host.RunFor(0.3);
  EXPECT_FALSE(other.IsActive());
  // The chained tween starts after the first ends at about 0.25 s and needs another 0.25 s, so 0.6
  // s in total covers both.
  host.RunFor(0.3);
  EXPECT_TRUE(chainedDone);
}

TEST_F(TweenTest, SequencePlaysAMoveThenAReturnLeg) {
  GameObject* o = GameObject::Create("Button");
  std::vector<std::string> order;
  TweenHandle seq = Tweens::NewSequence();
  seq.Append(tween::Scale(o->transform(), {0.9f, 0.9f, 1}, 0.25).SetEase(Ease::Linear))
      .Append(tween::Scale(o->transform(), {1, 1, 1}, 0.25).SetEase(Ease::Linear).OnStart([&] {
        order.push_back("return");
      }))
      .AppendCallback([&] { order.push_back("callback"); })
      .OnComplete([&] { order.push_back("done@" + std::to_string(Time::time())); });
  host.RunFor(0.25);
  EXPECT_NEAR(o->transform()->localScale().x, 0.9f, 1e-4);
  host.RunFor(0.125);
  EXPECT_NEAR(o->transform()->localScale().x, 0.95f, 1e-4);
  host.RunFor(0.125);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], "return");
  EXPECT_EQ(order[1], "callback");
  EXPECT_EQ(order[2], "done@" + std::to_string(0.5));
  EXPECT_NEAR(o->transform()->localScale().x, 1, 1e-5);
}

// The slot's offset and scale make local and world positions differ: world (-4, 0.5) is local ((-4
// - 3) / 2, (0.5 + 2) / 2) = (-3.5, 1.25). Writing the target as a local position would miss.
TEST_F(TweenTest, WorldMoveReachesTheSlotWhateverTheParent) {
  GameObject* slot = GameObject::Create("Slot");
  slot->transform()->SetLocalPosition({3, -2, 0});
  slot->transform()->SetLocalScale({2, 2, 1});
  GameObject* card = GameObject::Create("Card", slot);
  card->transform()->SetPosition({1, 1, 1});
  tween::Move(card->transform(), {-4, 0.5f, 0}, 0.5).SetEase(Ease::OutCubic);
  host.RunFor(0.5);
  Vector3 w = card->transform()->position();
  EXPECT_NEAR(w.x, -4, 1e-4);
  EXPECT_NEAR(w.y, 0.5f, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  tween::RotateY(card->transform(), 90, 0.2).SetEase(Ease::Linear);
  host.RunFor(0.125);
  EXPECT_NEAR(card->transform()->localEulerAngles().y, 90 * 0.125 / 0.2, 1e-3);
}

// Every tween here is checked at its halfway point: 1000 to 0 gives 500, green and alpha 1 to 0
// give 0.5, and the counter from 100 to 200 gives 150.
TEST_F(TweenTest, UiTargetsAnchoredPositionColourAndAlpha) {
  GameObject* o = CreateUIObject("Screen");
  auto* rt = RectOf(o);
  auto* img = o->AddComponent<Image>();
  auto* group = o->AddComponent<CanvasGroup>();
  tween::MoveAnchored(rt, {0, 0}, 0.5).From(Vector2{0, 1000}).SetEase(Ease::Linear);
  tween::ColorTo(img, {1, 0, 0, 1}, 0.5).SetEase(Ease::Linear);
  tween::Alpha(group, 0, 0.5).SetEase(Ease::Linear);
  int counted = -1;
  Tweens::ValueInt(
      100, 200, 0.5, [&](int v) { counted = v; }, img);
  host.RunFor(0.25);
  EXPECT_NEAR(rt->anchoredPosition().y, 500, 1e-2);
  EXPECT_NEAR(img->color().g, 0.5f, 1e-4);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-4);
  EXPECT_EQ(counted, 150);
  Destroy(o);  // the counter is owned by the image and dies with it (at the frame's end)
  host.Step();
  // Taken after the step, because the counter may still advance in the frame at whose end the
  // image is destroyed.
  const int last = counted;
  host.RunFor(0.5);
  EXPECT_EQ(counted, last);
  EXPECT_LT(last, 200);
}

}  // namespace
