#pragma once
// varnel-server's one port: HTTP requests go through the Router, upgrade requests at a
// registered path become WebSocket sessions of that endpoint.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/http/router.h"

namespace server::http {

struct ListenerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: the system picks a free one
  int threads = 1;         // I/O threads: they only move bytes
  int workers = 4;         // threads for the handlers that may block (backend calls on the store)
  std::size_t maxFrameBytes = 64 * 1024;         // a bigger WebSocket frame closes that session
  std::size_t maxBodyBytes = 1024 * 1024;        // a bigger HTTP body gets 413
  std::size_t maxQueuedBytes = 8 * 1024 * 1024;  // a peer that reads slower is dropped
  // Called on an I/O thread each time accepting pauses for want of descriptors.
  std::function<void()> onAcceptBackOff;
};

class Listener {
 public:
  Listener(const Router& router, ListenerOptions options);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Binds and starts the I/O threads. The bound port, or empty with `error` set.
  std::optional<std::uint16_t> Start(std::string* error);
  // Stops accepting, closes every session and joins the I/O threads. Idempotent.
  void Stop();

  // Runs `job` on the workers, the threads of the handlers that may block. Thread-safe; jobs
  // posted once Stop() began may never run.
  void RunOnWorkers(std::function<void()> job);

  // Accepts that failed for want of descriptors, each followed by a pause before the next try.
  std::uint64_t AcceptBackOffs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server::http
