#pragma once
// Runs the app with no window and no audio device on a virtual clock: fixed steps of 1/64 s
// (exact in binary, so runs repeat), as fast as the CPU allows, except while a real socket is
// in use (see RealtimePacing), when game time is held to real time times the time scale.
// Tests drive it with RunFor / RunUntil and inject taps, drags and the back key by object path.
#include <functional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

inline constexpr double kHeadlessStep = 1.0 / 64.0;

// Counts the users of real sockets; while any is active the headless clock is paced.
class RealtimePacing {
 public:
  static void Acquire();
  static void Release();
  static bool Active();
  static void SetTimeScale(double k);  // game seconds per real second while paced
  static double TimeScale();
};

class HeadlessHost {
 public:
  // Starts from a clean engine (every scene and object destroyed, clock at 0).
  HeadlessHost();
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Builds the first scene at once (before the first frame, at game time 0).
  void Boot(std::string_view sceneName);

  void Step();
  void RunFor(double seconds);
  // Steps until pred holds (tested after each frame); false if timeout seconds of game time
  // pass first.
  bool RunUntil(const std::function<bool()>& pred, double timeout);
  // Runs until the app quits or `seconds` of game time have passed.
  void RunUntilQuit(double seconds);

  // Finds an object by path: "Root/Child/Leaf", searched through every loaded scene and the
  // kept objects; "Scene:Root/Child" names the scene.
  static GameObject* Find(std::string_view path);

  // A finger's tap at the object's place on the screen, handled by the next frame's input
  // phase through the hit test. False, and nothing sent, when the path names no active object
  // or no point of it takes a tap (covered by a modal or another element, off the window).
  bool Tap(std::string_view path);
  // A finger pressed on the object, moved by delta window pixels at an even speed over
  // `seconds` (one move a frame) and lifted there, through the event system: the press goes
  // through the hit test and the drag to the handler beneath it (a list's scroll view under its
  // rows), so a list scrolls, and flings on at the finger's speed, as under a finger. False,
  // and nothing sent, when no point of the object reaches a drag handler.
  bool Drag(std::string_view path, Vector2 delta, double seconds = 0.25);
  // A drag is still on its way.
  static bool dragging();
  void PressBack();

 private:
  std::uint64_t inputHook_ = 0;
};

}  // namespace engine
