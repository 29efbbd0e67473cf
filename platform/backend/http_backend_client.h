#pragma once
// The backend client over HTTP: libcurl on one worker thread (several requests in flight at
// once through a multi handle), a timeout per request, answers handed to the main thread.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backend/backend_client.h"

namespace platform {

struct HttpBackendOptions {
  std::string baseUrl = "http://127.0.0.1:8080";  // the server, without a trailing slash
  double timeoutSeconds = 15;
};

class HttpBackendClient final : public BackendClient {
 public:
  explicit HttpBackendClient(HttpBackendOptions options);
  // Stops the worker; answers still in flight are dropped, never delivered.
  ~HttpBackendClient() override;

 protected:
  void Transport(const std::string& call, std::string body, const std::string& ticket,
                 RawCallback done) override;

 private:
  struct Job;
  void Run();

  HttpBackendOptions options_;
  std::mutex mutex_;
  std::deque<std::unique_ptr<Job>> queued_;
  bool stop_ = false;
  void* multi_ = nullptr;  // CURLM*, owned by the worker after construction
  std::thread worker_;
};

}  // namespace platform
