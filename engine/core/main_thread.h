#pragma once
// Hands work from other threads (network, files) to the main thread. Post is thread-safe; the
// frame loop drains the queue once per frame, before Update.
#include <chrono>
#include <functional>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> action);
  // Runs every action posted before the call; actions posted while draining wait for the next.
  static void Drain();
  static void Clear();
  // Blocks until an action is waiting or `timeout` passes; true when one is waiting. For
  // tests and tools that run no frame loop and wait for a network answer.
  static bool WaitForPost(std::chrono::milliseconds timeout);
  static bool IsMainThread();
  // Called once by the host on the thread that runs the frame loop.
  static void BindToCurrentThread();
};

}  // namespace engine
