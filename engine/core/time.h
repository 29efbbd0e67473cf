#pragma once
// The game clock. The host advances it once per frame: a fixed 1/64 s headless, real time
// (clamped) in a window. Scaled time stops while the time scale is 0; unscaled time does not.
// Neither moves while the app is in the background (no frames run then); the app's clock does:
// it is the unscaled time plus every stretch spent in the background, on the same footing
// (fixed steps headless, real time in a window), so a wait measured across a pause is the
// game's own, also under a time scale.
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
  static double appTime();               // unscaled seconds including the time in the background

  // Host side.
  static void Advance(double unscaledDelta);  // starts a new frame
  // Time passes in the background: only the app's clock moves, no frame starts.
  static void AdvanceInBackground(double seconds);
  static void Reset();
};

}  // namespace engine
