#pragma once
// varnel-server as a library: the services of one process (route table, data directory, the
// scaled clock, periodic work) and the app that serves them on one port.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/http/router.h"

namespace server {

// Settings of the game backend module.
struct BackendOptions {
  std::filesystem::path titleDataFile;   // empty: a title is created at its first login
  bool maintenance = false;              // every backend call answers "service unavailable"
  int loginsPerMinute = 30;              // per remote address; 0: no limit
  double statisticIntervalSeconds = 60;  // per player and statistic, in server time; 0: no limit
  std::string clockStart;                // ISO 8601 instant the backend clock starts at; empty: now
  int leaderboardMaxStart = 1000;        // deepest startPosition of a leaderboard read
};

// I/O threads when none are asked for: one for each core this process may run on, at most
// four, which leaves the other cores to the backend's workers and the store.
int DefaultIoThreads();

struct ServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: a free port
  std::filesystem::path dataDir;
  double timeScale = 1.0;  // server time runs this many times faster than real time
  int threads = DefaultIoThreads();  // I/O threads: they move bytes and run the room core
  // Threads for the backend's handlers (each with a read connection to the store), so that a
  // call waiting for the disk never holds up an I/O thread and the room traffic behind it.
  int workers = 4;
  double roomRateLimit = 200;  // frames per second a room client may send, sustained
  int roomsPerMinute = 30;     // rooms one room connection may create per minute
  // Rooms alive that were created from one remote address: far above what the devices of one
  // household or a four-player test on loopback need, far below what fills the memory.
  std::size_t roomsPerAddress = 256;
  BackendOptions backend;
};

// What a service module receives to install itself: routes, WebSocket endpoints, periodic work.
class Services {
 public:
  explicit Services(ServerOptions options);

  http::Router& router() { return router_; }
  const ServerOptions& options() const { return options_; }

  // Server time in seconds since start, scaled by the time scale. Thread-safe.
  double Now() const;

  // fn(now) runs on the ticker thread about every 20 ms of real time while the server runs.
  void AddTicker(std::function<void(double now)> fn);
  // Runs at shutdown, after the listener stopped, in reverse order of registration.
  void AddStopHook(std::function<void()> fn);
  // Runs `job` on the workers of the running server (the backend's threads), so that work
  // that may wait on the store keeps off the I/O threads; without a running server, at once.
  // Thread-safe while the server runs; a job posted as it stops may never run.
  void RunOnWorkers(std::function<void()> job);

 private:
  friend class ServerApp;
  ServerOptions options_;
  http::Router router_;
  std::chrono::steady_clock::time_point start_;
  std::vector<std::function<void(double)>> tickers_;
  std::vector<std::function<void()>> stopHooks_;
  // Set by the app around its run: before the I/O threads start, cleared after they stopped.
  std::function<void(std::function<void()>)> workers_;
};

// Installs every service module of varnel-server (rooms, backend, ...) into `services`.
// Each module adds one line here, so main() and the tests build the same server.
void InstallModules(Services& services);

class ServerApp {
 public:
  explicit ServerApp(ServerOptions options);
  ~ServerApp();

  Services& services() { return services_; }

  // Listens and starts the ticker. The bound port, or empty with `error` set.
  std::optional<std::uint16_t> Start(std::string* error);
  void Stop();

 private:
  Services services_;
  struct Running;
  std::unique_ptr<Running> running_;
};

}  // namespace server
