/*
 * Fetches the time from a list of web services and then carries it forward with the steady clock.
 * InitializeCloudClock starts a chain in which Attempt sends a request and OnAnswer either settles
 * the clock, tries the same entry again or moves to the next. The state is shared and static, so
 * one initialization runs at a time, and onSettled is raised when the chain ends in success or
 * failure.
 */
#include "game/services/cloud_clock_builder.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "platform/server_address.h"
#include "platform/web_time.h"

namespace varnel {

namespace {

std::vector<CloudClock> list;
std::size_t entry = 0;
int retriesAllowed = 3;
// The id of the attempt being waited for; an answer or timeout carrying another id is ignored.
std::uint64_t currentAttempt = 0;
std::uint64_t timeoutCall = 0;
double steadyAtFetch = 0;

}  // namespace

CloudClockBuilder::State CloudClockBuilder::currentState = State::NotInitialized;
std::int64_t CloudClockBuilder::cloudClockDate = 0;
std::string CloudClockBuilder::errorMessage;
int CloudClockBuilder::connectionRetries = 0;
engine::Event<> CloudClockBuilder::onSettled;

std::vector<CloudClock> DefaultCloudClocks() {
  return {CloudClock{"varnel", platform::ServerAddress::BaseUrl() + "/v1/time"}};
}

void CloudClockBuilder::InitializeCloudClock(const std::vector<CloudClock>& cloudClockList,
                                             int maxRetries) {
  // A second call during a run is ignored, so it cannot replace the list under a pending request.
  if (currentState == State::Initializing) return;
  currentState = State::Initializing;
  list = cloudClockList;
  entry = 0;
  // At least one attempt is made per entry, even when maxRetries is zero or negative.
  retriesAllowed = maxRetries < 1 ? 1 : maxRetries;
  connectionRetries = 0;
  if (list.empty()) {
    errorMessage = "no time service";
    currentState = State::FailedToInitialize;
    onSettled.Raise();
    return;
  }
  Attempt();
}

void CloudClockBuilder::Attempt() {
  const std::uint64_t attempt = ++currentAttempt;
  // Scheduled before the request, so timeoutCall is already valid for OnAnswer to cancel. It runs
  // on unscaled time, so the game's time scale does not stretch or freeze the limit.
  timeoutCall = engine::DelayedCall(
      kAttemptTimeout, [attempt] { OnAnswer(attempt, false, "timed out"); }, /*unscaled=*/true);
  platform::WebTimeClient::Shared().Get(
      list[entry].url, [attempt](const platform::WebTimeAnswer& answer) {
        OnAnswer(attempt, answer.ok, answer.ok ? answer.body : answer.error);
      });
}

void CloudClockBuilder::OnAnswer(std::uint64_t attempt, bool ok, const std::string& text) {
  if (attempt != currentAttempt || currentState != State::Initializing) return;  // a late answer
  engine::Scheduler::KillDelayedCall(timeoutCall);
  ++currentAttempt;  // whatever else this attempt still sends is late
  if (ok) {
    if (auto time = platform::ParseWebTimeAnswer(text)) {
      cloudClockDate = *time;
      // Taken together with cloudClockDate, because Now measures elapsed time from this reading.
      steadyAtFetch = platform::SteadyClock::Seconds();
      currentState = State::Initialized;
      onSettled.Raise();
      return;
    }
    ok = false;
    VLOG_WARN("web time: the answer of " << list[entry].url << " holds no date and time");
  }
  ++connectionRetries;
  errorMessage = ok ? std::string() : (text.empty() ? std::string("no answer") : text);
  // With maxRetries 3, failures 1 and 2 try the same entry again and failure 3 falls through to
  // the next entry.
  if (connectionRetries < retriesAllowed) {
    Attempt();
    return;
  }
  VLOG_WARN("web time: " << list[entry].url << " failed " << connectionRetries << " times");
  if (++entry < list.size()) {
    // Each entry gets the full number of attempts. After the last entry the count is left as it
    // was.
    connectionRetries = 0;
    Attempt();
    return;
  }
  currentState = State::FailedToInitialize;
  onSettled.Raise();
}

std::int64_t CloudClockBuilder::Now() {
  // Meaningful only once the state is Initialized. Steady seconds become milliseconds, so 2.5 s
  // after the fetch adds 2500 to the date.
  const double elapsed = platform::SteadyClock::Seconds() - steadyAtFetch;
  return cloudClockDate + static_cast<std::int64_t>(std::llround(elapsed * 1000.0));
}

void CloudClockBuilder::ResetForTests() {
  if (timeoutCall) engine::Scheduler::KillDelayedCall(timeoutCall);
  // Makes any answer still on its way from before the reset stale.
  ++currentAttempt;
  currentState = State::NotInitialized;
  cloudClockDate = 0;
  errorMessage.clear();
  connectionRetries = 0;
  onSettled.Clear();
  list.clear();
  entry = 0;
  steadyAtFetch = 0;
}

}  // namespace varnel
