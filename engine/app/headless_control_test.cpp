/*
 * Exercises the command registry by calling Execute directly, with a HeadlessHost stepping frames
 * where a command has to wait or time has to pass. The fixture's `say` command records its words,
 * so the order of said_ shows which commands ran and when. The registry is shared by the whole
 * process, so it is reset before and after each test.
 */
#include "engine/app/headless_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace engine {
namespace {

// Registers one command that succeeds and one that refuses. Tests of the app's own commands add
// those themselves.
class HeadlessControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessControl::Reset();
    HeadlessControl::Register("say", "say WORDS  records the words", [this](auto& args, auto&) {
      std::string line;
      for (auto& a : args) line += (line.empty() ? "" : " ") + a;
      said_.push_back(line);
      return true;
    });
    HeadlessControl::Register("refuse", "refuse  always fails", [](auto&, std::string& error) {
      error = "not now";
      return false;
    });
  }
  // The `say` handler holds a pointer to this fixture, so it has to be dropped before the fixture
  // is destroyed.
  void TearDown() override { HeadlessControl::Reset(); }
  std::vector<std::string> said_;
};

TEST_F(HeadlessControlTest, RunsRegisteredCommandsAndNamesWhatItCannotRun) {
  std::string error;
  // The line ending and the doubled space must both vanish: the words are split apart and joined
  // again with single spaces.
  EXPECT_TRUE(HeadlessControl::Execute("say hello  world\r\n", &error));
  EXPECT_EQ(said_, std::vector<std::string>{"hello world"});
  EXPECT_FALSE(HeadlessControl::Execute("dance", &error));
  EXPECT_EQ(error, "unknown command dance");
  EXPECT_FALSE(HeadlessControl::Execute("refuse", &error));
  EXPECT_EQ(error, "not now");
  EXPECT_FALSE(HeadlessControl::Execute("   ", &error));
  // Just the fixture's two commands; trying an unknown name must not add an entry.
  EXPECT_EQ(HeadlessControl::UsageLines().size(), 2u);
}

TEST_F(HeadlessControlTest, AtAStateWaitsForItThenRunsInReadingOrder) {
  std::string error;
  EXPECT_FALSE(HeadlessControl::Execute("at bidding say one", &error));  // no states known yet
  std::string state = "dealing";
  // Captures state by reference, so assigning to it below is enough to change what holds.
  HeadlessControl::SetStateMatcher([&](std::string_view s) { return s == state; });
  // Refused straight away, although the state it names does not hold yet.
  EXPECT_FALSE(HeadlessControl::Execute("at bidding dance", &error));
  EXPECT_TRUE(HeadlessControl::Execute("at bidding say one"));
  // Placed between the two bidding lines to show that a command still waiting does not hold up a
  // later one.
  EXPECT_TRUE(HeadlessControl::Execute("at trick say three"));
  EXPECT_TRUE(HeadlessControl::Execute("at bidding say two"));
  // The host is built after the commands were parked, and its constructor resets the frame loop,
  // so this also requires the input hook and the list to outlast that reset.
  HeadlessHost host;
  // Seven steps, as 0.1 s is 6.4 steps of 1/64 s; none of the waits may run while dealing.
  host.RunFor(0.1);
  EXPECT_TRUE(said_.empty());
  state = "bidding";
  host.Step();
  EXPECT_EQ(said_, (std::vector<std::string>{"one", "two"}));
  state = "trick";
  host.Step();
  EXPECT_EQ(said_.back(), "three");
}

TEST_F(HeadlessControlTest, AStateEnteredAndLeftWithinAFrameIsNotMissedAndEntriesCount) {
  std::string state = "dealing";
  HeadlessControl::SetStateMatcher([&](std::string_view s) { return s == state; });
  EXPECT_TRUE(HeadlessControl::Execute("at deciding say brief"));
  EXPECT_TRUE(HeadlessControl::Execute("at trick#2 say second"));
  HeadlessHost host;
  HeadlessControl::StateEntered("deciding");  // and gone again before the next frame
  // The first entry into trick, so the command waiting for trick#2 stays parked.
  HeadlessControl::StateEntered("trick");
  state = "idle";
  host.Step();
  EXPECT_EQ(said_, std::vector<std::string>{"brief"});
  // The matcher now answers true for "trick", but a counted wait does not consult it.
  state = "trick";  // holding the state is not an entry
  host.Step();
  EXPECT_EQ(said_.size(), 1u);
  HeadlessControl::StateEntered("trick");
  host.Step();
  EXPECT_EQ(said_.back(), "second");
}

// Records the app's trips to the background.
class PauseProbe : public Component {
 public:
  std::vector<std::pair<bool, double>> calls;  // paused, app clock
  int updates = 0;
  // Counts the frames that reached the app; a count that stands still shows that none ran.
  void Update() override { ++updates; }
  void OnApplicationPause(bool paused) override { calls.push_back({paused, Time::appTime()}); }
};

TEST_F(HeadlessControlTest, PauseGoesToTheBackgroundForItsSecondsOfTheAppsClock) {
  HeadlessControl::RegisterAppCommands();
  HeadlessHost host;
  auto* probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
  host.RunFor(1);
  std::string error;
  // No argument, a word and a negative number are each refused.
  EXPECT_FALSE(HeadlessControl::Execute("pause", &error));
  EXPECT_FALSE(HeadlessControl::Execute("pause soon", &error));
  EXPECT_FALSE(HeadlessControl::Execute("pause -3", &error));
  const double before = Time::unscaledTime();
  ASSERT_TRUE(HeadlessControl::Execute("pause 30", &error)) << error;
  // The pause takes effect inside Execute, before any frame is stepped.
  EXPECT_TRUE(Application::isPaused());
  const int updates = probe->updates;
  // Runs 1914 steps, or 29.906 s, which stops just short of the pause's end.
  host.RunFor(29.9);
  // Nothing of the app ran; only the app's clock moved.
  EXPECT_TRUE(Application::isPaused());
  EXPECT_EQ(probe->updates, updates);
  EXPECT_DOUBLE_EQ(Time::unscaledTime(), before);
  // Another 13 steps bring the total to 30.109 s, past the 30 s asked for.
  host.RunFor(0.2);
  EXPECT_FALSE(Application::isPaused());
  ASSERT_EQ(probe->calls.size(), 2u);
  EXPECT_TRUE(probe->calls[0].first);
  EXPECT_FALSE(probe->calls[1].first);
  // The pause can end only on a step, so its length may be off by up to one step.
  EXPECT_NEAR(probe->calls[1].second - probe->calls[0].second, 30, 1.0 / 64);
  host.Step();
  EXPECT_GT(probe->updates, updates);
  EXPECT_TRUE(HeadlessControl::Execute("quit", &error));
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(HeadlessControlTest, ClockTracesTheGameTimeAndTheAppsClockWithTheBackground) {
  HeadlessControl::RegisterAppCommands();
  HeadlessHost host;
  host.RunFor(2);
  // Time already spent in the background before this pause, taken off again in the last check.
  const double awayBefore = Time::appTime() - Time::time();
  ASSERT_TRUE(HeadlessControl::Execute("pause 10"));
  host.RunFor(10.1);
  ASSERT_FALSE(Application::isPaused());
  // Tracing is on just around the one command, so the captured text holds little else.
  Trace::SetEnabled(true);
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(HeadlessControl::Execute("clock"));
  const std::string out = ::testing::internal::GetCapturedStdout();
  Trace::SetEnabled(false);
  // The stamp is game time, which stood still in the background; the field counts it.
  char kind[16] = {};
  double stamp = 0, appClock = 0;
  // Run traces `command clock` before the handler traces the time, so the search starts from the
  // first to reach the second. If the first is missing, the search from npos also gives npos and
  // the assertion below stops the test.
  const std::size_t clockLine = out.find("T ", out.find("command clock"));
  ASSERT_NE(clockLine, std::string::npos) << out;
  // %15s leaves room for the terminating zero in the 16 bytes of kind.
  ASSERT_EQ(std::sscanf(out.c_str() + clockLine, "T %lf %15s %lf", &stamp, kind, &appClock), 3)
      << out;
  EXPECT_STREQ(kind, "clock");
  EXPECT_NEAR(stamp, Time::time(), 1e-3);
  // The app's clock less game time is the time spent away: the 10 s of this pause once earlier
  // pauses are taken off.
  EXPECT_NEAR(appClock - stamp - awayBefore, 10, 0.1);
}

}  // namespace
}  // namespace engine
