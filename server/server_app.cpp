/*
 * Runs one server process: Start brings up the HTTP listener and then a ticker thread that calls
 * the registered tickers with scaled server time; Stop joins the ticker, stops the listener and
 * then runs the stop hooks. The ticker thread and Stop read the ticker and hook lists without a
 * lock, so modules register before Start.
 */
#include "server/server_app.h"

#include <sched.h>

#include <algorithm>

#include "server/http/listener.h"

namespace server {

int DefaultIoThreads() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  int n = sched_getaffinity(0, sizeof cores, &cores) == 0
              ? CPU_COUNT(&cores)
              : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may answer 0 when it cannot tell, which the clamp turns into 1. Two
  // usable cores give 2 threads, sixteen give 4.
  return std::clamp(n, 1, 4);
}

Services::Services(ServerOptions options)
    : options_(std::move(options)), start_(std::chrono::steady_clock::now()) {}

double Services::Now() const {
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  return elapsed.count() * options_.timeScale;
}

void Services::AddTicker(std::function<void(double)> fn) {
  tickers_.push_back(std::move(fn));
}

void Services::AddStopHook(std::function<void()> fn) {
  stopHooks_.push_back(std::move(fn));
}

void Services::RunOnWorkers(std::function<void()> job) {
  if (workers_)
    workers_(std::move(job));
  else
    job();
}

struct ServerApp::Running {
  std::unique_ptr<http::Listener> listener;
  std::thread ticker;
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
};

ServerApp::ServerApp(ServerOptions options) : services_(std::move(options)) {}

ServerApp::~ServerApp() {
  Stop();
}

std::optional<std::uint16_t> ServerApp::Start(std::string* error) {
  if (running_) return std::nullopt;
  auto running = std::make_unique<Running>();
  http::ListenerOptions lo;
  lo.address = services_.options_.address;
  lo.port = services_.options_.port;
  lo.threads = services_.options_.threads;
  lo.workers = services_.options_.workers;
  running->listener = std::make_unique<http::Listener>(services_.router_, lo);
  http::Listener* listener = running->listener.get();
  // The captured raw pointer stays valid because workers_ is cleared before the listener is
  // destroyed, on a failed start as in Stop.
  services_.workers_ = [listener](std::function<void()> job) {
    listener->RunOnWorkers(std::move(job));
  };
  auto port = running->listener->Start(error);
  if (!port) {
    services_.workers_ = nullptr;
    return std::nullopt;
  }
  Running* r = running.get();
  running->ticker = std::thread([this, r] {
    std::unique_lock<std::mutex> lock(r->mutex);
    while (!r->stop) {
      // Tickers run without the lock, so Stop can set the flag during a slow one; wait_for checks
      // it again before sleeping.
      lock.unlock();
      double now = services_.Now();
      for (auto& fn : services_.tickers_) fn(now);
      lock.lock();
      r->wake.wait_for(lock, std::chrono::milliseconds(20), [r] { return r->stop; });
    }
  });
  running_ = std::move(running);
  return port;
}

void ServerApp::Stop() {
  if (!running_) return;
  {
    std::lock_guard<std::mutex> lock(running_->mutex);
    running_->stop = true;
  }
  running_->wake.notify_all();
  // Joined first, so that no ticker runs beside the stopping listener or the hooks.
  running_->ticker.join();
  running_->listener->Stop();
  services_.workers_ = nullptr;
  for (auto it = services_.stopHooks_.rbegin(); it != services_.stopHooks_.rend(); ++it) (*it)();
  running_.reset();
}

}  // namespace server
