#pragma once
// One frame of the app, in a fixed order that is the same in a window, headless and in tests:
//   input events -> actions posted from other threads -> Start/Update -> routines -> named
//   calls -> global delayed calls and tweens -> LateUpdate -> deferred destroys -> scene
//   loads -> draw.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/event.h"

namespace engine {

// Reset hooks run inside Frame::Reset, so engine parts with their own state (tweens, the
// renderer's caches) start clean with the rest.
enum class FramePhase { Input, Tweens, Draw, Reset };

class Frame {
 public:
  static std::uint64_t AddHook(FramePhase phase, std::function<void()> hook);
  static void RemoveHook(std::uint64_t id);

  // Runs one frame after advancing the clock by unscaledDelta seconds.
  static void Step(double unscaledDelta);

  // Destroys every scene and object and clears the clock, the scheduler and the queues.
  // Hooks stay registered.
  static void Reset();
};

class Application {
 public:
  // Going to the background (true) and back (false): OnApplicationPause on every component.
  static void SetPaused(bool paused);
  static bool isPaused();
  // Goes to the background now and back after `seconds` of the app's clock (Time::appTime);
  // the host brings it back. A pause that is on already only gets its new return time.
  static void PauseFor(double seconds);
  // When a timed pause ends, on the app's clock; none for an open-ended one (a minimised window).
  static std::optional<double> pauseEndsAt();
  // OnApplicationQuit on every component, then the host stops after this frame.
  static void Quit();
  static bool quitRequested();
  static Event<bool>& pauseChanged();
  // Frames per second the window's loop aims at (0: as fast as the display's vsync allows).
  static void SetTargetFrameRate(int framesPerSecond);
  static int targetFrameRate();
  // Draw only every n-th frame (1: every frame); the game logic keeps its rate. A hot device
  // thins its drawing this way.
  static void SetRenderFrameInterval(int interval);
  static int renderFrameInterval();
  static void ResetState();
};

}  // namespace engine
