/*
 * Fetches a web address on a detached thread of its own and brings the outcome back through the
 * main thread's queue. Collect gathers the body on that thread, and the worker turns curl's result
 * into an answer. The pacing taken at the start is given back when the answer is handled on the
 * main thread.
 */
#include "platform/web_get.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>

#include "engine/app/headless_host.h"
#include "engine/core/main_thread.h"
#include "platform/native_bridge.h"

namespace platform {

namespace {

struct Sink {
  std::string body;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  auto* sink = static_cast<Sink*>(out);
  const std::size_t n = size * count;
  // With a cap of 100 and 90 bytes held, a chunk of 10 still fits and one of 11 ends the transfer.
  if (sink->maxBytes && sink->body.size() + n > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;  // stops the transfer
  }
  sink->body.append(data, n);
  return n;
}

}  // namespace

void WebGet(const std::string& url, const WebGetLimits& limits, std::shared_ptr<const bool> alive,
            std::function<void(const WebGetAnswer&)> done) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  engine::RealtimePacing::Acquire();
  // The release comes before the alive check, so a dropped answer still balances the Acquire
  // above. A null alive means the answer is always wanted.
  auto finish = [alive, done = std::move(done)](const WebGetAnswer& answer) {
    engine::RealtimePacing::Release();
    if (!alive || *alive) done(answer);
  };
  if (!IsWebLink(url)) {
    engine::MainThread::Post([finish] { finish({false, 0, "", "not an http or https address"}); });
    return;
  }
  std::thread([url, limits, finish = std::move(finish)] {
    WebGetAnswer answer;
    Sink sink;
    sink.maxBytes = limits.maxBytes;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A redirect is not followed: a 301 ends below as the error "HTTP 301".
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    const CURLcode result = curl_easy_perform(easy);
    if (result == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(easy);
    // Tested first, because stopping in Collect also makes curl report a write error, which would
    // hide the real reason.
    if (sink.tooLarge) {
      answer.error = "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
    } else if (result != CURLE_OK) {
      answer.error = curl_easy_strerror(result);
    } else if (answer.status != 200) {
      answer.error = "HTTP " + std::to_string(answer.status);
    } else {
      answer.ok = true;
      answer.body = std::move(sink.body);
    }
    engine::MainThread::Post([finish, answer = std::move(answer)] { finish(answer); });
  }).detach();
}

}  // namespace platform
