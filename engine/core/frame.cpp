/*
 * Drives one frame of the engine and keeps the app-wide pause, quit and frame-rate state. Step
 * advances the clock, then runs the engine parts and the registered hooks in a fixed order; Reset
 * takes everything back to the start. Hooks and app state live in function-local statics, built on
 * first use, so code running during static initialisation can already reach them.
 */
#include "engine/core/frame.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

namespace {
struct Hook {
  std::uint64_t id;
  FramePhase phase;
  std::function<void()> fn;
};
std::vector<Hook>& Hooks() {
  static std::vector<Hook> hooks;
  return hooks;
}
std::uint64_t& NextHookId() {
  static std::uint64_t id = 0;
  return id;
}
void RunHooks(FramePhase phase) {
  // Works on a copy, so hooks may add or remove hooks. A change takes effect at the next run: a
  // hook removed during this one is still called.
  auto snapshot = Hooks();
  for (auto& h : snapshot)
    if (h.phase == phase && h.fn) h.fn();
}

struct AppState {
  bool paused = false;
  std::optional<double> pauseEndsAt;
  bool quit = false;
  int targetFrameRate = 0;
  int renderFrameInterval = 1;
  Event<bool> pauseChanged;
};
AppState& App() {
  static AppState s;
  return s;
}
}  // namespace

std::uint64_t Frame::AddHook(FramePhase phase, std::function<void()> hook) {
  // Ids start at 1, so 0 matches no hook and removing it does nothing.
  std::uint64_t id = ++NextHookId();
  Hooks().push_back({id, phase, std::move(hook)});
  return id;
}

void Frame::RemoveHook(std::uint64_t id) {
  auto& hooks = Hooks();
  hooks.erase(
      std::remove_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; }),
      hooks.end());
}

void Frame::Step(double unscaledDelta) {
  // The clock moves first, so everything later in the frame sees the new time.
  Time::Advance(unscaledDelta);
  Input::BeginFrame();
  RunHooks(FramePhase::Input);
  MainThread::Drain();
  World::RunStartAndUpdate();
  Scheduler::RunRoutines();
  Scheduler::RunNamedCalls();
  Scheduler::RunDelayedCalls();
  RunHooks(FramePhase::Tweens);
  World::RunLateUpdate();
  World::ProcessDestroys();
  SceneManager::ProcessLoads();
  // The second pass handles destroys queued during the scene loads before anything is drawn.
  World::ProcessDestroys();
  RunHooks(FramePhase::Draw);
}

void Frame::Reset() {
  // Reset hooks run first, while scenes and objects still exist.
  RunHooks(FramePhase::Reset);
  SceneManager::DestroyAll();
  World::ProcessDestroys();
  Scheduler::Reset();
  World::Reset();
  MainThread::Clear();
  Input::Reset();
  Time::Reset();
  Application::ResetState();
}

void Application::SetPaused(bool paused) {
  AppState& s = App();
  if (s.paused == paused) return;
  // Changed before the callbacks, so a component that asks isPaused gets the new state. Setting
  // the same state again returns above and notifies nobody.
  s.paused = paused;
  if (!paused) s.pauseEndsAt.reset();
  if (paused)
    World::Broadcast([](Component* c) { c->OnApplicationPause(true); });
  else
    World::Broadcast([](Component* c) { c->OnApplicationPause(false); });
  s.pauseChanged.Raise(paused);
}

bool Application::isPaused() {
  return App().paused;
}

void Application::PauseFor(double seconds) {
  // Stored before SetPaused, so callbacks can already read the end time. At app time 12, 5 seconds
  // give 17; a negative duration counts as 0.
  App().pauseEndsAt = Time::appTime() + std::max(0.0, seconds);
  SetPaused(true);
}

std::optional<double> Application::pauseEndsAt() {
  return App().pauseEndsAt;
}

void Application::Quit() {
  AppState& s = App();
  if (s.quit) return;
  // Set before the broadcast, so a component that calls Quit from OnApplicationQuit does not start
  // a second one.
  s.quit = true;
  World::Broadcast([](Component* c) { c->OnApplicationQuit(); });
}

bool Application::quitRequested() {
  return App().quit;
}
Event<bool>& Application::pauseChanged() {
  return App().pauseChanged;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
  App().targetFrameRate = std::max(0, framesPerSecond);
}
int Application::targetFrameRate() {
  return App().targetFrameRate;
}
void Application::SetRenderFrameInterval(int interval) {
  App().renderFrameInterval = std::max(1, interval);
}
int Application::renderFrameInterval() {
  return App().renderFrameInterval;
}
// Writes the fields directly: components and pauseChanged subscribers are not told, and the
// subscriptions stay.
void Application::ResetState() {
  App().paused = false;
  App().pauseEndsAt.reset();
  App().quit = false;
  App().targetFrameRate = 0;
  App().renderFrameInterval = 1;
}

}  // namespace engine
