/*
 * Sends backend calls as HTTP POSTs from one worker thread. Transport only queues a job under the
 * mutex and wakes the worker; Run takes the queued jobs, gives each its own easy handle on the
 * shared multi handle, and posts every finished answer to the main thread. The mutex guards just
 * the queue and the stop flag: once taken from the queue, a job belongs to the worker alone.
 */
#include "platform/backend/http_backend_client.h"

#include <curl/curl.h>

#include <map>
#include <mutex>
#include <utility>

#include "engine/app/headless_host.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"

namespace platform {

struct HttpBackendClient::Job {
  std::string url;
  std::string body;
  std::string ticket;
  RawCallback done;
  std::string response;
  curl_slist* headers = nullptr;
  CURL* easy = nullptr;
};

namespace {

// May run several times per answer, each time with a piece that is not null-terminated, hence the
// explicit length. Returning anything but the full size would make libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpBackendClient::HttpBackendClient(HttpBackendOptions options) : options_(std::move(options)) {
  GlobalInit();
  multi_ = curl_multi_init();
  // Started after multi_ is set, since Run reads it straight away.
  worker_ = std::thread([this] { Run(); });
  // Answers come in real time, so a headless run paces its clock while this client exists.
  engine::RealtimePacing::Acquire();
}

HttpBackendClient::~HttpBackendClient() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  // Run uses the multi handle until it returns, so the join has to come before the cleanup.
  worker_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  engine::RealtimePacing::Release();
}

void HttpBackendClient::Transport(const std::string& call, std::string body,
                                  const std::string& ticket, RawCallback done) {
  auto job = std::make_unique<Job>();
  job->url = options_.baseUrl + "/v1/" + call;
  job->body = std::move(body);
  job->ticket = ticket;
  job->done = std::move(done);
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(job));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpBackendClient::Run() {
  auto* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::unique_ptr<Job>> running;
  // 15 s becomes 15000 ms. A value that truncates to 0 would mean no timeout at all to libcurl.
  const long timeoutMs = static_cast<long>(options_.timeoutSeconds * 1000.0);
  for (;;) {
    std::deque<std::unique_ptr<Job>> fresh;
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      // Swapping empties the queue in one step, so the lock is not held while the transfers are
      // set up.
      fresh.swap(queued_);
    }
    for (auto& job : fresh) {
      CURL* easy = curl_easy_init();
      job->easy = easy;
      job->headers = curl_slist_append(job->headers, "Content-Type: application/json");
      if (!job->ticket.empty())
        job->headers =
            curl_slist_append(job->headers, ("X-Session-Ticket: " + job->ticket).c_str());
      curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // libcurl keeps this pointer without copying the body, and likewise the header list and the
      // response pointer. The job must therefore stay at one address until its handle is cleaned
      // up; moving the unique_ptr into `running` does not move the job.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job->body.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(job->body.size()));
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job->response);
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(easy, CURLOPT_TCP_NODELAY,
                       1L);  // libcurl's default; stated, as for the rooms
      // Only our own server is spoken to: no redirects to elsewhere.
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_multi_add_handle(multi, easy);
      running.emplace(easy, std::move(job));
    }
    int active = 0;
    curl_multi_perform(multi, &active);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = running.find(msg->easy_handle);
      if (it == running.end()) continue;
      std::unique_ptr<Job> job = std::move(it->second);
      running.erase(it);
      RawAnswer answer;
      long status = 0;
      // CURLE_OK means an HTTP answer arrived, even a 404 or 503. On a timeout or refused
      // connection the answer stays undelivered with status 0.
      if (msg->data.result == CURLE_OK) {
        curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
        answer.delivered = true;
        answer.httpStatus = static_cast<int>(status);
        answer.body = std::move(job->response);
      } else {
        VLOG_WARN("backend: " << job->url << ": " << curl_easy_strerror(msg->data.result));
      }
      // `msg` is no longer valid after this call, so its result is read above.
      curl_multi_remove_handle(multi, job->easy);
      curl_easy_cleanup(job->easy);
      curl_slist_free_all(job->headers);
      engine::MainThread::Post(
          [done = std::move(job->done), answer = std::move(answer)] { done(answer); });
    }
    // Waits at most 100 ms for socket activity. A wakeup ends the wait early, even one sent just
    // before it began, so a newly queued job is picked up promptly.
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  // Unfinished transfers are released without running their callbacks. Jobs still in the queue
  // have no curl handles yet.
  for (auto& [easy, job] : running) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(job->headers);
  }
}

}  // namespace platform
