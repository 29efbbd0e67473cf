#pragma once
// One coin reward per day, in a cycle of as many days as there are rewards. The next day's
// reward is due 24 hours after the last claim; 48 hours or more without a claim start the cycle
// again at day 1. The time is the cloud clock's (the device's only when the cloud clock is
// off); the last day and the claim time are the backend user data "lastReward" and
// "lastRewardTime", so the state follows the account.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/services/cloud_clock_builder.h"

namespace varnel {

struct Reward {
  std::string unit;
  int reward = 0;
};

// The game's reward list, day 1 first.
std::vector<Reward> DefaultRewards();

inline constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

struct DailyRewardState {
  int availableReward = 0;  // the day that can be claimed now; 0 = none
  int lastReward = 0;       // the last day claimed (0 once a new cycle starts)
};

// The claim rule. A claim time in the future makes nothing claimable; a stored day at or past
// the end of the list (a list that shrank) starts a new cycle, as does a gap of 48 hours or
// more with resetPrize. Without resetPrize a longer gap offers the next day.
DailyRewardState CheckDailyReward(int lastReward, std::int64_t lastRewardTime, std::int64_t now,
                                  int rewardCount, bool resetPrize);
// "HH:MM:SS" of a span's hours, minutes and seconds components (days are not shown); a
// negative span shows as zero.
std::string GetFormattedTime(std::int64_t spanMs);

class DailyRewards : public engine::Component {
 public:
  static constexpr const char* DEBUG_TIME = "DebugTime";

  // Settings (the scene's).
  int instanceId = 0;
  std::vector<CloudClock> cloudClockList = DefaultCloudClocks();
  bool useCloudClock = true;
  int maxRetries = 3;
  std::vector<Reward> rewards = DefaultRewards();
  bool keepOpen = true;
  bool resetPrize = true;

  // State.
  std::string errorMessage;
  bool isErrorConnect = false;
  bool isInitialized = false;
  std::int64_t now = 0;
  std::int64_t debugTime = 0;  // added to now (a testing aid, whole hours from the preferences)
  std::int64_t lastRewardTime;
  int availableReward = 0;
  int lastReward = 0;

  // error, errorMessage
  engine::Event<bool, std::string> onInitialize;
  engine::Event<int> onClaimPrize;

  DailyRewards();
  // Reads the clock (the web time once per process) and then checks the rewards.
  void Init();
  void CheckRewards();
  void ClaimPrize();
  // The time left until the next reward.
  std::int64_t GetTimeDifference() const;
  // Day N's reward; an empty one outside the list.
  Reward GetReward(int day) const;
  void TickTime();
  void RefreshTime();

  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Initialized();
  std::int64_t DeviceNow() const;

  engine::Event<>::Token settledToken_ = 0;
  bool waiting_ = false;
};

}  // namespace varnel
