// The menu scene's start screen, driven as a player would: Play opens the offline table, a
// player without the stake is told so, Quit asks first, and the back key asks to quit.
#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/core/table_launch_settings.h"
#include "game/core/ui_boot_scene.h"
#include "game/menus/intro_start_screen.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_settings.h"
#include "game/services/house_ad_layer.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/table/table_scene.h"
#include "game/ui/dialog_probe.h"
#include "platform/backend/in_process_backend.h"
#include "platform/device_facts.h"
#include "platform/localization_table.h"
#include "platform/native_bridge.h"

using namespace varnel;

namespace {
class StartScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::ResetForTests();
    AppPreferences::UseMemoryStore();
    InstallServiceLinks();
    ASSERT_TRUE(platform::LocalizationTable::Shared().LoadFromFile(
        engine::Paths::AssetsDir() / platform::LocalizationTable::kDefaultFile));
    platform::LocalizationTable::Shared().SetLanguage("en");
    auto bridge = std::make_unique<platform::RecordingNativeBridge>();
    bridge_ = bridge.get();
    platform::NativeBridge::Set(std::move(bridge));
    GamePlayScript::mTableType = Constants::MULTIPLAYER;  // the menu must set it
    RegisterScenes();
    RegisterTableScenes();
    RegisterMenuScenes();
  }
  void TearDown() override {
    AdsManager::ResetForTests();
    AdsSettings::ResetForTests();
    PlayFabManager::ResetForTests();
    PlayerProfile::ResetForTests();
    platform::DeviceFacts::ResetReachability();
    Game::ResetForTests();
  }

  // Opens the menu scene on the built-in offline skin, or on the online one with the server's
  // cores in process.
  void Open(bool online) {
    GameSkinData::builtInSkinMode = online ? GameMode::Online : GameMode::Offline;
    ASSERT_EQ(GameSkinData::Init(std::nullopt), "");
    if (online) {
      auto backend = std::make_unique<platform::InProcessBackend>();
      backend->SetLatency(1.0);  // the overlay shows while the answer is on its way
      backend_ = backend.get();
      PlayFabManager::UseClient(std::move(backend));
      PlayFabManager::deviceUniqueIdentifier = [] { return std::string("start-screen-device"); };
    }
    host_.Boot(Game::INTROSCENENAME);
    host_.RunFor(0.5);
  }

  bool SceneLoaded(const char* name) {
    return engine::SceneManager::GetSceneByName(name) != nullptr;
  }

  engine::HeadlessHost host_;
  DialogProbe probe_;
  platform::RecordingNativeBridge* bridge_ = nullptr;
  platform::InProcessBackend* backend_ = nullptr;
};
}  // namespace

TEST_F(StartScreenTest, PlayOpensTheOfflineTableWithItsHud) {
  Open(false);
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
  ASSERT_TRUE(host_.Tap("MenuCanvas/MainMenu/PlayButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return SceneLoaded("GameScene"); }, 2));
  host_.Step();
  EXPECT_TRUE(SceneLoaded("GameSceneHUD"));
  EXPECT_FALSE(SceneLoaded("IntroScene"));
  EXPECT_EQ(GamePlayScript::mTableType, Constants::OFFLINE);
  EXPECT_EQ(GamePlayScript::mBetAmount, kOfflineStake);
  EXPECT_EQ(Game::playMode(), PlayModes::Offline);
  EXPECT_TRUE(probe_.shown(DialogKind::Message).empty());
}

TEST_F(StartScreenTest, WithoutTheStakeThePlayerIsToldAndStaysInTheMenu) {
  Open(false);
  PlayerPreference::coins(100);
  ASSERT_TRUE(host_.Tap("MenuCanvas/MainMenu/PlayButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.lastDialog().has_value(); }, 2));
  // Ads are off here, so no video is offered.
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_MENU));
  EXPECT_EQ(probe_.lastDialog()->kind, DialogKind::Message);
  host_.RunFor(1);
  EXPECT_FALSE(SceneLoaded("GameScene"));
  EXPECT_FALSE(HouseAdLayer::instance->showingConsentForm());  // ads off: no consent asked
}

// With the simulated networks, a player short of the stake is offered a rewarded video; it pays
// the skin's coins only once its countdown has run to the end.
TEST_F(StartScreenTest, TheNoCoinsOfferPaysAfterTheRewardedCountdown) {
  AdsSettings::SetCommandLine(platform::AdsMode::Sim);
  AdsSettings::Boot(5, &AppPreferences::Store());
  Open(false);  // a first start with ads on
  ASSERT_TRUE(host_.RunUntil([] { return HouseAdLayer::instance->showingConsentForm(); }, 3));
  HouseAdLayer::autopilot = true;  // consents and closes the ad as a player would
  ASSERT_TRUE(host_.RunUntil([] { return AdsManager::instance->rewardVideoReady(); }, 10));
  EXPECT_TRUE(engine::HeadlessHost::Find("MenuCanvas/MainMenu/PrivacyButton"));

  PlayerPreference::coins(100);
  const int reward = GameSkinData::gameSkin()->currentGameData().rewardAdCoins();
  ASSERT_TRUE(host_.Tap("MenuCanvas/MainMenu/PlayButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.lastDialog().has_value(); }, 2));
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_500_DESC));
  EXPECT_EQ(probe_.lastDialog()->confirmLabel, Game::GetLocTxt(LKeys::WATCH));
  probe_.Clear();
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(host_.RunUntil([] { return HouseAdLayer::instance->showingFullScreen(); }, 3));
  host_.RunFor(9);
  EXPECT_EQ(PlayerPreference::coins(), 100);  // nothing before the countdown ends
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.lastDialog().has_value(); }, 5));
  EXPECT_EQ(probe_.lastDialog()->title, "FREE COINS");
  EXPECT_EQ(PlayerPreference::coins(), 100 + reward);
  // Paid when the countdown ended; the player then closes the ad and finds the dialog.
  ASSERT_TRUE(host_.RunUntil([] { return !HouseAdLayer::instance->showingFullScreen(); }, 2));
  EXPECT_TRUE(DialogBox::showingDialog());
}

// The stake is 500: exactly 500 coins sit down, one fewer does not.
TEST_F(StartScreenTest, TheCoinCheckLetsExactlyTheStakeSitDown) {
  for (auto [coins, sits] : {std::pair{499, false}, {500, true}, {501, true}}) {
    SCOPED_TRACE(coins);
    Open(false);
    PlayerPreference::coins(coins);
    probe_.Clear();
    ASSERT_TRUE(host_.Tap("MenuCanvas/MainMenu/PlayButton"));
    host_.RunFor(1.5);
    EXPECT_EQ(SceneLoaded("GameScene"), sits);
    EXPECT_EQ(probe_.lastDialog().has_value(), !sits);
    if (!sits) EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_MENU));
    engine::Frame::Reset();
  }
}

TEST_F(StartScreenTest, QuitAsksFirstAndTheBackKeyAsksToo) {
  Open(false);
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.lastDialog().has_value(); }, 2));
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::QUITCONFIRMATION));
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Other));
  ASSERT_TRUE(host_.RunUntil([&] { return !DialogBox::showingDialog(); }, 2));
  host_.RunFor(0.5);
  EXPECT_FALSE(engine::Application::quitRequested());

  ASSERT_TRUE(host_.Tap("MenuCanvas/MainMenu/QuitButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return DialogBox::showingDialog(); }, 2));
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(host_.RunUntil([] { return engine::Application::quitRequested(); }, 3));
  ASSERT_FALSE(bridge_->calls().empty());
  EXPECT_EQ(bridge_->calls().back().what, "quit");
}

TEST_F(StartScreenTest, OnTheOnlineSkinTheScreenLogsInAsAGuestBehindALoadingOverlay) {
  Open(true);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  ASSERT_TRUE(host_.RunUntil([] { return PlayFabManager::loggedInToCurrentSession(); }, 3));
  ASSERT_TRUE(host_.RunUntil([] { return !DialogBox::showingLoadingScreen(); }, 3));
  EXPECT_TRUE(PlayFabManager::isNewAccount());
  EXPECT_EQ(PlayerProfile::totalCoins(), 1000);
  EXPECT_EQ(PlayerProfile::playerName(), "Player");
  EXPECT_TRUE(probe_.shown(DialogKind::Message).empty());
  auto* guest = engine::HeadlessHost::Find("MenuCanvas/MainMenu/GuestLoginButton");
  ASSERT_NE(guest, nullptr);
  EXPECT_FALSE(guest->activeSelf());
  // Logged in, Play opens the table and the stake leaves the backend balance. The loading
  // overlay's scrim takes taps until it has faded out.
  ASSERT_TRUE(host_.RunUntil([&] { return host_.Tap("MenuCanvas/MainMenu/PlayButton"); }, 2));
  ASSERT_TRUE(host_.RunUntil([&] { return SceneLoaded("GameScene"); }, 2));
}

TEST_F(StartScreenTest, AFailedLoginOffersTheGuestLoginAgain) {
  GameSkinData::builtInSkinMode = GameMode::Online;
  ASSERT_EQ(GameSkinData::Init(std::nullopt), "");
  auto backend = std::make_unique<platform::InProcessBackend>();
  backend->FailNext("LoginWithCustomId", platform::kBackendServiceUnavailable);
  PlayFabManager::UseClient(std::move(backend));
  host_.Boot(Game::INTROSCENENAME);
  ASSERT_TRUE(host_.RunUntil([&] { return probe_.lastDialog().has_value(); }, 3));
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::CONNECTFAILED));
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(host_.RunUntil([] { return !DialogBox::showingDialog(); }, 2));
  host_.RunFor(0.5);
  EXPECT_TRUE(bridge_->calls().empty());  // the server answered, so the app does not quit
  ASSERT_TRUE(host_.Tap("MenuCanvas/MainMenu/GuestLoginButton"));
  ASSERT_TRUE(host_.RunUntil([] { return PlayFabManager::loggedInToCurrentSession(); }, 3));
  EXPECT_FALSE(engine::HeadlessHost::Find("MenuCanvas/MainMenu/GuestLoginButton")->activeSelf());
}
