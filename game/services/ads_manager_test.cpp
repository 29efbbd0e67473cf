/*
 * Drives the ad manager end to end against simulated networks in a headless host, checking what
 * players see and which events and callbacks reach the game. The fixture puts shared static state
 * back to a known start, boots a scene holding the dialog layer and the ad manager, and records
 * each interstitial close event with its time. A test then shapes fill, failure and priority,
 * starts the ads, and lets simulated time run until loads, views and countdowns have played out.
 * Settings belong before Boot, since the configuration is handed over when the networks are
 * installed. The banner size rule is tested by itself, without a scene.
 */
#include "game/services/ads_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/services/ads_settings.h"
#include "game/services/banner_size.h"
#include "game/services/house_ad_layer.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_template.h"
#include "platform/ads/simulated_ad_networks.h"

namespace platform {
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// AdSize. Without it a failed size comparison would print raw bytes.
void PrintTo(const AdSize& s, std::ostream* os) {
  *os << s.width << "x" << s.height << (s.adaptive ? " adaptive" : "");
}
}  // namespace platform

namespace varnel {
namespace {

using platform::AdSimConfig;
using platform::AdViewMode;

// Every load fills after half a second; nothing fails; the viewer decides; no consent needed.
AdSimConfig Certain() {
  AdSimConfig config;
  config.consentRequired = false;
  config.consentLatencySeconds = 0.1;
  for (auto* net : {&config.first, &config.second}) {
    // With the map emptied, a test that writes one entry, such as fill["banner"] = 0, changes that
    // placement alone.
    net->fill.clear();
    net->loadLatencySeconds = 0.5;
    net->failureRate = 0;
    net->view = AdViewMode::Player;
    // The waits in the tests are sized by these two values: a 10 s run outlasts the 5 s before an
    // interstitial can be closed, and 10.5 s lies just past the reward countdown. Changing either
    // means revisiting those waits.
    net->closeAfterSeconds = 5;
    net->rewardSeconds = 10;
  }
  return config;
}

void TapThroughHitTest(engine::GameObject* o) {
  HouseAdLayer::TapThroughHitTest(o);
}

// Boot must run before ads_, First(), Second() or Consent() is used. Tests may change the skin,
// the Game switches or the stored preferences between SetUp and Boot.
class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    // Boot passes this store to the simulated networks, and one test writes a consent choice into
    // it before booting, so it has to be in place from the start.
    AppPreferences::UseMemoryStore();
    Game::ResetForTests();
    AdsSettings::ResetForTests();
    AdsManager::ResetForTests();
    engine::Screen::SetSize(1280, 720);
    // Ads are on by default; a test that wants them off calls UseAds(false) before Boot, which
    // replaces this skin.
    UseAds(true);
  }
  // The manager, its events and the settings are static and would otherwise carry over into the
  // next test of the process. Fixture members such as closedSub_ are destroyed only after this has
  // run.
  void TearDown() override {
    AdsManager::ResetForTests();
    AdsSettings::ResetForTests();
    GameSkinData::Reset();
    Game::ResetForTests();
  }

  void UseAds(bool useAds) {
    GameData data;
    data._gameMode = GameMode::Offline;
    data._useAds = useAds;
    data._useTestAds = false;
    // The reward tests expect exactly this amount in their callback.
    data._rewardAdCoins = 500;
    data._tavoAdAppIDAndroid = "house";
    GameSkins skins;
    skins.skins.push_back({data});
    ASSERT_EQ(GameSkinData::Init(skins), "");
  }

  // Installs the simulated networks (unless `off`) and opens a scene with the dialog layer and
  // the ad manager, as the menu scene does.
  void Boot(std::optional<AdSimConfig> config, bool autopilot = true) {
    // The mode and the networks are set before the scene boots, because the scene's setup creates
    // the ad manager. An empty config means ads off and no networks installed. The fixed seed 7
    // keeps runs repeatable.
    AdsSettings::SetCommandLine(config ? platform::AdsMode::Sim : platform::AdsMode::Off);
    if (config) platform::AdServices::InstallSimulated(*config, 7, &AppPreferences::Store());
    HouseAdLayer::autopilot = autopilot;
    engine::SceneManager::Register("AdsScene", [] {
      CreateDialogBox();
      AdsManager::Create();
    });
    host_.Boot("AdsScene");
    host_.Step();
    ads_ = AdsManager::instance.get();
    // A fatal assertion only leaves this function, so callers wrap Boot in
    // ASSERT_NO_FATAL_FAILURE; otherwise the test would go on with a null ads_.
    ASSERT_NE(ads_, nullptr);
    // Time and overlay state are sampled inside the handler, at the moment of the event, and the
    // two vectors share their index. The subscription comes after the boot, since SetUp's reset
    // forgets the events.
    closedSub_ = engine::Event<>::Subscription(AdsManager::onInterstitialClosed, [this] {
      closes_.push_back(engine::Time::unscaledTime());
      loadingAtClose_.push_back(DialogBox::showingLoadingScreen());
    });
  }
  // Starts the ads the way the menu does and waits until the loads have answered.
  void StartAndLoad() {
    // The first call starts the consent flow and the second stands for reaching the main menu.
    // With Certain() consent answers after 0.1 s and a load after 0.5 s, so 3 s leaves ample room
    // for both.
    ads_->StartAdManager();
    ads_->StartAdManager();
    host_.RunFor(3);
  }
  // The casts in these three accessors are unchecked. They hold only after a Boot with a config,
  // which installs the simulated types; the ads-off tests do not call them.
  platform::SimulatedMobileAds* First() {
    return static_cast<platform::SimulatedMobileAds*>(platform::AdServices::First());
  }
  platform::SimulatedPlacementAds* Second() {
    return static_cast<platform::SimulatedPlacementAds*>(platform::AdServices::Second());
  }
  platform::SimulatedConsent* Consent() {
    return static_cast<platform::SimulatedConsent*>(platform::AdServices::Consent());
  }
  HouseAdLayer* Layer() { return HouseAdLayer::instance.get(); }
  double Now() const { return engine::Time::unscaledTime(); }

  engine::HeadlessHost host_;
  AdsManager* ads_ = nullptr;
  std::vector<double> closes_;
  std::vector<bool> loadingAtClose_;
  // Declared last and therefore destroyed first, so the vectors its handler writes to outlive the
  // subscription.
  engine::Event<>::Subscription closedSub_;
};

// Repeated starts while the question is open must neither set up nor request anything; the answer
// alone triggers the setup, and a start after it must not repeat the requests.
TEST_F(Ads, ConsentPendingAtTheMainMenuSetsUpOnceWhenGiven) {
  AdSimConfig config = Certain();
  config.consentRequired = true;
  // The autopilot is off so that the consent form waits for the test's own tap.
  ASSERT_NO_FATAL_FAILURE(Boot(config, false));
  ads_->StartAdManager();  // when the menu starts
  ads_->StartAdManager();  // on reaching the main menu, consent still pending
  ASSERT_TRUE(host_.RunUntil([&] { return Layer()->showingConsentForm(); }, 2));
  ads_->StartAdManager();
  EXPECT_FALSE(ads_->_didInitializeAdsManager);
  EXPECT_EQ(First()->loads(), 0);
  TapThroughHitTest(Layer()->consentButton());
  host_.RunFor(3);
  EXPECT_TRUE(ads_->_didInitializeAdsManager);
  EXPECT_EQ(Consent()->storedChoice(), std::optional<bool>(true));
  // Banner, main interstitial, app-open, exit interstitial and rewarded: one request each.
  EXPECT_EQ(First()->loads(), 5);
  // Another start after setup has to leave the count at 5; a higher number would mean the setup
  // ran twice.
  ads_->StartAdManager();
  host_.RunFor(1);
  EXPECT_EQ(First()->loads(), 5);
  EXPECT_TRUE(ads_->interstitialAdReady());
  EXPECT_TRUE(ads_->rewardVideoReady());
  EXPECT_TRUE(ads_->IsPrivacyButtonDisplyRequired());
}

TEST_F(Ads, NoConsentRequestsNothingAndIsNotAskedAgain) {
  AdSimConfig config = Certain();
  config.consentRequired = true;
  ASSERT_NO_FATAL_FAILURE(Boot(config, false));
  ads_->StartAdManager();
  ASSERT_TRUE(host_.RunUntil([&] { return Layer()->showingConsentForm(); }, 2));
  TapThroughHitTest(Layer()->declineButton());
  host_.RunFor(3);
  ads_->StartAdManager();
  host_.RunFor(3);
  EXPECT_EQ(Consent()->storedChoice(), std::optional<bool>(false));
  EXPECT_FALSE(ads_->_didInitializeAdsManager);
  EXPECT_EQ(First()->loads(), 0);
  EXPECT_EQ(Second()->loads("video"), 0);
  EXPECT_FALSE(ads_->interstitialAdReady() || ads_->rewardVideoReady() || ads_->appOpenAdReady());

  // The next start reads the stored choice: no question, still no ads.
  AdsManager::ResetForTests();
  // A new set of networks over the same store: the declined choice survives while formsShown()
  // starts again from zero.
  platform::AdServices::InstallSimulated(config, 8, &AppPreferences::Store());
  host_.Boot("AdsScene");
  host_.Step();
  // Goes through instance because ads_ was taken from the first boot.
  AdsManager::instance->StartAdManager();
  host_.RunFor(3);
  EXPECT_EQ(Consent()->formsShown(), 0);
  EXPECT_FALSE(AdsManager::instance->_didInitializeAdsManager);
}

TEST_F(Ads, AdsOffAsksNoConsentAndNothingReportsReady) {
  ASSERT_NO_FATAL_FAILURE(Boot(std::nullopt));
  StartAndLoad();
  EXPECT_FALSE(Layer()->showingConsentForm());
  EXPECT_FALSE(ads_->_didConsentGDPRMessage);
  EXPECT_FALSE(ads_->interstitialAdReady() || ads_->rewardVideoReady() ||
               ads_->androidExitInterstitialAdReady() || ads_->appOpenAdReady() ||
               ads_->goodTimeToShowInterstitial() || ads_->IsPrivacyButtonDisplyRequired());
  ads_->ShowBanner();
  EXPECT_FALSE(ads_->showingBannerAd());
}

// With the skin's ad switch off the second network used to load its placements anyway, so the
// menus offered videos that never played. Nothing may report ready then.
TEST_F(Ads, SkinWithoutAdsReportsNothingReadyEvenWithNetworks) {
  UseAds(false);
  ASSERT_NO_FATAL_FAILURE(Boot(Certain()));
  StartAndLoad();
  EXPECT_FALSE(ads_->interstitialAdReady() || ads_->rewardVideoReady() ||
               ads_->androidExitInterstitialAdReady() || ads_->appOpenAdReady());
  int calls = 0;
  ads_->ShowRewardVideo([&](bool, int) { ++calls; });
  // Longer than the 10 s reward countdown, so zero calls cannot merely mean that the reward was
  // still to come.
  host_.RunFor(15);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(Layer()->showingFullScreen());
}

// One row of the interstitial table. Fill and failure are only ever 0 or 1, which makes each
// outcome certain whatever the seed. A failure of 1 still lets the ad load; it fails when shown.
struct InterstitialCase {
  const char* name;
  int admobPriority;
  double firstFill, secondFill;
  double firstFailure, secondFailure;
  bool adsOff;
  bool interstitialsAllowed;
  bool shows;         // a creative appears
  double closeDelay;  // from the creative's close (or the call, when none shows) to the event
};

void PrintTo(const InterstitialCase& c, std::ostream* os) {
  *os << c.name;
}

// Ads itself takes no parameter, so the parameter interface is mixed in here and the plain TEST_F
// cases still run once each.
class InterstitialPaths : public Ads, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(InterstitialPaths, ExactlyOneCloseEventWithItsDelay) {
  const InterstitialCase& c = GetParam();
  // Set after SetUp has reset Game and before Boot, so the manager meets these values from its
  // start.
  Game::admobPriority = c.admobPriority;
  Game::showInterstial = c.interstitialsAllowed;
  AdSimConfig config = Certain();
  config.first.fill["interstitial"] = c.firstFill;
  config.second.fill["video"] = c.secondFill;
  config.first.failureRate = c.firstFailure;
  config.second.failureRate = c.secondFailure;
  ASSERT_NO_FATAL_FAILURE(Boot(c.adsOff ? std::nullopt : std::optional<AdSimConfig>(config)));
  StartAndLoad();
  const double called = Now();
  ads_->ShowInterstitial(false);
  // When no creative appears, the delay is measured from the call itself. SecondFailsToShow, for
  // instance, expects its event 2 s after ShowInterstitial.
  double from = called;
  if (c.shows) {
    ASSERT_TRUE(host_.RunUntil([&] { return Layer()->showingFullScreen(); }, 1));
    // The autopilot closes it like a player, once its close button has appeared.
    ASSERT_TRUE(host_.RunUntil([&] { return !Layer()->showingFullScreen(); }, 10));
    from = Now();
  } else {
    EXPECT_FALSE(Layer()->showingFullScreen());
  }
  // Far longer than the longest delay of 2 s, so a second close event would be caught by the size
  // check. That check is fatal because the lines after it index the first element.
  host_.RunFor(20);
  ASSERT_EQ(closes_.size(), 1u);
  EXPECT_NEAR(closes_[0] - from, c.closeDelay, 0.02);
  EXPECT_TRUE(loadingAtClose_[0]);  // the wait overlay stays up for the caller
}

// The delay tells which path ran: 0.3 s after a first-network ad closes, 2 s for the second
// network and for every row that shows nothing. Priority 0 picks the second network although both
// are filled; -1 and 1 pick the first, and with -1 the second steps in when the first has no fill.
// Row names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, InterstitialPaths,
    ::testing::Values(
        InterstitialCase{"FirstNetworkShown", -1, 1, 1, 0, 0, false, true, true, 0.3},
        InterstitialCase{"FirstNetworkByPriority", 1, 1, 1, 0, 0, false, true, true, 0.3},
        InterstitialCase{"SecondNetworkByPriority", 0, 1, 1, 0, 0, false, true, true, 2.0},
        InterstitialCase{"SecondFillsIn", -1, 0, 1, 0, 0, false, true, true, 2.0},
        InterstitialCase{"FirstFailsToShow", -1, 1, 0, 1, 0, false, true, false, 2.0},
        InterstitialCase{"SecondFailsToShow", 0, 0, 1, 0, 1, false, true, false, 2.0},
        InterstitialCase{"NothingReady", -1, 0, 0, 0, 0, false, true, false, 2.0},
        InterstitialCase{"InterstitialsSwitchedOff", -1, 1, 1, 0, 0, false, false, false, 2.0},
        InterstitialCase{"AdsOff", -1, 1, 1, 0, 0, true, true, false, 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, SixtySecondRuleCountsFromTheRequestEvenWhenNothingShows) {
  AdSimConfig config = Certain();
  config.first.failureRate = 1;  // the main interstitial is ready but will not show
  ASSERT_NO_FATAL_FAILURE(Boot(config));
  StartAndLoad();
  ASSERT_TRUE(ads_->interstitialAdReady());
  EXPECT_TRUE(ads_->goodTimeToShowInterstitial());  // the first of a run is due at once
  const double asked = Now();
  // Sends the request to the first network, the one that fails to show.
  Game::admobPriority = 1;
  ads_->ShowInterstitial(false);
  // No step runs between the two readings, so the stamp must equal the time of the call exactly.
  EXPECT_DOUBLE_EQ(ads_->mLastInterShownTime, asked);
  // The failed ad is replaced; meanwhile the second network's "video" keeps one ready.
  ASSERT_TRUE(host_.RunUntil([&] { return Now() - asked >= 59.9; }, 70));
  // Readiness is asserted first, so that the false on the next line can only come from the clock
  // and not from a missing ad.
  ASSERT_TRUE(ads_->interstitialAdReady());
  EXPECT_FALSE(ads_->goodTimeToShowInterstitial());
  // The limit is inclusive: at 59.9 s the answer is still no, at exactly 60.0 s it is yes. The
  // equality below also relies on the host's steps landing on 60.0.
  ASSERT_TRUE(host_.RunUntil([&] { return Now() - asked >= 60.0; }, 1));
  EXPECT_DOUBLE_EQ(Now() - asked, 60.0);
  EXPECT_TRUE(ads_->goodTimeToShowInterstitial());
  EXPECT_EQ(closes_.size(), 1u);
}

TEST_F(Ads, AFinishedVideoIsLoadedAgain) {
  Game::admobPriority = 0;
  AdSimConfig config = Certain();
  // Leaves the second network's "video" as the only source, so each view has to use it up.
  config.first.fill["interstitial"] = 0;
  ASSERT_NO_FATAL_FAILURE(Boot(config));
  StartAndLoad();
  for (int view = 0; view < 2; ++view) {
    ASSERT_TRUE(ads_->interstitialAdReady()) << view;
    ads_->ShowInterstitial(false);
    ASSERT_TRUE(host_.RunUntil([&] { return Layer()->showingFullScreen(); }, 1));
    // Covers the 5 s until the ad can be closed, the 2 s to the close event and the 0.5 s reload,
    // so the next round finds a video ready.
    host_.RunFor(10);
  }
  EXPECT_EQ(closes_.size(), 2u);
  // One load at the start and one after each of the two views.
  EXPECT_EQ(Second()->loads("video"), 3);
}

TEST_F(Ads, ExitInterstitialHasNoCloseEventButItsFallbackHas) {
  Game::admobPriority = 1;
  ASSERT_NO_FATAL_FAILURE(Boot(Certain()));
  StartAndLoad();
  ASSERT_TRUE(ads_->androidExitInterstitialAdReady());
  ads_->ShowAndroidExitInterstitial();
  ASSERT_TRUE(host_.RunUntil([&] { return Layer()->showingFullScreen(); }, 1));
  host_.RunFor(10);
  EXPECT_TRUE(closes_.empty());
  // The exit interstitial stamps the same clock as the main one, so it also holds back the next
  // main interstitial. The equality needs the ad to appear in the very step of the call, with only
  // the 10 s run in between.
  EXPECT_DOUBLE_EQ(ads_->mLastInterShownTime + 10, Now());
  // Without its own unit the main interstitial stands in, with its close event.
  Game::admobPriority = -1;
  ads_->ShowAndroidExitInterstitial();
  host_.RunFor(10);
  EXPECT_EQ(closes_.size(), 1u);
}

TEST_F(Ads, FirstNetworkRewardPaysOnceAfterTheCountdown) {
  ASSERT_NO_FATAL_FAILURE(Boot(Certain()));
  StartAndLoad();
  ASSERT_TRUE(ads_->rewardVideoReady());
  std::vector<std::pair<bool, int>> paid;
  double paidAt = 0;
  const double asked = Now();
  ads_->ShowRewardVideo([&](bool completed, int amount) {
    paid.push_back({completed, amount});
    paidAt = Now();
  });
  host_.RunFor(15);
  ASSERT_EQ(paid, (std::vector<std::pair<bool, int>>{{true, 500}}));
  // The callback may not come before the full 10 s countdown has played.
  EXPECT_GE(paidAt - asked, 10.0);
  EXPECT_FALSE(AdsManager::_rewardAdCallback);  // the slot is emptied when it pays
  host_.RunFor(3);
  EXPECT_TRUE(ads_->rewardVideoReady());  // a new one was asked for when it closed
}

// The autopilot is off, so each view stays open until the test taps its close button; that makes
// it possible to close after the countdown in one view and before it in the next.
TEST_F(Ads, SecondNetworkRewardLastCallbackWinsAndASkipPaysNothing) {
  Game::admobPriority = 0;
  ASSERT_NO_FATAL_FAILURE(Boot(Certain(), false));
  StartAndLoad();
  std::vector<std::string> paid;
  ads_->ShowRewardVideo([&](bool, int) { paid.push_back("first call"); });
  // Made before any step runs, this call replaces the pending callback. Only one view follows, and
  // it pays this callback alone.
  ads_->ShowRewardVideo([&](bool, int amount) { paid.push_back(std::to_string(amount)); });
  ASSERT_TRUE(host_.RunUntil([&] { return Layer()->showingFullScreen(); }, 1));
  host_.RunFor(10.5);
  EXPECT_TRUE(paid.empty());  // earned, but paid only when the view has closed
  TapThroughHitTest(Layer()->closeButton());
  host_.RunFor(2);
  EXPECT_EQ(paid, (std::vector<std::string>{"500"}));

  // Closed before the countdown ends: skipped, nothing paid, and loaded again.
  paid.clear();
  // Gives the replacement time to load after the first view.
  host_.RunFor(3);
  ASSERT_TRUE(ads_->mTavoRewardReady);
  Game::admobPriority = 0;
  ads_->ShowRewardVideo([&](bool, int) { paid.push_back("skipped"); });
  ASSERT_TRUE(host_.RunUntil([&] { return Layer()->showingFullScreen(); }, 1));
  // Only 3 s of the 10 s countdown, so closing now counts as a skip.
  host_.RunFor(3);
  TapThroughHitTest(Layer()->closeButton());
  host_.RunFor(5);
  EXPECT_TRUE(paid.empty());
  EXPECT_TRUE(ads_->mTavoRewardReady);
  // The initial load, one after the paid view and one after the skipped view.
  EXPECT_EQ(Second()->loads("rewardedVideo"), 3);
}

TEST_F(Ads, RewardWithNothingReadyTellsTheListenersAndNeverCalls) {
  AdSimConfig config = Certain();
  config.first.fill["rewarded"] = 0;
  config.second.fill["rewardedVideo"] = 0;
  ASSERT_NO_FATAL_FAILURE(Boot(config));
  StartAndLoad();
  std::vector<bool> told;
  auto sub =
      AdsManager::onRewardAdLoadedEvent.Subscribe([&](bool ready) { told.push_back(ready); });
  int calls = 0;
  ads_->ShowRewardVideo([&](bool, int) { ++calls; });
  // No step has run since the call, so the listeners must have been told from within
  // ShowRewardVideo itself.
  ASSERT_FALSE(told.empty());
  EXPECT_FALSE(told.back());
  host_.RunFor(12);
  EXPECT_EQ(calls, 0);
  // The periodic check tells the listeners too.
  EXPECT_GE(told.size(), 3u);
  // The handler writes to a local vector while the event is static, so it has to be removed before
  // the test returns.
  AdsManager::onRewardAdLoadedEvent.Unsubscribe(sub);
}

struct BannerCase {
  const char* name;
  int priority;
  bool firstLoads, secondLoads;
  const char* shown;  // the network whose strip shows, or ""
};

void PrintTo(const BannerCase& c, std::ostream* os) {
  *os << c.name;
}

class BannerPriority : public Ads, public ::testing::WithParamInterface<BannerCase> {};

// Both strips are checked in each case, so a row also fails when the two networks show at once.
TEST_P(BannerPriority, TheRightNetworkShows) {
  const BannerCase& c = GetParam();
  Game::admobBannerPriority = c.priority;
  AdSimConfig config = Certain();
  config.first.fill["banner"] = c.firstLoads ? 1 : 0;
  config.second.fill["banner"] = c.secondLoads ? 1 : 0;
  ASSERT_NO_FATAL_FAILURE(Boot(config));
  StartAndLoad();
  ads_->ShowBanner();
  host_.Step();
  // True even in the rows where neither network has a banner: the flag records that a banner is
  // wanted, not that a strip is visible.
  EXPECT_TRUE(ads_->showingBannerAd());
  const std::string shown = c.shown;
  EXPECT_EQ(Layer()->showingBanner("first"), shown == "first");
  EXPECT_EQ(Layer()->showingBanner("second"), shown == "second");
  ads_->HideBanner();
  EXPECT_FALSE(Layer()->showingBanner());
  EXPECT_FALSE(ads_->showingBannerAd());
}

// With both loaded, -1 gives the second network here, whereas the same value favours the first for
// interstitials. Under -1 and 1 the other network fills in when the preferred one has nothing.
INSTANTIATE_TEST_SUITE_P(Table, BannerPriority,
                         ::testing::Values(BannerCase{"DefaultBoth", -1, true, true, "second"},
                                           BannerCase{"DefaultFirstOnly", -1, true, false, "first"},
                                           BannerCase{"DefaultNone", -1, false, false, ""},
                                           BannerCase{"FirstBoth", 1, true, true, "first"},
                                           BannerCase{"FirstSecondOnly", 1, false, true, "second"},
                                           BannerCase{"FirstNone", 1, false, false, ""},
                                           BannerCase{"ZeroBoth", 0, true, true, "second"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, TheMainMenuHidesAFirstNetworkBannerAsSoonAsItLoads) {
  AdSimConfig config = Certain();
  // Any strip seen in this test could then only come from the first network.
  config.second.fill["banner"] = 0;
  ASSERT_NO_FATAL_FAILURE(Boot(config));
  Game::SetUIState(UIScreens::MainMenuScreen);
  ads_->StartAdManager();
  // Consent takes 0.1 s and the load another 0.5 s, so at 0.3 s the banner cannot have loaded yet.
  host_.RunFor(0.3);
  EXPECT_FALSE(ads_->_admobBannerLoaded);
  host_.RunFor(3);
  EXPECT_TRUE(ads_->_admobBannerLoaded);
  EXPECT_FALSE(Layer()->showingBanner());
  // With this switch off, an explicit ShowBanner must not bring up the loaded banner either.
  Game::showBanner = false;
  ads_->ShowBanner();
  EXPECT_FALSE(Layer()->showingBanner());
}

TEST(BannerSize, DiagonalAndAdaptiveRule) {
  // The expected adaptive sizes come from this same network, so those rows check which width the
  // rule passes on, not the height the network answers with.
  platform::SimulatedMobileAds network(platform::AdNetworkSim{},
                                       std::make_shared<platform::AdSimRuntime>(1));
  const auto landscape = platform::ScreenOrientation::LandscapeLeft;
  const auto portrait = platform::ScreenOrientation::Portrait;
  // The diagonal in inches decides: 520 by 390 pixels at 100 dpi is 5.2 by 3.9, exactly 6.5, and
  // still gets the small banner, while 521 by 391 is about 6.51 and gets the full one. In the
  // portrait adaptive rows a nonzero fourth value replaces the screen width, and the fifth divides
  // it: 1000 / 2 = 500, otherwise 1080 / 2 = 540. The first two rows show that a landscape screen
  // keeps a fixed size even with adaptive on.
  struct Case {
    BannerScreen screen;
    bool adaptive;
    platform::AdSize expected;
  } cases[] = {
      {{520, 390, 100, 0, 1, landscape}, true, platform::AdSize::Banner()},      // exactly 6.5"
      {{521, 391, 100, 0, 1, landscape}, true, platform::AdSize::FullBanner()},  // just above
      {{1280, 720, 0, 0, 1, landscape}, false, platform::AdSize::FullBanner()},  // dpi unknown: 96
      {{1080, 2400, 480, 0, 2, portrait}, false, platform::AdSize::Banner()},
      {{1080, 2400, 480, 1000, 2, portrait}, true, network.AnchoredAdaptiveBanner(portrait, 500)},
      {{1080, 2400, 480, 0, 2, portrait}, true, network.AnchoredAdaptiveBanner(portrait, 540)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BannerSizeFor(c.screen, c.adaptive, network), c.expected)
        << c.screen.widthPx << "x" << c.screen.heightPx;
  }
}

TEST_F(Ads, AppOpenAdClosesWithItsEventAfterThreeTenths) {
  ASSERT_NO_FATAL_FAILURE(Boot(Certain()));
  StartAndLoad();
  ASSERT_TRUE(ads_->appOpenAdReady());
  std::vector<double> closed;
  auto sub = AdsManager::onAppOpenClosed.Subscribe([&] { closed.push_back(Now()); });
  ads_->showAppOpenAd();
  // The ad counts as used as soon as it is asked for, before a step has run, so a second request
  // cannot offer it again.
  EXPECT_FALSE(ads_->appOpenAdReady());
  ASSERT_TRUE(host_.RunUntil([&] { return Layer()->showingFullScreen(); }, 1));
  ASSERT_TRUE(host_.RunUntil([&] { return !Layer()->showingFullScreen(); }, 10));
  const double shut = Now();
  host_.RunFor(2);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_NEAR(closed[0] - shut, 0.3, 0.02);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  AdsManager::onAppOpenClosed.Unsubscribe(sub);
  ads_->showAppOpenAd();  // nothing loaded any more: nothing happens
  host_.RunFor(1);
  EXPECT_FALSE(Layer()->showingFullScreen());
}

TEST_F(Ads, PrivacyOptionsFormChangesTheStoredChoice) {
  AdSimConfig config = Certain();
  config.consentRequired = true;
  // Written before Boot so that the start finds an earlier answer and shows no form; only the
  // privacy button then opens one.
  AppPreferences::Store().SetString(platform::SimulatedConsent::kConsentKey, "granted");
  ASSERT_NO_FATAL_FAILURE(Boot(config, false));
  EXPECT_FALSE(ads_->IsPrivacyButtonDisplyRequired());  // not known before the update
  StartAndLoad();
  EXPECT_EQ(Consent()->formsShown(), 0);
  EXPECT_TRUE(ads_->IsPrivacyButtonDisplyRequired());
  ads_->OnPrivacyOptionButtonClicked();
  ASSERT_TRUE(host_.RunUntil([&] { return Layer()->showingConsentForm(); }, 1));
  TapThroughHitTest(Layer()->declineButton());
  host_.RunFor(1);
  EXPECT_EQ(Consent()->storedChoice(), std::optional<bool>(false));
  EXPECT_FALSE(Layer()->showingConsentForm());
}

TEST_F(Ads, TheNetworksNeverDrawFromTheGamesStream) {
  engine::Random::SeedAll(42);
  // A copy taken right after seeding. If loading, showing or reloading an ad drew even once from
  // the game's generator, its next number would differ from the copy's at the end.
  engine::Rng reference = engine::Random::Game();
  ASSERT_NO_FATAL_FAILURE(Boot(Certain()));
  StartAndLoad();
  ads_->ShowInterstitial(false);
  host_.RunFor(12);
  EXPECT_EQ(engine::Random::Game().NextU32(), reference.NextU32());
}

}  // namespace
}  // namespace varnel
