#pragma once
// Runs what other threads hand to the main thread until `done` holds, waking on each hand-over
// rather than polling; false after 10 s of real time (a generous bound, never a pace).
#include <chrono>

#include "engine/core/main_thread.h"

namespace varnel::testing {

template <typename F>
bool PumpUntil(F done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    engine::MainThread::Drain();
    if (done()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    engine::MainThread::WaitForPost(left);
  }
}

}  // namespace varnel::testing
