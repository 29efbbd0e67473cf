/*
 * Keeps all game clocks in one static record that Advance moves together once per frame, while the
 * getters only read it. Real time since startup is measured from the steady clock instead.
 */
#include "engine/core/time.h"

#include <chrono>

namespace engine {

namespace {
struct Clock {
  double time = 0;
  double delta = 0;
  double unscaled = 0;
  double unscaledDelta = 0;
  double app = 0;
  double scale = 1;
  std::int64_t frames = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
Clock& C() {
  static Clock c;
  return c;
}
}  // namespace

double Time::time() {
  return C().time;
}
double Time::deltaTime() {
  return C().delta;
}
double Time::unscaledTime() {
  return C().unscaled;
}
double Time::unscaledDeltaTime() {
  return C().unscaledDelta;
}
double Time::timeScale() {
  return C().scale;
}
// Negative scales become 0, so scaled time never runs backwards. The new scale counts from the
// next Advance; the current delta stays.
void Time::SetTimeScale(double scale) {
  C().scale = scale < 0 ? 0 : scale;
}
std::int64_t Time::frameCount() {
  return C().frames;
}

double Time::realtimeSinceStartup() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - C().start).count();
}

double Time::appTime() {
  return C().app;
}

void Time::AdvanceInBackground(double seconds) {
  if (seconds > 0) C().app += seconds;
}

// At scale 0.5, a step of 0.015625 s adds 0.0078125 to scaled time and the full step to the other
// two.
void Time::Advance(double unscaledDelta) {
  Clock& c = C();
  c.app += unscaledDelta;
  c.frames += 1;
  c.unscaledDelta = unscaledDelta;
  c.unscaled += unscaledDelta;
  c.delta = unscaledDelta * c.scale;
  c.time += c.delta;
}

void Time::Reset() {
  C() = Clock{};
}

}  // namespace engine
