#pragma once
// The game clock. The host advances it once per frame: a fixed 1/64 s headless, real time
// (clamped) in a window. Scaled time stops while the time scale is 0; unscaled time does not.
#include <cstdint>

namespace engine {

class Time {
 public:
  static double time();       // scaled seconds since the app started
  static double deltaTime();  // scaled seconds of this frame
  static double unscaledTime();
  static double unscaledDeltaTime();
  static double timeScale();
  static void SetTimeScale(double scale);
  static std::int64_t frameCount();      // number of the current frame: 1 in the first, 0 before it
  static double realtimeSinceStartup();  // wall-clock seconds since the clock was reset

  // Host side.
  static void Advance(double unscaledDelta);  // starts a new frame
  static void Reset();
};

}  // namespace engine
