// The simulated ad networks as a player meets them: the consent question on a first start, a
// rewarded video offered for coins that pays after its countdown, and an interstitial between
// two rounds of an offline table that closes and lets the game go on. The pictures land in the
// build folder, at 1280x720 and in a narrow window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/render_backend.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/core/ui_boot_scene.h"
#include "game/menus/intro_scene.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_settings.h"
#include "game/services/house_ad_layer.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/table/game_play_script.h"
#include "game/table/table_scene.h"
#include "game/ui/dialog_probe.h"
#include "platform/ads/simulated_ad_networks.h"
#include "platform/device_facts.h"
#include "platform/localization_table.h"
#include "platform/native_bridge.h"
#include "tests/client_process.h"
#include "tests/window_pictures.h"

using namespace varnel;

namespace {

// Fixture of the two in-process tests. Much of what they touch is static, such as the screen size,
// the table's autopilot flag and the ad settings, so a value left behind would reach the next
// test. SetUp therefore begins with a reset, and TearDown clears the services and the skin again.
class HouseAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::ResetForTests();
    AppPreferences::UseMemoryStore();
    InstallServiceLinks();
    ASSERT_TRUE(platform::LocalizationTable::Shared().LoadFromFile(
        engine::Paths::AssetsDir() / platform::LocalizationTable::kDefaultFile));
    platform::LocalizationTable::Shared().SetLanguage("en");
    platform::NativeBridge::Set(std::make_unique<platform::RecordingNativeBridge>());
    GameSkinData::builtInSkinMode = GameMode::Offline;
    ASSERT_EQ(GameSkinData::Init(std::nullopt), "");
    engine::Screen::SetSize(1280, 720);
    RegisterScenes();
    RegisterTableScenes();
    RegisterMenuScenes();
    // Only the mode is fixed here. The first test goes on to AdsSettings::Boot, while the second
    // installs its own simulated networks.
    AdsSettings::SetCommandLine(platform::AdsMode::Sim);
  }
  // Runs while host_ and probe_ still exist, since members are destroyed after TearDown has
  // returned.
  void TearDown() override {
    engine::UIRenderer::SetBackend(nullptr);
    AdsManager::ResetForTests();
    AdsSettings::ResetForTests();
    PlayFabManager::ResetForTests();
    PlayerProfile::ResetForTests();
    GamePlayScript::mAutopilot = false;
    GameSkinData::Reset();
    platform::DeviceFacts::ResetReachability();
    engine::Screen::SetSize(1920, 1080);
    Game::ResetForTests();
  }

  void Pictures(const std::string& name) { varnel::testing::SaveWindowPictures(host_, name); }

  // Declared before probe_, so the probe is built after the host and destroyed before it.
  engine::HeadlessHost host_;
  DialogProbe probe_;
};

// Each step waits for the state the next one needs: the form, a loaded video, the menu, the offer,
// the video, the reward. The second argument of RunUntil is the longest wait in seconds, so a
// missing step fails at its own line.
TEST_F(HouseAdsTest, ConsentOnTheFirstStartThenARewardedVideoPaysAfterItsCountdown) {
  AdsSettings::Boot(3, &AppPreferences::Store());
  PlayerPreference::isLoggedIn(true);  // the main menu follows the splash
  host_.Boot(Game::INTROSCENENAME);
  ASSERT_TRUE(host_.RunUntil([] { return HouseAdLayer::instance->showingConsentForm(); }, 3));
  host_.RunFor(0.5);
  Pictures("house_ads_consent");
  // The answer is given by a tap instead of a direct call, so the button must also be reachable on
  // screen. The rewarded video is awaited only after this tap.
  HouseAdLayer::TapThroughHitTest(HouseAdLayer::instance->consentButton());
  ASSERT_TRUE(host_.RunUntil([] { return AdsManager::instance->rewardVideoReady(); }, 10));
  EXPECT_EQ(AppPreferences::Store().GetString(platform::SimulatedConsent::kConsentKey), "granted");

  // The balance is set before the offline button is tapped: with 120 coins the tap must bring up a
  // dialog, which the test confirms to start the video.
  PlayerPreference::coins(120);
  // Reaching the menu screen is not enough; the tap also waits until no UI tween is running.
  ASSERT_TRUE(host_.RunUntil(
      [] { return Game::uiScreen() == UIScreens::MainMenuScreen && !Game::tweeningUI; }, 4));
  host_.RunFor(0.3);
  ASSERT_TRUE(host_.Tap("MenuCanvas/MainMenu/PlayOfflineButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.lastDialog().has_value(); }, 2));
  host_.RunFor(1);
  Pictures("house_ads_no_coins_offer");
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  // The later wait for the reward only asks whether some dialog is present. Without this call the
  // offer answered just now could satisfy it at once.
  probe_.Clear();
  ASSERT_TRUE(host_.RunUntil([] { return HouseAdLayer::instance->showingFullScreen(); }, 3));
  host_.RunFor(4);
  Pictures("house_ads_rewarded_countdown");
  // Four seconds into the video nothing has been paid. The reward dialog then has 8 more seconds
  // to appear, so it must come within about 12 seconds of the video's start.
  EXPECT_EQ(PlayerPreference::coins(), 120);
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.lastDialog().has_value(); }, 8));
  Pictures("house_ads_reward_earned");
  // The reward dialog came up while the ad still covered the screen, so the ad is closed by hand
  // before the balance is checked.
  HouseAdLayer::TapThroughHitTest(HouseAdLayer::instance->closeButton());
  ASSERT_TRUE(host_.RunUntil([] { return !HouseAdLayer::instance->showingFullScreen(); }, 2));
  host_.RunFor(1);
  Pictures("house_ads_reward_dialog");
  // The expected reward is read from the skin's current game data, so changing the amount there
  // does not break this check.
  EXPECT_EQ(PlayerPreference::coins(),
            120 + GameSkinData::gameSkin()->currentGameData().rewardAdCoins());
}

TEST_F(HouseAdsTest, AnInterstitialBetweenRoundsClosesAndTheGameGoesOn) {
  // Consent given earlier; this run's networks fill every interstitial.
  AppPreferences::Store().SetString(platform::SimulatedConsent::kConsentKey, "granted");
  platform::AdSimConfig config = platform::AdSimConfig::Shipped();
  // A fill of 1 together with a failure rate of 0 takes chance out of the load, so the wait for
  // the ad further down does not hang on a draw.
  config.first.fill["interstitial"] = 1;
  config.first.failureRate = 0;
  platform::AdServices::InstallSimulated(config, 4, &AppPreferences::Store());
  HouseAdLayer::autopilot = true;
  // Seeded before the scene boots, so that the autopilot's round can be repeated from run to run.
  engine::Random::SeedAll(21);
  WriteOfflineLaunchSettings();
  GamePlayScript::mAutopilot = true;
  host_.Boot(Game::GAMESCENENAME);
  // The table scene is booted directly, without the intro scene, so the test creates and starts
  // the ad manager itself.
  AdsManager::Create()->StartAdManager();
  GamePlayScript* table = GamePlayScript::mObjInstance.get();
  ASSERT_TRUE(host_.RunUntil([&] { return GamePlayScript::mObjInstance.get() != nullptr; }, 2));
  // Read again because the instance may not have existed right after Boot. The waits below use
  // this pointer.
  table = GamePlayScript::mObjInstance.get();
  int closes = 0;
  auto sub = AdsManager::onInterstitialClosed.Subscribe([&] { ++closes; });

  // The autopilot plays a whole round, hence the long limit of 600 seconds.
  ASSERT_TRUE(host_.RunUntil([&] { return table->mGameState == eGameShowResultScreen; }, 600));
  ASSERT_TRUE(AdsManager::instance->goodTimeToShowInterstitial());
  ASSERT_TRUE(host_.RunUntil([] { return HouseAdLayer::instance->showingFullScreen(); }, 20));
  host_.RunFor(5.2);  // the close button has appeared
  Pictures("house_ads_interstitial");
  // The test taps nothing here: with HouseAdLayer::autopilot on, the ad has to go away within 5
  // seconds.
  ASSERT_TRUE(host_.RunUntil([] { return !HouseAdLayer::instance->showingFullScreen(); }, 5));
  // The next round is dealt and bid as usual.
  ASSERT_TRUE(host_.RunUntil([&] { return table->mGameState == eGameBiddingState; }, 10));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  // The next interstitial waits for the 60-second rule.
  EXPECT_FALSE(AdsManager::instance->goodTimeToShowInterstitial());
  // The handler writes to the local counter, so it leaves the static event before that variable
  // goes out of scope.
  AdsManager::onInterstitialClosed.Unsubscribe(sub);
}

// The client binary as a player's script runs it: the first start with ads on asks once (the
// autopilot consents like a player), the next start remembers; with ads off nothing is asked.
TEST(HouseAdsClient, TheConsentQuestionComesOnceAndNeverWithAdsOff) {
  // The folder name is the same on every run, so leftovers are deleted first; a consent stored by
  // an earlier run would suppress the question.
  const auto dir = std::filesystem::temp_directory_path() / "varnel-house-ads-client";
  std::filesystem::remove_all(dir);
  // The blanks at both ends matter, as the pieces are simply joined: "--ads sim" + common + dir
  // gives "--ads sim --headless ... --data-dir <dir>".
  const std::string common = " --headless --offline --autopilot --trace --seconds 3 --data-dir ";
  using varnel::testing::RunClient;
  auto first = RunClient("--ads sim" + common + dir.string());
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_NE(first.out.find(" consent granted"), std::string::npos) << first.out;
  // Same data folder as the first run, so the stored answer is what keeps the question away. The
  // search for " consent " would also match the " consent granted" line expected above.
  auto second = RunClient("--ads sim" + common + dir.string());
  EXPECT_EQ(second.out.find(" consent "), std::string::npos) << second.out;
  // A fresh folder is needed: in the first one the remembered consent alone would keep the output
  // quiet, and the check would say nothing about "--ads off".
  const auto other = dir.string() + "-off";
  std::filesystem::remove_all(other);
  auto off = RunClient("--ads off" + common + other);
  EXPECT_EQ(off.status, 0);
  EXPECT_EQ(off.out.find(" consent "), std::string::npos) << off.out;
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(other);
}

}  // namespace
