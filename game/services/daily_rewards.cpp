/*
 * Works out which day's coin reward can be claimed and records the claim. Init takes the time from
 * the device or from the shared cloud clock and ends in Initialized, which loads the debug offset,
 * runs CheckRewards and raises onInitialize. CheckRewards copies the backend's last day and time
 * into the members and passes them to the pure rule CheckDailyReward. Update only moves now
 * forward; availableReward changes when CheckRewards runs, which here is at initialization, on a
 * claim and on pause or resume.
 */
#include "game/services/daily_rewards.h"

#include <chrono>
#include <cstdio>

#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/services/playfab_manager.h"
#include "platform/date_time_text.h"

namespace varnel {

std::vector<Reward> DefaultRewards() {
  return {{"", 100}, {"", 150}, {"", 200}, {"", 300}, {"", 400}, {"", 500}, {"", 1000}};
}

DailyRewardState CheckDailyReward(int lastReward, std::int64_t lastRewardTime, std::int64_t now,
                                  int rewardCount, bool resetPrize) {
  if (lastRewardTime <= platform::kMinDateTimeMs) return {1, lastReward};  // never claimed
  const std::int64_t span = now - lastRewardTime;
  if (span < 0) return {0, lastReward};
  // Whole days, rounded down: 23:59:59 gives 0, 24 h gives 1, 47:59:59 still gives 1 and 48 h
  // gives 2. With day 3 of 7 stored and 30 h gone, the result is {4, 3}.
  const std::int64_t days = span / kDayMs;
  if (days == 0) return {0, lastReward};
  if (days >= 2 && resetPrize) return {1, 0};
  if (lastReward >= rewardCount || lastReward < 0) return {1, 0};  // a new cycle
  return {lastReward + 1, lastReward};
}

std::string GetFormattedTime(std::int64_t spanMs) {
  if (spanMs < 0) spanMs = 0;
  const std::int64_t seconds = spanMs / 1000;
  char text[16];
  // Hours wrap at 24, so a span of 25 h prints 01:00:00; the eight characters and the terminator
  // fit the buffer.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>((seconds / 3600) % 24),
                static_cast<int>((seconds / 60) % 60), static_cast<int>(seconds % 60));
  return text;
}

DailyRewards::DailyRewards() : lastRewardTime(platform::kMinDateTimeMs) {}

void DailyRewards::Init() {
  if (!useCloudClock) {
    now = DeviceNow();
    isInitialized = true;
    Initialized();
    return;
  }
  using State = CloudClockBuilder::State;
  if (CloudClockBuilder::currentState == State::Initialized ||
      CloudClockBuilder::currentState == State::FailedToInitialize) {
    // A settled clock reports within Init, so listeners must subscribe to onInitialize first.
    Initialized();
    return;
  }
  if (waiting_) return;
  waiting_ = true;
  // Subscribed before the fetch starts, so a result that arrives during InitializeCloudClock is
  // not missed. The handler removes itself and runs once; it captures this, which is why OnDisable
  // has to drop the subscription.
  settledToken_ = CloudClockBuilder::onSettled.Subscribe([this] {
    CloudClockBuilder::onSettled.Unsubscribe(settledToken_);
    settledToken_ = 0;
    waiting_ = false;
    Initialized();
  });
  if (CloudClockBuilder::currentState == State::NotInitialized)
    CloudClockBuilder::InitializeCloudClock(cloudClockList, maxRetries);
}

void DailyRewards::Initialized() {
  if (useCloudClock) {
    if (CloudClockBuilder::currentState != CloudClockBuilder::State::Initialized) {
      // The failure holds for the rest of the run: the web time is not asked again.
      isErrorConnect = true;
      errorMessage = CloudClockBuilder::errorMessage;
      onInitialize.Raise(true, errorMessage);
      return;
    }
    now = CloudClockBuilder::Now();
    isInitialized = true;
  }
  const std::string key = instanceId == 0
                              ? std::string(DEBUG_TIME)
                              : std::string(DEBUG_TIME) + "_" + std::to_string(instanceId);
  // Widened before multiplying: from 597 hours on, the milliseconds exceed a 32-bit int.
  debugTime = static_cast<std::int64_t>(AppPreferences::Store().GetInt(key, 0)) * 3600 * 1000;
  CheckRewards();
  onInitialize.Raise(false, "");
}

void DailyRewards::CheckRewards() {
  lastReward = PlayFabManager::lastReward();
  lastRewardTime = PlayFabManager::lastRewardTime();
  const DailyRewardState state = CheckDailyReward(lastReward, lastRewardTime, now + debugTime,
                                                  static_cast<int>(rewards.size()), resetPrize);
  availableReward = state.availableReward;
  lastReward = state.lastReward;
}

void DailyRewards::ClaimPrize() {
  if (!PlayFabManager::loggedInToCurrentSession() || !Game::isConnectedToInternet()) return;
  if (availableReward >= 1) {
    // Listeners hear the day before it is recorded. The CheckRewards below then reads the backend
    // values again, so that a second claim finds no day.
    onClaimPrize.Raise(availableReward);
    // Day and time in one request: a day that lands without its time would let the next day
    // be claimed at once.
    PlayFabManager::RecordDailyRewardClaim(availableReward,
                                           platform::FormatRoundTripDateTime(now + debugTime));
  }
  CheckRewards();
}

std::int64_t DailyRewards::GetTimeDifference() const {
  // Negative once the reward is due, which GetFormattedTime shows as zero.
  return lastRewardTime + kDayMs - (now + debugTime);
}

Reward DailyRewards::GetReward(int day) const {
  if (day < 1 || day > static_cast<int>(rewards.size())) return {};
  return rewards[static_cast<std::size_t>(day - 1)];
}

void DailyRewards::TickTime() {
  if (isInitialized) RefreshTime();
}

void DailyRewards::RefreshTime() {
  now = useCloudClock ? CloudClockBuilder::Now() : DeviceNow();
}

void DailyRewards::Update() {
  TickTime();
}

void DailyRewards::OnDisable() {
  if (settledToken_) CloudClockBuilder::onSettled.Unsubscribe(settledToken_);
  settledToken_ = 0;
  waiting_ = false;
}

void DailyRewards::OnApplicationPause(bool paused) {
  if (!isInitialized) return;
  if (!paused) RefreshTime();  // the steady clock counted the time away
  CheckRewards();
}

std::int64_t DailyRewards::DeviceNow() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace varnel
