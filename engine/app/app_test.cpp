/*
 * Checks the option parser by itself, then drives the headless host with small probe components
 * that record what reaches them. Input and time live in engine-wide state, so each host test
 * builds its own HeadlessHost, which resets the engine first. Injected input is queued and handled
 * by a later frame, which is why the tests inject, step and then look at the probe.
 */
#include <gtest/gtest.h>

#include "engine/app/app_options.h"
#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/input.h"
#include "engine/core/pointer.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

TEST(AppOptions, ParsesEveryOptionAndRejectsBadValues) {
  std::string error;
  auto o = AppOptions::Parse(
      {"--headless", "--seconds", "3", "--seed", "42", "--data-dir", "d", "--time-scale", "8",
       "--trace", "--screenshot", "s.png", "--server", "127.0.0.1:9000", "--size", "800x600"},
      error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_DOUBLE_EQ(*o->seconds, 3);
  EXPECT_EQ(*o->seed, 42u);
  EXPECT_EQ(o->dataDir, "d");
  EXPECT_DOUBLE_EQ(o->timeScale, 8);
  EXPECT_TRUE(o->trace);
  EXPECT_EQ(o->screenshot, "s.png");
  EXPECT_EQ(o->server, "127.0.0.1:9000");
  EXPECT_EQ(o->width, 800);
  // Each list fails for a different reason: a missing value, text for a number, a sign on an
  // unsigned seed, a scale of zero, a size under the minimum and an unknown name.
  for (auto bad : std::vector<std::vector<std::string>>{{"--seconds"},
                                                        {"--seconds", "x"},
                                                        {"--seed", "-1"},
                                                        {"--time-scale", "0"},
                                                        {"--size", "10x10"},
                                                        {"--bogus"}}) {
    // Cleared so that a message left by the previous case cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(AppOptions::Parse(bad, error)) << bad[0];
    EXPECT_FALSE(error.empty());
  }
}

namespace {
// Asks for the back press in both update phases. The first to ask takes it, so lates stays at 0,
// while the key's release can still be seen by GetKeyUp after the press was consumed.
struct BackReader : Component {
  void Update() override {
    if (Input::ConsumeBack()) ++updates;
  }
  void LateUpdate() override {
    if (Input::ConsumeBack()) ++lates;  // already taken this frame
    if (Input::GetKeyUp(KeyCode::Escape)) ++seenUp;
  }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  void OnApplicationQuit() override { ++quits; }
  int updates = 0, lates = 0, seenUp = 0, quits = 0;
  std::vector<bool> pauses;
};

// Writes one letter per event, so a single string shows both the count and the order: "duc" is
// down, up, click.
struct Clickable : Component,
                   IPointerDownHandler,
                   IPointerUpHandler,
                   IPointerClickHandler,
                   IDragHandler {
  void OnPointerDown(PointerEventData&) override { log += "d"; }
  void OnPointerUp(PointerEventData&) override { log += "u"; }
  void OnPointerClick(PointerEventData&) override { log += "c"; }
  // Sums the moves, so the total can be compared with the whole drag however many frames it took.
  void OnDrag(PointerEventData& e) override { dragged = dragged + e.delta; }
  std::string log;
  Vector2 dragged;
};
}  // namespace

TEST(HeadlessHost, BackKeyIsHandledOncePerPressAndPauseAndQuitReachComponents) {
  HeadlessHost host;
  auto* r = GameObject::Create("R")->AddComponent<BackReader>();
  host.Step();
  host.PressBack();
  host.Step();
  // A second frame after the press would raise updates to 2 if the press were delivered again.
  host.Step();
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(r->lates, 0);
  EXPECT_EQ(r->seenUp, 1);
  Application::SetPaused(true);
  // Pausing while already paused must not call the component again, so three calls give two
  // entries.
  Application::SetPaused(true);
  Application::SetPaused(false);
  EXPECT_EQ(r->pauses, (std::vector<bool>{true, false}));
  // The quit callback is expected at once, with no frame stepped in between.
  Application::Quit();
  EXPECT_EQ(r->quits, 1);
  double before = Time::time();
  host.RunFor(1);  // a quitting app runs no more frames
  EXPECT_DOUBLE_EQ(Time::time(), before);
}

TEST(HeadlessHost, TapAndDragByPathReachTheNearestHandler) {
  HeadlessHost host;
  Screen::SetSize(1920, 1080);
  GameObject* canvas = CreateCanvas("Canvas")->gameObject();
  GameObject* button = CreateUIObject("Button", canvas);
  RectOf(button)->SetSizeDelta({300, 100});
  button->AddComponent<Image>();
  auto* c = button->AddComponent<Clickable>();
  // The label has no handler of its own, so a tap on it has to reach the Clickable on its parent.
  CreateUIObject("Label", button);
  EXPECT_TRUE(host.Tap("Canvas/Button/Label"));
  EXPECT_EQ(c->log, "");  // delivered in the next frame's input phase, through the hit test
  host.Step();
  EXPECT_EQ(c->log, "duc");
  // Something drawn over it takes the finger instead; once it goes, the tap lands again.
  GameObject* cover = CreateUIObject("Cover", canvas);
  // Larger than the 300 by 100 button both ways, so no point of the button is left free to take a
  // tap.
  RectOf(cover)->SetSizeDelta({400, 200});
  cover->AddComponent<Image>();
  host.Step();
  EXPECT_FALSE(host.Tap("Canvas/Button"));
  cover->SetActive(false);
  EXPECT_TRUE(host.Tap("Canvas/Button"));
  host.Step();
  EXPECT_EQ(c->log, "ducduc");
  // A drag is a finger's: pressed through the hit test, moved frame by frame, lifted.
  EXPECT_TRUE(host.Drag("Canvas/Button", {0, 40}, 0.125));
  // This frame handles the press; the first move is only queued during it, so nothing has been
  // dragged yet.
  host.Step();
  EXPECT_FLOAT_EQ(c->dragged.y, 0);
  EXPECT_TRUE(host.RunUntil([] { return !HeadlessHost::dragging(); }, 1));
  // dragging() turns false once the lift has been handed to Input, and one more frame is needed to
  // handle it.
  host.Step();
  EXPECT_FLOAT_EQ(c->dragged.y, 40);
  EXPECT_EQ(c->log, "ducducduc");  // dragged by itself, the button still counts the press
  cover->SetActive(true);
  // A drag needs a free point to press on, just as a tap does.
  EXPECT_FALSE(host.Drag("Canvas/Button", {0, 40}));
  cover->SetActive(false);
  EXPECT_FALSE(host.Tap("Canvas/Nothing"));
  button->SetActive(false);
  EXPECT_FALSE(host.Tap("Canvas/Button"));
}

TEST(HeadlessHost, RunUntilStopsAtThePredicateOrTheTimeout) {
  HeadlessHost host;
  EXPECT_TRUE(host.RunUntil([] { return Time::time() >= 0.5; }, 2));
  // 0.5 s is exactly 32 steps of 1/64 s, so the clock can be compared without rounding.
  EXPECT_DOUBLE_EQ(Time::time(), 0.5);
  EXPECT_FALSE(host.RunUntil([] { return false; }, 1));
  // The timeout counts from the call: 0.5 plus 64 more steps gives 1.5.
  EXPECT_DOUBLE_EQ(Time::time(), 1.5);
}
