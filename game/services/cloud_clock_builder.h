#pragma once
// The cloud clock: the current time read once per process from a web time service and then
// advanced by the device's steady clock, which keeps counting while the app is suspended. All
// instants are milliseconds since the Unix epoch, UTC.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace varnel {

struct CloudClock {
  std::string name;
  std::string url;
};

// The game server's clock, the one entry the app uses.
std::vector<CloudClock> DefaultCloudClocks();

class CloudClockBuilder {
 public:
  enum class State {
    NotInitialized = 0,
    Initializing = 1,
    Initialized = 2,
    FailedToInitialize = 3
  };
  // An attempt with no answer by then counts as failed, so one hanging request cannot hold the
  // clock in Initializing for the rest of the run.
  static constexpr double kAttemptTimeout = 10;

  static State currentState;
  static std::int64_t cloudClockDate;  // the web time when it was read
  static std::string errorMessage;
  static int connectionRetries;
  // Raised once the state leaves Initializing.
  static engine::Event<> onSettled;

  // Tries each entry in order, up to maxRetries attempts each, until one answers with a time.
  static void InitializeCloudClock(const std::vector<CloudClock>& cloudClockList, int maxRetries);
  // The web time now: the time read plus the steady time since.
  static std::int64_t Now();
  static void ResetForTests();

 private:
  static void Attempt();
  static void OnAnswer(std::uint64_t attempt, bool ok, const std::string& text);
};

}  // namespace varnel
