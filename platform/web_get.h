#pragma once
// A GET of an http or https address with libcurl on a worker thread: the answer is handed to
// the main thread. A cap on the body's size and a time limit keep an outside address from
// stalling or flooding the app; while a request is in flight the headless clock keeps pace
// with real time, as it does for every real socket.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct WebGetAnswer {
  bool ok = false;    // a 200 answer within the limits
  long status = 0;    // the HTTP status, 0 without an answer
  std::string body;   // the answer when ok
  std::string error;  // why not, otherwise
};

struct WebGetLimits {
  double timeoutSeconds = 30;
  std::size_t maxBytes = 0;  // 0: no cap
};

// The request stays alive on its thread; `done` runs on the main thread unless `alive` reads
// false by then. Anything but an http or https address fails at once (still on the main
// thread, on the next frame).
void WebGet(const std::string& url, const WebGetLimits& limits, std::shared_ptr<const bool> alive,
            std::function<void(const WebGetAnswer&)> done);

}  // namespace platform
