/*
 * Collects closures from any thread under one mutex and runs them on the thread that calls Drain.
 * The queue, its mutex and the condition variable are function-local statics, built on first use.
 */
#include "engine/core/main_thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {
std::mutex& QueueMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}
std::condition_variable& Posted() {
  static std::condition_variable c;
  return c;
}
std::thread::id& MainId() {
  // Until BindToCurrentThread runs, the first thread to reach this line counts as main.
  static std::thread::id id = std::this_thread::get_id();
  return id;
}
}  // namespace

void MainThread::Post(std::function<void()> action) {
  if (!action) return;
  {
    std::lock_guard<std::mutex> lock(QueueMutex());
    Queue().push_back(std::move(action));
  }
  Posted().notify_all();
}

bool MainThread::WaitForPost(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(QueueMutex());
  return Posted().wait_for(lock, timeout, [] { return !Queue().empty(); });
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(QueueMutex());
    // Taking the whole queue and then releasing the lock lets an action call Post without
    // deadlocking on the mutex.
    batch.swap(Queue());
  }
  for (auto& action : batch) action();
}

void MainThread::Clear() {
  std::lock_guard<std::mutex> lock(QueueMutex());
  Queue().clear();
}

bool MainThread::IsMainThread() {
  return std::this_thread::get_id() == MainId();
}

void MainThread::BindToCurrentThread() {
  MainId() = std::this_thread::get_id();
}

}  // namespace engine
