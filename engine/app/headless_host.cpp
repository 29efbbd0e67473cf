/*
 * Drives the engine frame by frame on a virtual clock and feeds it synthetic input. The Run
 * methods are loops around Step, which first sleeps if real sockets are in use, then either moves
 * the background clock or runs one frame. A drag is spread over frames by a queue that an input
 * hook empties one event at a time. Pacing and that queue are process-wide, so they are shared by
 * whichever host exists.
 */
#include "engine/app/headless_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/frame.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/pointer.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {
// While anchored, realStart and gameStart mark the same moment on the two clocks, and each paced
// step is timed from that pair.
struct Pacing {
  int users = 0;
  double scale = 1.0;
  bool anchored = false;
  std::chrono::steady_clock::time_point realStart;
  double gameStart = 0;
};
Pacing& P() {
  static Pacing p;
  return p;
}

// The pointer events of a drag still to come, one a frame.
std::deque<PointerEvent>& Pending() {
  static std::deque<PointerEvent> v;
  return v;
}
}  // namespace

void RealtimePacing::Acquire() {
  P().users++;
}
void RealtimePacing::Release() {
  // Stops at zero, so an extra Release cannot cancel out a later Acquire.
  if (P().users > 0) P().users--;
}
bool RealtimePacing::Active() {
  return P().users > 0;
}
void RealtimePacing::SetTimeScale(double k) {
  // Step divides by the scale, so zero or less falls back to 1.
  P().scale = k > 0 ? k : 1.0;
}
double RealtimePacing::TimeScale() {
  return P().scale;
}

HeadlessHost::HeadlessHost() {
  Frame::Reset();
  MainThread::BindToCurrentThread();
  // The queue outlives any one host, so moves left from an unfinished drag must not reach this
  // one.
  Pending().clear();
  // Queued now, an event is handled by the next frame's input step: one move a frame, as a
  // finger's moves come.
  inputHook_ = Frame::AddHook(FramePhase::Input, [] {
    if (Pending().empty()) return;
    Input::QueuePointer(Pending().front());
    Pending().pop_front();
  });
}

HeadlessHost::~HeadlessHost() {
  Frame::RemoveHook(inputHook_);
  Pending().clear();
  Frame::Reset();
}

void HeadlessHost::Boot(std::string_view sceneName) {
  SceneManager::LoadScene(std::string(sceneName));
  SceneManager::ProcessLoads();
}

void HeadlessHost::Step() {
  Pacing& p = P();
  if (p.users > 0) {
    // Both clocks are noted at the first paced step, so game time that ran unpaced before it is
    // not slept off.
    if (!p.anchored) {
      p.anchored = true;
      p.realStart = std::chrono::steady_clock::now();
      p.gameStart = Time::appTime();
    }
    // Hold game time to real time times the scale while sockets are live; the app's clock
    // counts the background too, so a pause does not leave the game behind real time.
    double ahead = (Time::appTime() + kHeadlessStep - p.gameStart) / p.scale;
    // With a scale of 8, the step that reaches 8 s of game time is due 1 s after the anchor.
    // Counting from the anchor, not from the last step, keeps small delays from adding up: when
    // due has passed, the sleep returns at once and the game catches up.
    auto due = p.realStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(ahead));
    std::this_thread::sleep_until(due);
  } else {
    // Forgets the anchor, so the next user of a socket starts from a fresh pair of times.
    p.anchored = false;
  }
  // In the background no frame runs, as on a phone; only the app's clock moves, until a timed
  // pause is over.
  if (Application::isPaused()) {
    Time::AdvanceInBackground(kHeadlessStep);
    // The 1e-9 absorbs rounding in the pause's end. A pause with no end time lasts until something
    // else calls SetPaused(false). The first frame after a timed pause runs in the next Step.
    if (auto end = Application::pauseEndsAt(); end && Time::appTime() >= *end - 1e-9)
      Application::SetPaused(false);
    return;
  }
  Frame::Step(kHeadlessStep);
}

// Rounds up to whole steps: 0.1 s takes 7 of them. The app's clock also moves in the background,
// so the loop ends even if the app stays paused.
void HeadlessHost::RunFor(double seconds) {
  const double end = Time::appTime() + seconds - 1e-9;
  while (Time::appTime() < end && !Application::quitRequested()) Step();
}

bool HeadlessHost::RunUntil(const std::function<bool()>& pred, double timeout) {
  if (pred()) return true;
  const double end = Time::appTime() + timeout;
  while (Time::appTime() < end) {
    Step();
    if (pred()) return true;
  }
  return false;
}

// Zero or a negative number of seconds means no time limit.
void HeadlessHost::RunUntilQuit(double seconds) {
  const double end = Time::appTime() + seconds - 1e-9;
  while (!Application::quitRequested() && (seconds <= 0 || Time::appTime() < end)) Step();
}

// "Main:Canvas/Button/Label" splits into the scene "Main", the root "Canvas" and the rest
// "Button/Label". Returns null when nothing matches.
GameObject* HeadlessHost::Find(std::string_view path) {
  std::string_view sceneName;
  if (auto colon = path.find(':'); colon != std::string_view::npos) {
    sceneName = path.substr(0, colon);
    path = path.substr(colon + 1);
  }
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string_view rootName = path.substr(0, path.find('/'));
  std::string_view rest = rootName.size() < path.size() ? path.substr(rootName.size() + 1) : "";
  std::vector<Scene*> scenes = SceneManager::LoadedScenes();
  // Kept objects come last, so an object in a loaded scene wins over a kept one with the same
  // path.
  scenes.push_back(SceneManager::KeptObjectsScene());
  for (Scene* scene : scenes) {
    if (!sceneName.empty() && scene->name() != sceneName) continue;
    for (GameObject* root : scene->GetRootGameObjects()) {
      if (root->name() != rootName || root->destroyRequested()) continue;
      GameObject* found = rest.empty() ? root : root->Find(rest);
      // Roots may share a name, so a miss under one goes on to the next.
      if (found) return found;
    }
  }
  return nullptr;
}

bool HeadlessHost::Tap(std::string_view path) {
  return EventSystem::Tap(Find(path));
}

// Wait until dragging() is false before starting another: the new press goes straight to Input,
// ahead of moves still in the queue.
bool HeadlessHost::Drag(std::string_view path, Vector2 delta, double seconds) {
  const std::optional<Vector2> from = EventSystem::DragPoint(Find(path));
  if (!from) return false;
  auto event = [](PointerEvent::Type type, Vector2 at) {
    PointerEvent e;
    e.type = type;
    e.position = at;
    return e;
  };
  Input::QueuePointer(event(PointerEvent::Type::Down, *from));
  // The default 0.25 s gives 16 moves. At least one is made, so a duration of zero still moves and
  // the division below has no zero in it.
  const int moves = std::max(1, static_cast<int>(std::lround(seconds / kHeadlessStep)));
  for (int i = 1; i <= moves; ++i)
    Pending().push_back(event(PointerEvent::Type::Move,
                              *from + delta * (static_cast<float>(i) / static_cast<float>(moves))));
  // The lift repeats the last move's position and takes a frame of its own.
  Pending().push_back(event(PointerEvent::Type::Up, *from + delta));
  return true;
}

bool HeadlessHost::dragging() {
  return !Pending().empty();
}

// Press and release are queued together, so a single call makes one whole key stroke.
void HeadlessHost::PressBack() {
  Input::QueueKey(KeyCode::Escape, true);
  Input::QueueKey(KeyCode::Escape, false);
}

}  // namespace engine
