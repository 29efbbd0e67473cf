// The daily-rewards window as a player meets it on the virtual clock: opened by the check after
// the main menu, a claim through the Collect button, the countdown to the next day across a
// suspension, a second showing of the menu, and the dialog that says why nothing can be
// claimed. Taps go through the hit test. Pictures in the build folder at 1280x720 and narrow.
#include <gtest/gtest.h>

#include "engine/core/frame.h"
#include "engine/core/screen.h"
#include "engine/render/render_backend.h"
#include "engine/ui/ui_renderer.h"
#include "game/menus/daily_rewards_interface.h"
#include "game/services/daily_rewards.h"
#include "game/services/update_user_data.h"
#include "platform/date_time_text.h"
#include "tests/menu_test_fixture.h"

namespace {

using namespace varnel;
using varnel::testing::MenuTest;

constexpr double kHour = 3600;
const std::string kWindow = "Windows/DailyRewardsWindow/Panel/";

class DailyRewardsWindowTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    UseWebTime();
    // The steady clock also counts the time the device spent suspended.
    platform::SteadyClock::SetSource([this] { return engine::Time::unscaledTime() + away_; });
  }
  void TearDown() override {
    engine::UIRenderer::SetBackend(nullptr);
    engine::Screen::SetSize(1920, 1080);
    MenuTest::TearDown();
  }

  void BootOnline() {
    UseSkin(1);
    platform::DeviceFacts::SetReachabilityOverride(true);
    PlayerPreference::isLoggedIn(true);
    PlayerPreference::loginType(LoginType::Guest);
    BootToMainMenu();
  }
  DailyRewardsInterface* ui() const { return menu() ? menu()->_dailyRewards.get() : nullptr; }
  bool TileClaimable(int day) const {
    return Active(kWindow + "Body/Days/Day" + std::to_string(day) + "/Highlight");
  }
  bool TileClaimed(int day) const {
    return Active(kWindow + "Body/Days/Day" + std::to_string(day) + "/Claimed");
  }
  std::string TimeDue() const { return LabelText(kWindow + "Body/TimeDue"); }
  // The device sleeps for a while: the app is paused, the steady clock runs on.
  void Suspend(double seconds) {
    engine::Application::SetPaused(true);
    away_ += seconds;
    engine::Application::SetPaused(false);
    host_.Step();
  }

  double away_ = 0;
};

TEST_F(DailyRewardsWindowTest, AClaimPaysTheDayAndTheNextDayComesTwentyFourHoursLater) {
  BootOnline();
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::DailyRewardsWindow); }, 3));
  Settle();
  // A player who never claimed: day 1 at once.
  EXPECT_TRUE(TileClaimable(1));
  EXPECT_FALSE(TileClaimable(2));
  EXPECT_EQ(TimeDue(), Game::GetLocTxt(LKeys::CANCLAIM));
  EXPECT_EQ(LabelText(kWindow + "Body/Days/Day1/Background/Day"), "Day 1");
  EXPECT_EQ(LabelText(kWindow + "Body/Days/Day7/Background/Reward"), "1,000");
  SaveScreensWideAndNarrow("daily_rewards_day1");

  const int coins = PlayerProfile::totalCoins();
  ASSERT_TRUE(Tap(kWindow + "Body/ClaimButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return Active(kWindow + "RewardPanel"); }, 1));
  EXPECT_EQ(LabelText(kWindow + "RewardPanel/Card/Text"), "You got 100 coins!");
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 100);
  EXPECT_EQ(PlayFabManager::lastReward(), 1);
  Settle();
  SaveScreensWideAndNarrow("daily_rewards_claimed");
  // The day and the claim time went to the backend together, once.
  ASSERT_TRUE(host_.RunUntil([] { return UpdateUserData::ActiveWriters() == 0; }, 3));

  // Closing the announcement leaves the window open with the countdown.
  ASSERT_TRUE(Tap(kWindow + "RewardPanel/Card/CloseRewardButton"));
  Settle();
  EXPECT_FALSE(Active(kWindow + "RewardPanel"));
  EXPECT_TRUE(WindowOpen(UIWindows::DailyRewardsWindow));
  EXPECT_FALSE(Active(kWindow + "Body/ClaimButton"));
  EXPECT_TRUE(TileClaimed(1));
  EXPECT_FALSE(TileClaimable(1));
  EXPECT_EQ(TimeDue().rfind("Come back in 23:59:5", 0), 0u) << TimeDue();
  EXPECT_NE(TimeDue().find("for your next reward"), std::string::npos);
  SaveScreensWideAndNarrow("daily_rewards_countdown");

  // A return from a game shows the menu again: a new window that opens by itself even with
  // nothing to claim, on the web time already read.
  engine::SceneManager::LoadScene(Game::INTROSCENENAME);
  host_.Step();
  host_.Step();
  ASSERT_TRUE(host_.RunUntil(
      [&] { return ui() && ui()->_didInit && WindowOpen(UIWindows::DailyRewardsWindow); }, 4));
  Settle();
  EXPECT_TRUE(TileClaimed(1)) << TimeDue();
  EXPECT_FALSE(Active(kWindow + "Body/ClaimButton"));
  EXPECT_EQ(TimeDue().rfind("Come back in 23:59:", 0), 0u) << TimeDue();
  EXPECT_EQ(web_->requests, 1);

  // The device sleeps for most of a day; the time away counts.
  Suspend(24 * kHour - 10);
  EXPECT_EQ(TimeDue().rfind("Come back in 00:00:0", 0), 0u) << TimeDue();
  EXPECT_FALSE(Active(kWindow + "Body/ClaimButton"));
  host_.RunFor(10);
  EXPECT_TRUE(TileClaimable(2));
  EXPECT_TRUE(TileClaimed(1));
  EXPECT_TRUE(Active(kWindow + "Body/ClaimButton"));
  EXPECT_EQ(TimeDue(), Game::GetLocTxt(LKeys::CANCLAIM));
}

// Why nothing can be claimed, said by the Collect button's dialog; closing it leaves the window
// open and pays nothing.
class DailyRewardsErrorTest : public DailyRewardsWindowTest {
 protected:
  void OpenFromTheButton() {
    EXPECT_FALSE(WindowOpen(UIWindows::DailyRewardsWindow));
    ASSERT_TRUE(Tap("MainMenu/Buttons/DailyRewardsButton"));
    ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::DailyRewardsWindow); }, 2));
    Settle();
    EXPECT_FALSE(TileClaimable(1));
  }
  void CollectSays(LKeys text) {
    const int coins = PlayerProfile::totalCoins();
    ASSERT_TRUE(Tap(kWindow + "Body/ClaimButton"));
    ASSERT_TRUE(RunUntilDialog());
    EXPECT_EQ(probe_.lastDialog()->title, TitleCase(LKeys::ALERT));
    EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(text));
    AnswerAndSettle(DialogProbe::Reply::Confirm);
    EXPECT_TRUE(WindowOpen(UIWindows::DailyRewardsWindow));
    EXPECT_EQ(PlayerProfile::totalCoins(), coins);
    EXPECT_EQ(PlayFabManager::lastReward(), 0);
  }
};

TEST_F(DailyRewardsErrorTest, NotLoggedIn) {
  PlayerPreference::isLoggedIn(true);
  BootToMainMenu();  // the offline skin never logs in
  host_.RunFor(2);
  ASSERT_NO_FATAL_FAILURE(OpenFromTheButton());
  CollectSays(LKeys::NOTLOGGEDINMESSAGE);
}

TEST_F(DailyRewardsErrorTest, TheNetworkWentAway) {
  BootOnline();
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::DailyRewardsWindow); }, 3));
  Settle();
  platform::DeviceFacts::SetReachabilityOverride(false);
  CollectSays(LKeys::CHECKCONNECTION);
}

TEST_F(DailyRewardsErrorTest, AWebTimeThatNeverAnswersFailsAfterThreeTimeOuts) {
  web_->nowMs = nullptr;  // the time service never answers
  BootOnline();
  host_.RunFor(29);
  EXPECT_EQ(CloudClockBuilder::currentState, CloudClockBuilder::State::Initializing);
  host_.RunFor(2);
  EXPECT_EQ(CloudClockBuilder::currentState, CloudClockBuilder::State::FailedToInitialize);
  EXPECT_EQ(web_->requests, 3);
  ASSERT_NO_FATAL_FAILURE(OpenFromTheButton());
  CollectSays(LKeys::SOMETHINGWENTWRONG);
}

}  // namespace
