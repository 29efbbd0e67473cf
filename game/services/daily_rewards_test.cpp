/*
 * Checks the daily reward rule and the countdown text as plain functions, then the component
 * together with the cloud clock and an in-process backend. The fixture runs on simulated time: the
 * web time and the steady clock both derive from the engine's clock plus suspended_, so hours pass
 * without waiting. Initialize drives the host until onInitialize is raised, and Suspend imitates a
 * stay in the background. The cloud clock's state is static, so it is reset before and after each
 * fixture test and once in the middle of the retry test.
 */
#include "game/services/daily_rewards.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/services/services_test_fixture.h"
#include "game/ui/dialog_template.h"
#include "platform/backend/in_process_backend.h"
#include "platform/date_time_text.h"
#include "platform/device_facts.h"
#include "platform/web_time.h"

using namespace varnel;

namespace {

constexpr std::int64_t kHour = 3600LL * 1000;
constexpr std::int64_t kSecond = 1000;
// 2025-01-06T07:08:09Z
constexpr std::int64_t kClaim = 1736147289000;

TEST(DailyRewardRule, DayBoundariesCycleAndFaults) {
  struct Case {
    const char* what;
    int lastReward;
    std::int64_t lastRewardTime;
    std::int64_t now;
    bool resetPrize;
    int available;
    int last;
  };
  // The boundary rows stand one second short of 24 h and 48 h and exactly on them, which pins the
  // rounding down to whole days. The list has seven rewards in every row, so the stored days 7 and
  // 9 lie at its end and past it.
  const Case cases[] = {
      {"never claimed", 0, platform::kMinDateTimeMs, kClaim, true, 1, 0},
      {"just claimed", 1, kClaim, kClaim, true, 0, 1},
      {"23:59:59 later", 1, kClaim, kClaim + 24 * kHour - kSecond, true, 0, 1},
      {"24 h later", 1, kClaim, kClaim + 24 * kHour, true, 2, 1},
      {"47:59:59 later", 1, kClaim, kClaim + 48 * kHour - kSecond, true, 2, 1},
      {"48 h later", 1, kClaim, kClaim + 48 * kHour, true, 1, 0},
      {"48 h later without reset", 1, kClaim, kClaim + 48 * kHour, false, 2, 1},
      {"after the last day", 7, kClaim, kClaim + 25 * kHour, true, 1, 0},
      {"a stored day past a shorter list", 9, kClaim, kClaim + 25 * kHour, true, 1, 0},
      {"a claim time in the future", 1, kClaim, kClaim - 30 * kHour, true, 0, 1},
  };
  for (const Case& c : cases) {
    const DailyRewardState state =
        CheckDailyReward(c.lastReward, c.lastRewardTime, c.now, 7, c.resetPrize);
    EXPECT_EQ(state.availableReward, c.available) << c.what;
    EXPECT_EQ(state.lastReward, c.last) << c.what;
  }
}

TEST(DailyRewardRule, CountdownShowsHoursMinutesAndSecondsOnly) {
  EXPECT_EQ(GetFormattedTime(kSecond), "00:00:01");
  // One day and one hour: the day is dropped.
  EXPECT_EQ(GetFormattedTime(25 * kHour), "01:00:00");
  EXPECT_EQ(GetFormattedTime(23 * kHour + 59 * 60 * kSecond + 59 * kSecond), "23:59:59");
  EXPECT_EQ(GetFormattedTime(-kSecond), "00:00:00");
}

class DailyRewardsTest : public ServicesTest {
 protected:
  void SetUp() override {
    CloudClockBuilder::ResetForTests();
    auto web = std::make_unique<platform::InProcessWebTime>();
    // The client takes ownership, so the fixture keeps a plain pointer to change the answers and
    // count the requests; it must not be used once TearDown has reset the client.
    web_ = web.get();
    web_->nowMs = [this] { return serverStart_ + Elapsed(); };
    platform::WebTimeClient::Set(std::move(web));
    // The device's steady clock: the game clock plus the time the app spent suspended.
    platform::SteadyClock::SetSource([this] { return engine::Time::unscaledTime() + suspended_; });
    StartServices("device-daily", [this] {
      rewards_ = engine::GameObject::Create("DailyRewards")->AddComponent<DailyRewards>();
    });
  }
  void TearDown() override {
    // The source captures the fixture, so it must be removed before the fixture goes away.
    platform::SteadyClock::SetSource(nullptr);
    platform::WebTimeClient::Reset();
    CloudClockBuilder::ResetForTests();
    StopServices();
  }
  std::int64_t Elapsed() const {
    // Milliseconds on the steady clock, which the fake server adds to serverStart_; both clocks
    // therefore advance together.
    return static_cast<std::int64_t>((engine::Time::unscaledTime() + suspended_) * 1000.0);
  }
  // Initialises and waits for the clock; the error flag of onInitialize.
  std::optional<bool> Initialize(double timeout = 5) {
    std::optional<bool> result;
    // Subscribed before Init, because a clock that has already settled raises the event inside
    // that call.
    auto token = rewards_->onInitialize.Subscribe([&](bool error, std::string) { result = error; });
    rewards_->Init();
    host_.RunUntil([&] { return result.has_value(); }, timeout);
    rewards_->onInitialize.Unsubscribe(token);
    return result;
  }
  void Suspend(double seconds) {
    rewards_->OnApplicationPause(true);
    // The time grows between the two calls, so the resume reads the later clock and runs the
    // reward check against it.
    suspended_ += seconds;
    rewards_->OnApplicationPause(false);
  }
  platform::InProcessWebTime* web_ = nullptr;
  DailyRewards* rewards_ = nullptr;
  std::int64_t serverStart_ = kClaim;
  double suspended_ = 0;
};

TEST_F(DailyRewardsTest, NowIsTheWebTimeAtTheFetchPlusTheSteadyTimeSince) {
  ASSERT_EQ(Initialize(), std::optional<bool>(false));
  EXPECT_EQ(CloudClockBuilder::currentState, CloudClockBuilder::State::Initialized);
  // Nothing is added to the web time (no seconds of the device's minute).
  EXPECT_NEAR(static_cast<double>(rewards_->now - (serverStart_ + Elapsed())), 0, 20);
  host_.RunFor(90);
  EXPECT_NEAR(static_cast<double>(rewards_->now - (serverStart_ + Elapsed())), 0, 20);
  // The time away counts.
  Suspend(3 * 3600);
  EXPECT_NEAR(static_cast<double>(rewards_->now - (serverStart_ + Elapsed())), 0, 20);
  EXPECT_EQ(web_->requests, 1);  // read once per process
}

TEST_F(DailyRewardsTest, FailedAttemptsAreRetriedAndAServiceThatNeverAnswersFailsAfterTheTimeouts) {
  // Two failures and then an answer: three requests, of which two are counted as retries.
  web_->failures = 2;
  ASSERT_EQ(Initialize(), std::optional<bool>(false));
  EXPECT_EQ(CloudClockBuilder::connectionRetries, 2);
  EXPECT_EQ(web_->requests, 3);

  CloudClockBuilder::ResetForTests();
  rewards_->isInitialized = false;
  web_->nowMs = nullptr;  // accepts the request, never answers
  web_->requests = 0;
  std::optional<bool> result;
  auto token = rewards_->onInitialize.Subscribe([&](bool error, std::string) { result = error; });
  rewards_->Init();
  // One second before the third attempt times out: all three requests are out and nothing is
  // reported yet. The two seconds that follow cross the limit.
  host_.RunFor(3 * CloudClockBuilder::kAttemptTimeout - 1);
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(web_->requests, 3);
  host_.RunFor(2);
  EXPECT_EQ(result, std::optional<bool>(true));
  EXPECT_EQ(CloudClockBuilder::currentState, CloudClockBuilder::State::FailedToInitialize);
  EXPECT_TRUE(rewards_->isErrorConnect);
  // The failure holds: a later Init asks nothing and fails at once.
  result.reset();
  rewards_->Init();
  EXPECT_EQ(result, std::optional<bool>(true));
  EXPECT_EQ(web_->requests, 3);
  rewards_->onInitialize.Unsubscribe(token);
}

TEST_F(DailyRewardsTest, AClaimWritesDayAndTimeInOneRequestAndTheNextDayComesAfterTheTimeAway) {
  LogIn();
  ASSERT_EQ(Initialize(), std::optional<bool>(false));
  EXPECT_EQ(rewards_->availableReward, 1);
  std::vector<int> claimed;
  auto token = rewards_->onClaimPrize.Subscribe([&](int day) { claimed.push_back(day); });
  // Counted before the claim, so that earlier writes do not matter.
  const int writes = backend_->SentCount("UpdateUserData");
  rewards_->ClaimPrize();
  EXPECT_EQ(rewards_->availableReward, 0);
  host_.RunFor(1);
  EXPECT_EQ(backend_->SentCount("UpdateUserData"), writes + 1);
  EXPECT_EQ(Stored("lastReward"), "1");
  const auto storedTime = platform::ParseRoundTripDateTime(Stored("lastRewardTime"));
  ASSERT_TRUE(storedTime);
  // The host ran one second after the claim, so the stored time trails now by about 1000 ms; the
  // tolerance adds a little.
  EXPECT_NEAR(static_cast<double>(*storedTime - rewards_->now), 0, 1100);
  rewards_->ClaimPrize();  // nothing more to claim
  EXPECT_EQ(claimed, std::vector<int>{1});

  // About 23:59:59 is left, one second after the claim.
  EXPECT_EQ(GetFormattedTime(rewards_->GetTimeDifference()).substr(0, 2), "23");
  // A little over 25 h is one whole day, so day 2 is offered. It stays unclaimed, and the next 24
  // h bring the gap to two whole days.
  Suspend(25 * 3600);
  EXPECT_EQ(rewards_->availableReward, 2);
  Suspend(24 * 3600);  // 49 h after the claim: the cycle starts again
  EXPECT_EQ(rewards_->availableReward, 1);
  rewards_->onClaimPrize.Unsubscribe(token);
}

}  // namespace
