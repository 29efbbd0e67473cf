/*
 * Plays the wheel window through taps and a virtual clock, and checks balance, texts and flags at
 * chosen moments of a spin. The fixture starts an offline profile with 1000 coins, builds the
 * window in a small scene and leaves it closed; a test first adjusts the timer or the balance and
 * then calls Open. Expected rewards are read from the sector that was drawn, so no test depends on
 * which one the seed gives. The waits are picked to fall inside or past the 4-second turn and the
 * 2-second settling.
 */
#include "game/menus/fortune_wheel_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/headless_host.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/menus/coins_pill.h"
#include "game/menus/fortune_wheel_rules.h"
#include "game/services/player_profile.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/dialog_template.h"
#include "game/ui/ui_button.h"

namespace varnel {
namespace {

constexpr const char* kWindow = "WheelCanvas/FortuneWheelWindow";
constexpr std::int64_t kStartTicks = 639'000'000'000'000'000;
constexpr std::int64_t kHour = 3600 * kTicksPerSecond;

// The wheel window over an offline profile, on the virtual clock; the device clock follows the
// virtual one plus a jump the test can add.
class FortuneWheelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::ResetForTests();
    AppPreferences::UseMemoryStore();
    GameData data;
    data._gameMode = GameMode::Offline;
    GameSkins skins;
    skins.skins.push_back({data});
    ASSERT_EQ(GameSkinData::Init(skins), "");
    PlayerProfile::ResetForTests();
    PlayerPreference::coins(1000);
    engine::Random::SeedAll(1234);
    // Set before the boot, so the window never sees the real clock here. Running the host moves
    // this clock as well, which is why a plain RunFor can use up the free-turn wait.
    FortuneWheelManager::nowTicks = [this] {
      return kStartTicks + jump +
             static_cast<std::int64_t>(engine::Time::unscaledTime() * kTicksPerSecond);
    };
    engine::Screen::SetSize(1280, 720);
    engine::SceneManager::Register("WheelScene", [this] {
      engine::Canvas* canvas = engine::CreateCanvas("WheelCanvas");
      wheel = BuildFortuneWheelWindow(canvas->gameObject());
      CreateDialogBox();
    });
    host.Boot("WheelScene");
    host.Step();
  }
  void TearDown() override {
    // The replacement clock captures this fixture, so it must not stay in the static after the
    // fixture is gone.
    FortuneWheelManager::nowTicks = FortuneWheelManager::SystemNowTicks;
    PlayerProfile::ResetForTests();
    GameSkinData::Reset();
    Game::ResetForTests();
  }

  // Shows the window before Init, then steps once so that LateUpdate fills in the countdown and
  // the buttons.
  void Open() {
    wheel->ShowPanel();
    wheel->Init();
    host.Step();
  }
  std::string Text(const char* path) {
    auto* o = engine::HeadlessHost::Find(std::string(kWindow) + "/Panel/" + path);
    auto* label = o ? o->GetComponent<engine::Label>() : nullptr;
    return label ? label->text() : "<missing>";
  }
  // A player's tap once the button has popped in.
  bool Tap(const char* button) {
    host.RunFor(0.3);
    const bool sent = host.Tap(std::string(kWindow) + "/Panel/" + button);
    // Lets the tap take effect, so a spin begun by it is already about 0.2 seconds old when this
    // returns.
    host.RunFor(0.2);
    return sent;
  }
  int SectorReward() const { return wheel->Sectors[wheel->finalSector()].RewardValue; }
  float SectorAngle() const {
    // The resting angle without the five extra turns; tests add 1800 where they compare with the
    // full spin.
    return static_cast<float>(
        WheelSectorAngle(wheel->finalSector(), static_cast<int>(wheel->Sectors.size())));
  }

  engine::HeadlessHost host;
  DialogProbe probe;
  FortuneWheelManager* wheel = nullptr;
  std::int64_t jump = 0;
};

TEST_F(FortuneWheelTest, FirstOpeningStartsTheWaitAndTheFreeSpinPaysItsSector) {
  Open();
  EXPECT_TRUE(AppPreferences::Store().HasKey(FortuneWheelManager::LAST_FREE_TURN_TIME_NAME));
  EXPECT_EQ(Text("NextTurnTimer/Time"), "00:00:10");  // a part-second counts as one
  EXPECT_FALSE(wheel->isFreeTurnAvailable());
  EXPECT_EQ(Text("Coins/Amount"), "1,000");

  // Uses up the default wait of 10 seconds.
  host.RunFor(10);
  ASSERT_TRUE(wheel->isFreeTurnAvailable());
  EXPECT_EQ(Text("NextTurnTimer/Time"), Game::GetLocTxt(LKeys::READY));
  ASSERT_TRUE(Tap("FreeTurnButton"));
  ASSERT_TRUE(wheel->isStarted());
  // The spin restarts the wait at once; nothing is paid until the wheel stops.
  EXPECT_FALSE(wheel->isFreeTurnAvailable());
  EXPECT_EQ(PlayerProfile::totalCoins(), 1000);
  host.RunFor(2);
  const float midAngle = wheel->wheelAngle();
  EXPECT_GT(midAngle, 100.0f);
  EXPECT_LT(midAngle, SectorAngle() + 1800);

  // Brings the spin to about 4.3 seconds, just past landing, while the gain is still on show for
  // its 1.5 seconds.
  host.RunFor(2.1);
  EXPECT_FALSE(wheel->isStarted());
  EXPECT_FLOAT_EQ(wheel->wheelAngle(), std::fmod(SectorAngle() + 1800, 360.0f));
  EXPECT_EQ(PlayerProfile::totalCoins(), 1000 + SectorReward());
  EXPECT_EQ(Text("DeltaCoins"), "+" + std::to_string(SectorReward()));
  host.RunFor(1);
  EXPECT_EQ(Text("Coins/Amount"), CoinsText(1000 + SectorReward()));
  EXPECT_FALSE(wheel->isReady());  // settling
  // About 2.5 seconds after landing, so the 2 seconds of settling are over.
  host.RunFor(1.2);
  EXPECT_TRUE(wheel->isReady());
}

TEST_F(FortuneWheelTest, PaidSpinTakesItsCostOnceAndTapsDuringTheSpinAreIgnored) {
  // An hour's wait keeps the free turn away, so the paid button is the one on show.
  wheel->TimerMaxHours = 1;
  Open();
  ASSERT_TRUE(Tap("PaidTurnButton"));
  ASSERT_TRUE(wheel->isStarted());
  // 1000 less the cost of 300, taken when the spin starts and not when it lands.
  EXPECT_EQ(PlayerProfile::totalCoins(), 700);
  EXPECT_EQ(Text("DeltaCoins"), "-300");
  const int sector = wheel->finalSector();
  // The paid button is not interactable while the wheel turns; a click that reaches the
  // manager anyway takes nothing.
  auto* paid = engine::HeadlessHost::Find(std::string(kWindow) + "/Panel/PaidTurnButton");
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->GetComponent<UIButton>()->state(), UIButton::ButtonState::Disabled);
  Tap("PaidTurnButton");
  wheel->TurnWheelButtonClick();
  EXPECT_EQ(PlayerProfile::totalCoins(), 700);
  // Some 5.2 seconds after the spin began: landed at 4, but not ready again until 6.
  host.RunFor(4.5);
  EXPECT_EQ(wheel->finalSector(), sector);
  EXPECT_EQ(PlayerProfile::totalCoins(), 700 + SectorReward());
  // During the settling time as well.
  wheel->TurnWheelButtonClick();
  EXPECT_FALSE(wheel->isStarted());
  EXPECT_EQ(PlayerProfile::totalCoins(), 700 + SectorReward());
}

// Closing could land the wheel twice, once in ClosePanel and once in OnDisable as the window is
// hidden; the balance shows that the reward comes once.
TEST_F(FortuneWheelTest, ClosingMidSpinLandsTheWheelAndPaysAtOnce) {
  wheel->TimerMaxHours = 1;
  Open();
  ASSERT_TRUE(Tap("PaidTurnButton"));
  host.RunFor(1);
  ASSERT_TRUE(wheel->isStarted());
  ASSERT_TRUE(Tap("CloseButton"));
  EXPECT_FALSE(wheel->isStarted());
  EXPECT_FALSE(wheel->gameObject()->activeSelf());
  EXPECT_EQ(PlayerProfile::totalCoins(), 700 + SectorReward());
  EXPECT_FLOAT_EQ(wheel->wheelAngle(), std::fmod(SectorAngle() + 1800, 360.0f));
  // Reopened, the wheel is ready again and nothing more is paid.
  Open();
  EXPECT_TRUE(wheel->isReady());
  // Longer than a whole spin, so a payout still waiting from the closed one would show up.
  host.RunFor(5);
  EXPECT_EQ(PlayerProfile::totalCoins(), 700 + SectorReward());
}

TEST_F(FortuneWheelTest, NotEnoughCoinsTakesNothing) {
  // One coin short of the cost of 300, and set before Open because Init copies the balance.
  PlayerPreference::coins(299);
  wheel->TimerMaxHours = 1;
  Open();
  auto* paid = engine::HeadlessHost::Find(std::string(kWindow) + "/Panel/PaidTurnButton");
  ASSERT_TRUE(paid && paid->activeInHierarchy());
  EXPECT_EQ(paid->GetComponent<UIButton>()->state(), UIButton::ButtonState::Disabled);
  EXPECT_EQ(Text("PaidTurnButton/Text"), "300");
  // The manager's own answer when a click reaches it: the alert, and no spin.
  wheel->TurnWheelButtonClick();
  host.RunFor(0.5);
  ASSERT_TRUE(probe.lastDialog());
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::NOTENOUGHCOINS));
  EXPECT_FALSE(wheel->isStarted());
  EXPECT_EQ(PlayerProfile::totalCoins(), 299);
}

// Moves the device clock by jumps instead of running the host for two days. The end of the wait is
// fixed at Init, so each jump shortens what remains.
TEST_F(FortuneWheelTest, LongWaitsCountDownInTotalHours) {
  wheel->TimerMaxHours = 48;
  wheel->TimerMaxSeconds = 0;
  Open();
  EXPECT_EQ(Text("NextTurnTimer/Time"), "48:00:00");
  // One whole day left is still a wait.
  jump = 24 * kHour;
  host.Step();
  EXPECT_EQ(Text("NextTurnTimer/Time"), "24:00:00");
  // Five seconds before the end the turn must still be withheld; the next jump reaches the end and
  // grants it.
  jump = 48 * kHour - 5 * kTicksPerSecond;
  host.Step();
  EXPECT_FALSE(wheel->isFreeTurnAvailable());
  jump = 48 * kHour;
  host.Step();
  EXPECT_TRUE(wheel->isFreeTurnAvailable());
}

TEST_F(FortuneWheelTest, UnreadableStoredTimeCountsAsNow) {
  AppPreferences::Store().SetString(FortuneWheelManager::LAST_FREE_TURN_TIME_NAME, "soon");
  wheel->TimerMaxMinutes = 5;
  wheel->TimerMaxSeconds = 0;
  Open();
  EXPECT_EQ(Text("NextTurnTimer/Time"), "00:05:00");
  // ResetTimer shows the window without calling Init, so nothing stores a new time before the
  // check.
  wheel->ResetTimer();
  EXPECT_FALSE(AppPreferences::Store().HasKey(FortuneWheelManager::LAST_FREE_TURN_TIME_NAME));
}

}  // namespace
}  // namespace varnel
