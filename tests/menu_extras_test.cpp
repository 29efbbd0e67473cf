// The menu's extras as a player meets them on the online skin, on the virtual clock: the
// fortune wheel paid with a rewarded video, the forced-update redirect, the rate-us question,
// the cross-promotion window with its picture from a loopback web server, the title news, the
// free-coins video and the share texts. Taps go through the hit test; the pictures land in the
// build folder at 1280x720 and in a narrow window.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/sprites.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/render/render_backend.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/store_links.h"
#include "game/menus/coins_pill.h"
#include "game/menus/fortune_wheel_manager.h"
#include "game/menus/fortune_wheel_rules.h"
#include "game/menus/game_redirect_system.h"
#include "game/menus/menu_extras_rules.h"
#include "game/ui/share_window.h"
#include "platform/ads/simulated_ad_networks.h"
#include "tests/menu_test_fixture.h"
#include "tests/picture_server.h"
#include "tests/window_pictures.h"

using namespace varnel;
using varnel::testing::MenuTest;
using Reply = DialogProbe::Reply;

namespace {

// The promotion's banner, drawn from our own vector picture into a PNG file's bytes.
std::string BannerPng() {
  const std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="256">
    <defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#1d3557"/><stop offset="1" stop-color="#6a2c70"/>
    </linearGradient></defs>
    <rect width="512" height="256" fill="url(#g)"/>
    <circle cx="430" cy="50" r="90" fill="#ffffff" fill-opacity="0.08"/>
    <g transform="translate(330 128) rotate(-12)">
      <rect x="-46" y="-66" width="92" height="132" rx="10" fill="#fdf6e3" stroke="#e9c46a"
            stroke-width="4"/><circle r="22" fill="#e63946"/></g>
    <g transform="translate(415 136) rotate(10)">
      <rect x="-46" y="-66" width="92" height="132" rx="10" fill="#fdf6e3" stroke="#e9c46a"
            stroke-width="4"/><rect x="-18" y="-18" width="36" height="36" fill="#2a9d8f"
            transform="rotate(45)"/></g>
    <rect x="36" y="70" width="200" height="26" rx="13" fill="#f4d35e"/>
    <rect x="36" y="118" width="150" height="16" rx="8" fill="#ffffff" fill-opacity="0.85"/>
    <rect x="36" y="146" width="180" height="16" rx="8" fill="#ffffff" fill-opacity="0.85"/>
  </svg>)svg";
  // The stream reads the string's own memory without copying it, so svg has to stay alive until
  // the surface is loaded.
  SDL_RWops* in = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  // The drawing is rasterised at exactly 512x256, the size the cross-promotion test later expects
  // of the downloaded sprite.
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, 512, 256);
  SDL_RWclose(in);
  // A picture that cannot be rasterised gives an empty string, which the cross-promotion test
  // rejects before it starts its server.
  if (!surface) return "";
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("varnel-banner-" + std::to_string(::getpid()) + ".png");
  IMG_SavePNG(surface, file.c_str());
  SDL_FreeSurface(surface);
  // Binary mode keeps the PNG bytes as they were written. They pass through a file because
  // IMG_SavePNG writes to a path, and the file is removed once they are in memory.
  std::ifstream read(file, std::ios::binary);
  std::stringstream bytes;
  bytes << read.rdbuf();
  std::filesystem::remove(file);
  return bytes.str();
}

// Adds to the menu fixture what these tests share: a log of game events, a wheel clock driven by
// engine time, simulated ads, and a boot with chosen title data, news and launch number. Tests
// prepare ads and preferences first, then call BootOnline, then use menu() and wheel().
class MenuExtrasTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    engine::Screen::SetSize(1280, 720);
    // Every logged event is kept as "key=value", the form Logged looks for, for example
    // "RateUs=False". Subscribing before the boot also catches events sent while the menu starts.
    eventsSub_ = engine::Event<GameEvents, const EventBody&>::Subscription(
        PlayFabManager::onEventLogged, [this](GameEvents, const EventBody& body) {
          events_.push_back(body.key + "=" + body.value);
        });
    // The wheel's waits are measured in ticks, so its clock is a fixed base plus the engine's
    // unscaled time. Running the host for 3 seconds therefore uses up 3 seconds of the free spin's
    // wait, whatever the real clock says.
    FortuneWheelManager::nowTicks = [] {
      return 639'000'000'000'000'000 +
             static_cast<std::int64_t>(engine::Time::unscaledTime() * kTicksPerSecond);
    };
  }
  // The wheel clock, the redirect flag, the share sheet, the render backend and the screen size
  // are static and outlive the test, so each is put back here, before the base fixture takes the
  // rest down. A value left behind would reach the next test in the same process.
  void TearDown() override {
    FortuneWheelManager::nowTicks = FortuneWheelManager::SystemNowTicks;
    GameRedirectSystem::showingRedirectDilaog = false;
    platform::NativeBridge::SetShareSheet(nullptr);
    ShareWindow::Close();
    engine::UIRenderer::SetBackend(nullptr);
    engine::Screen::SetSize(1920, 1080);
    MenuTest::TearDown();
  }

  // The title's data and news on the backend, then the online skin's saved login on launch
  // number `launch`.
  void BootOnline(std::map<std::string, std::string> titleData,
                  std::vector<server::store::NewsItem> news, int launch) {
    // The title has to be stored before the boot, because the menu acts on this data during its
    // first seconds. The assertions in here end only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(backend_->store().PutTitle({"varnel-title", 1000}, titleData, news).ok());
    // For launch 5 the stored count is set to 4 and the boot raises it to 5. The check after the
    // boot catches a count that moved by anything else.
    PlayerPreference::launchCount(launch - 1);  // the boot counts this launch
    ASSERT_NO_FATAL_FAILURE(BootOnlineWithSavedLogin());
    ASSERT_EQ(PlayerPreference::launchCount(), launch);
  }
  // The simulated networks fill every rewarded video at once.
  void UseSimulatedAds() {
    // Consent is stored and the networks are installed before the boot, so the ads are already in
    // place when the menu starts. A failure rate of 0 on both networks takes chance out of the
    // test.
    AppPreferences::Store().SetString(platform::SimulatedConsent::kConsentKey, "granted");
    platform::AdSimConfig config = platform::AdSimConfig::Shipped();
    config.first.failureRate = 0;
    config.second.failureRate = 0;
    platform::AdServices::InstallSimulated(config, 7, &AppPreferences::Store());
    AdsSettings::SetCommandLine(platform::AdsMode::Sim);
  }
  // A player watches the house ad until its reward is earned, then closes it.
  void WatchTheVideo() {
    // Playback starts some frames after the request, so the layer gets up to 3 seconds to appear.
    ASSERT_TRUE(host_.RunUntil([] { return HouseAdLayer::instance->showingFullScreen(); }, 3));
    const platform::AdSimConfig config = platform::AdSimConfig::Shipped();
    // Either network may have filled the request, so the wait covers the longer of the two reward
    // times plus half a second. With 5 and 8 seconds it would run 8.5. Closing earlier could end
    // the view before the reward is earned.
    host_.RunFor(std::max(config.first.rewardSeconds, config.second.rewardSeconds) + 0.5);
    HouseAdLayer::TapThroughHitTest(HouseAdLayer::instance->closeButton());
    ASSERT_TRUE(host_.RunUntil([] { return !HouseAdLayer::instance->showingFullScreen(); }, 2));
  }
  void Pictures(const std::string& name) { varnel::testing::SaveWindowPictures(host_, name); }
  // Returns the texts of the bridge calls of one kind, in the order they were made, so index 0 is
  // the first share or opened link of the test.
  std::vector<std::string> Calls(const char* what) const {
    std::vector<std::string> out;
    for (const auto& call : bridge_->calls())
      if (call.what == what) out.push_back(call.text);
    return out;
  }
  // Matches the whole "key=value" string against everything logged since SetUp. The list is not
  // cleared, so a false answer covers the entire test so far.
  bool Logged(const std::string& event) const {
    return std::find(events_.begin(), events_.end(), event) != events_.end();
  }
  // Null while no menu is loaded. The tests use the result without a check, so they call it only
  // after a boot has brought the menu up.
  FortuneWheelManager* wheel() const { return menu() ? menu()->_freeRewardManager.get() : nullptr; }

  // Declared before the subscription on purpose: members are destroyed in reverse order, so the
  // subscription goes first, while the vector its handler writes to still exists.
  std::vector<std::string> events_;
  engine::Event<GameEvents, const EventBody&>::Subscription eventsSub_;
};

constexpr const char* kWheel = "Windows/FortuneWheelWindow/Panel/";

// Follows one wheel through two spins. The first is paid with a video and watched to its end, the
// second is free and cut short by the back key, and the coin total is checked after each.
TEST_F(MenuExtrasTest, TheWheelOpensFromTheMenuAndARewardedVideoPaysForASpin) {
  UseSimulatedAds();
  ASSERT_NO_FATAL_FAILURE(BootOnline({}, {}, 3));
  // The paid button offers a video only when one is loaded, so the test waits for it before
  // opening the wheel.
  ASSERT_TRUE(host_.RunUntil([] { return AdsManager::instance->rewardVideoReady(); }, 10));
  const int coins = PlayerProfile::totalCoins();
  ASSERT_TRUE(Tap("MainMenu/Buttons/FortuneWheelButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::FortuneWheelWindow); }, 2));
  Settle();
  // The first opening starts the wait for the free spin; a ready video pays for one now.
  EXPECT_TRUE(AppPreferences::Store().HasKey(FortuneWheelManager::LAST_FREE_TURN_TIME_NAME));
  EXPECT_EQ(LabelText(std::string(kWheel) + "Coins/Amount"), CoinsText(coins));
  EXPECT_EQ(LabelText(std::string(kWheel) + "PaidTurnButton"), Game::GetLocTxt(LKeys::VIDEO));
  host_.RunFor(3);  // part of the 10-second wait passes
  ASSERT_TRUE(Tap(std::string(kWheel) + "PaidTurnButton"));
  ASSERT_NO_FATAL_FAILURE(WatchTheVideo());
  ASSERT_TRUE(host_.RunUntil([&] { return wheel()->isStarted(); }, 2));
  Pictures("menu_wheel_spinning");
  // The prize is credited when the wheel stops. While it turns, the total must still be the one
  // read before the spin.
  EXPECT_EQ(PlayerProfile::totalCoins(), coins);  // a video spin costs no coins
  ASSERT_TRUE(host_.RunUntil([&] { return !wheel()->isStarted(); }, 5));
  // The winning sector is not fixed by the test. It is read from the wheel after the stop, and the
  // expected prize is taken from the same sector table the wheel pays from.
  const int sector = wheel()->finalSector();
  const int reward = wheel()->Sectors[static_cast<std::size_t>(sector)].RewardValue;
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + reward);
  host_.RunFor(0.6);
  EXPECT_TRUE(Active(std::string(kWheel) + "DeltaCoins"));
  EXPECT_EQ(LabelText(std::string(kWheel) + "DeltaCoins"), "+" + std::to_string(reward));
  Pictures("menu_wheel_paid_out");
  // The spin restarted the free spin's wait, as a free spin does.
  host_.RunFor(4);
  // Since the window first opened, the 3 seconds before the tap, the video, the spin and these
  // last seconds have gone by. The free spin is still not due, because its wait began again with
  // the paid spin.
  EXPECT_FALSE(wheel()->isFreeTurnAvailable());

  // The back key closes the wheel like any window; a spin then lands and pays at once.
  host_.RunFor(3);
  // Runs up to the end of the restarted wait instead of to a fixed moment, since the length of the
  // spin before it is not fixed here.
  ASSERT_TRUE(host_.RunUntil([&] { return wheel()->isFreeTurnAvailable(); }, 2));
  host_.RunFor(0.3);
  ASSERT_TRUE(Tap(std::string(kWheel) + "FreeTurnButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return wheel()->isStarted(); }, 1));
  // One second in, the wheel is still turning, so the back key arrives in the middle of a spin.
  host_.RunFor(1);
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::FortuneWheelWindow); }, 2));
  // Closing must finish the spin at once. A wheel left started behind a closed window would hold a
  // prize that was never paid.
  EXPECT_FALSE(wheel()->isStarted());
  const int second = wheel()->Sectors[static_cast<std::size_t>(wheel()->finalSector())].RewardValue;
  // Both prizes are in the total exactly once. With 1000 coins, a first prize of 200 and a second
  // of 50 it must read 1250, so a lost or doubled second payment fails here.
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + reward + second);
}

// Takes the other way to a rewarded video: the paid spin is refused for lack of coins, the refusal
// leads to an offer of free coins, and the full view pays coins and does not turn the wheel.
TEST_F(MenuExtrasTest, TheWheelsFreeCoinsOfferPaysTheRewardOfAFullView) {
  // The video is still loading when the player, short of coins, asks for a paid spin.
  AppPreferences::Store().SetString(platform::SimulatedConsent::kConsentKey, "granted");
  platform::AdSimConfig config = platform::AdSimConfig::Shipped();
  config.first.failureRate = config.second.failureRate = 0;
  // A load time of 12 seconds keeps both networks empty through the boot and the first dialog. A
  // video ready earlier would pay for the spin directly, and the lack of coins would never come
  // up.
  config.first.loadLatencySeconds = config.second.loadLatencySeconds = 12;
  platform::AdServices::InstallSimulated(config, 7, &AppPreferences::Store());
  AdsSettings::SetCommandLine(platform::AdsMode::Sim);
  ASSERT_NO_FATAL_FAILURE(BootOnline({}, {}, 3));
  ASSERT_FALSE(AdsManager::instance->rewardVideoReady());
  // Leaves exactly 120 coins whatever the account started with: from 1000, 880 are taken away. The
  // balance has to be too low for a paid spin.
  PlayerProfile::SubtractCoins(PlayerProfile::totalCoins() - 120);
  menu()->ShowFortuneWheelWindow();
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::FortuneWheelWindow); }, 2));
  Settle();
  wheel()->TurnWheelButtonClick();
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::NOTENOUGHCOINS));
  // The video has to finish loading while the first dialog is still open, because the answer to
  // that dialog leads to the offer only if there is a video to show.
  ASSERT_TRUE(host_.RunUntil([] { return AdsManager::instance->rewardVideoReady(); }, 20));
  AnswerAndSettle(Reply::Confirm);
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::CHANCETOEARNCOINS));
  EXPECT_EQ(probe_.lastDialog()->confirmLabel, Game::GetLocTxt(LKeys::GET));
  AnswerAndSettle(Reply::Confirm);
  ASSERT_NO_FATAL_FAILURE(WatchTheVideo());
  host_.RunFor(0.6);
  const int reward = GameSkinData::gameSkin()->currentGameData().rewardAdCoins();
  EXPECT_EQ(PlayerProfile::totalCoins(), 120 + reward);
  // The window's own label must agree with the profile, so the reward has to refresh the open
  // wheel as well as the stored total.
  EXPECT_EQ(LabelText(std::string(kWheel) + "Coins/Amount"), CoinsText(120 + reward));
  EXPECT_FALSE(wheel()->isStarted());  // coins, not a spin
}

TEST_F(MenuExtrasTest, TheWheelNeedsTheLogin) {
  // Only the stored login flag is set here. The wheel must go by the real backend login, so it
  // answers with an alert and stays shut.
  PlayerPreference::isLoggedIn(true);
  BootToMainMenu();  // the offline skin: no backend login
  menu()->ShowFortuneWheelWindow();
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->title, TitleCase(LKeys::ALERT));
  EXPECT_FALSE(WindowOpen(UIWindows::FortuneWheelWindow));
}

std::string RedirectData(bool forced) {
  // The online skin is the second entry.
  return std::string(R"([{}, {"android": {"suspended": true, "forceupdate": )") +
         (forced ? "true" : "false") + R"(, "targetapp": "com.varnel.next"}}])";
}

// The redirect and the rating question compete for the same seconds after the boot. The redirect
// has to win, survive the back key, and leave the question unasked even after it has gone.
TEST_F(MenuExtrasTest, AForcedRedirectStaysThroughTheBackKeyAndHoldsBackTheRatingQuestion) {
  // Launch 5 would ask for a rating 3 s after the main menu.
  ASSERT_NO_FATAL_FAILURE(BootOnline({{Game::TD_GAME_REDIRECT_CONFIG, RedirectData(true)}}, {}, 5));
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingDialog(); }, 2));
  EXPECT_TRUE(GameRedirectSystem::showingRedirectDilaog);
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::DOWNLOADMESSAGE));
  // A forced redirect has no second button, which leaves the store as the only way on.
  EXPECT_TRUE(probe_.lastDialog()->otherLabel.empty());
  Settle();
  host_.RunFor(3);  // the new-account tip and the overlay have gone
  Pictures("menu_redirect_forced");
  // Three presses a second apart, so a dialog that closed on the first and came back, or gave way
  // only to a repeated press, would not pass unnoticed.
  for (int i = 0; i < 3; ++i) {
    host_.PressBack();
    host_.RunFor(1);
  }
  EXPECT_TRUE(DialogBox::showingDialog());
  EXPECT_TRUE(GameRedirectSystem::showingRedirectDilaog);
  // The 3 seconds after which launch 5 asks have passed by now, and the event that goes with the
  // question was not logged.
  EXPECT_FALSE(Logged("enjoying=true"));
  ASSERT_TRUE(probe_.Answer(Reply::Confirm));
  ASSERT_TRUE(host_.RunUntil([] { return !DialogBox::showingDialog(); }, 2));
  EXPECT_FALSE(GameRedirectSystem::showingRedirectDilaog);
  // Comparing the whole list proves that one link was opened, that it is the page of the target
  // app from the title data, and that the back presses opened nothing.
  EXPECT_EQ(Calls("open-url"),
            (std::vector<std::string>{StoreLinks::DetailsPage("com.varnel.next")}));
  // Four seconds is longer than the question's 3-second delay, so a question merely put off until
  // the redirect closed would appear in this time.
  host_.RunFor(4);
  EXPECT_FALSE(Logged("enjoying=true"));  // its time passed while the redirect was up
}

// The same data with forceupdate false: the dialog gains a Later button, the back key dismisses
// it, and no store page is opened.
TEST_F(MenuExtrasTest, ARedirectThatIsNotForcedGoesWithTheBackKey) {
  ASSERT_NO_FATAL_FAILURE(
      BootOnline({{Game::TD_GAME_REDIRECT_CONFIG, RedirectData(false)}}, {}, 3));
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingDialog(); }, 2));
  EXPECT_EQ(probe_.lastDialog()->otherLabel, Game::GetLocTxt(LKeys::LATER));
  Settle();
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([] { return !DialogBox::showingDialog(); }, 2));
  // The flag is read a moment after the dialog has gone, which leaves the redirect a few frames to
  // take its end into account.
  host_.RunFor(0.1);
  EXPECT_FALSE(GameRedirectSystem::showingRedirectDilaog);
  EXPECT_TRUE(Calls("open-url").empty());
}

TEST_F(MenuExtrasTest, TheRatingQuestionOnLaunchFiveOpensTheStorePage) {
  ASSERT_NO_FATAL_FAILURE(BootOnline({}, {}, 5));
  // The question must not greet the player at once. It is due 3 seconds after the main menu, and
  // the wait of up to 4 seconds below covers that.
  EXPECT_FALSE(DialogBox::showingDialog());
  ASSERT_TRUE(RunUntilDialog(4));
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::RATEUSREQUEST));
  EXPECT_EQ(probe_.lastDialog()->confirmLabel, Game::GetLocTxt(LKeys::RATENOW));
  EXPECT_TRUE(Logged("enjoying=true"));
  // Being asked and having rated are stored separately. The first is already set while the
  // question is on screen, the second only after the player agrees.
  EXPECT_TRUE(PlayerPreference::askedOnceIfEnjoyingTheGame());
  AnswerAndSettle(Reply::Confirm);
  EXPECT_TRUE(Logged("RateUs=True"));
  EXPECT_TRUE(PlayerPreference::didRate());
  EXPECT_EQ(Calls("open-url"), (std::vector<std::string>{StoreLinks::AppPage()}));
}

TEST_F(MenuExtrasTest, LaterKeepsTheRatingQuestionForALaterLaunchButNotThisRun) {
  ASSERT_NO_FATAL_FAILURE(BootOnline({}, {}, 10));
  ASSERT_TRUE(RunUntilDialog(4));
  AnswerAndSettle(Reply::Other);
  EXPECT_TRUE(Logged("RateUs=False"));
  // Later leaves the rating unset, which keeps the question open for another launch.
  EXPECT_FALSE(PlayerPreference::didRate());
  EXPECT_TRUE(Calls("open-url").empty());
  // Back from a table: the main menu again, and no second question in this run.
  engine::SceneManager::LoadScene(Game::INTROSCENENAME);
  // Five seconds in the reloaded menu outlast the 3-second delay, so a question started again by
  // the scene would be seen.
  host_.RunFor(5);
  EXPECT_FALSE(DialogBox::showingDialog());
}

TEST_F(MenuExtrasTest, LaunchOneAsksNothing) {
  ASSERT_NO_FATAL_FAILURE(BootOnline({}, {}, 1));
  // Six seconds go past the moment the rating question would appear, and the probe's record then
  // shows that no question came up at any time, not just that none is open now.
  host_.RunFor(6);
  EXPECT_TRUE(probe_.shown(DialogKind::Question).empty());
  EXPECT_FALSE(IsAnyWindowOpen());
}

// --- cross-promotion ---

std::string Promotion(const std::string& entry) {
  // The online skin reads the second element, so the tested entry goes there. The first has showad
  // false, so reading the wrong element would show no window.
  return "[{\"showad\": false}, " + entry + "]";
}

// Launch 7 is one on which the promotion is due. The picture travels over real loopback HTTP, and
// the test follows it from the title data to the sprite and on to the opened link.
TEST_F(MenuExtrasTest, TheCrossPromotionWindowShowsThePictureOfTheWebServerAndVisitsTheLink) {
  const std::string png = BannerPng();
  ASSERT_FALSE(png.empty());
  varnel::testing::PictureServer server("/banner.png", png, "image/png");
  ASSERT_NE(server.port(), 0);
  // Here showad is the text "True" and not a JSON boolean, while the cases further down use a
  // plain true, so both spellings have to be accepted.
  const std::string entry = R"({"showad": "True", "androidappurl": "https://example.com/tarrow",
                                 "picurlandroid": ")" +
                            server.Url("/banner.png") + "\"}";
  ASSERT_NO_FATAL_FAILURE(BootOnline({{Game::TD_CROSS_PROMOTION_DATA, Promotion(entry)}}, {}, 7));
  // The window waits for its picture to download, so it gets up to 8 seconds.
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::LumoAdsWindow); }, 8));
  EXPECT_TRUE(Game::showedLumoAds);
  EXPECT_TRUE(Logged("ShowLumoAdLink=https://example.com/tarrow"));
  engine::Image* banner = menu()->_adBannerImage.get();
  // The sprite is checked as soon as the window is open: the banner has to be there from the first
  // moment, not filled in later.
  ASSERT_TRUE(banner && banner->sprite());
  // 512 by 256 is the size BannerPng drew, which shows that the sprite came from the served file.
  EXPECT_EQ(banner->sprite()->width(), 512);
  EXPECT_EQ(banner->sprite()->height(), 256);
  Settle();
  host_.RunFor(3);  // the new-account tip and the overlay have gone
  Pictures("menu_cross_promotion");
  ASSERT_TRUE(Tap("Windows/LumoAdsWindow/Panel/Body/CheckOutButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::LumoAdsWindow); }, 2));
  EXPECT_EQ(Calls("open-url"), (std::vector<std::string>{"https://example.com/tarrow"}));
  EXPECT_TRUE(Logged("VisitLumoAdLink=https://example.com/tarrow"));
}

struct PromotionCase {
  const char* name;
  std::string data;  // the title data; PICTURE stands for the picture's address
  // Launch 7 is due for a promotion, so a case that keeps this default stays silent because of its
  // data and not because of its launch number.
  int launch = 7;
};

// GoogleTest finds this by its name and signature and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const PromotionCase& c, std::ostream* out) {
  *out << c.name;
}

// Joins the menu fixture to the parameter interface, so each row of the table below gets a boot of
// its own.
class CrossPromotionSilence : public MenuExtrasTest,
                              public ::testing::WithParamInterface<PromotionCase> {};

TEST_P(CrossPromotionSilence, ShowsNothingAndSpendsTheRun) {
  varnel::testing::PictureServer server("/banner.png", BannerPng(), "image/png");
  std::string data = GetParam().data;
  // Puts the server's address in place of every PICTURE, 7 being the length of that word.
  // "PICTURE.missing" thus becomes an address ending in "/banner.png.missing", a path the server
  // was not given. The loop ends because the inserted address does not contain the word itself.
  for (std::size_t at; (at = data.find("PICTURE")) != std::string::npos;)
    data.replace(at, 7, server.Url("/banner.png"));
  ASSERT_NO_FATAL_FAILURE(
      BootOnline({{Game::TD_CROSS_PROMOTION_DATA, data}}, {}, GetParam().launch));
  host_.RunFor(6);
  EXPECT_FALSE(WindowOpen(UIWindows::LumoAdsWindow));
  // The run's one promotion counts as used even when nothing could be shown: launch 7 gives 7 % 7
  // = 0 and sets the flag, launch 8 gives 1 and leaves it alone.
  EXPECT_EQ(Game::showedLumoAds, GetParam().launch % 7 == 0);
  EXPECT_TRUE(Calls("open-url").empty());
}

// Each row spoils one condition and leaves the rest usable. The first has a complete entry but
// comes on launch 8, the second has an entry only for the first skin, and the last points to a
// file link although its picture can be fetched.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrossPromotionSilence,
    ::testing::Values(
        PromotionCase{"NotTheSeventhLaunch",
                      Promotion(R"({"showad":true,"androidappurl":"https://example.com/a",
                                     "picurlandroid":"PICTURE"})"),
                      8},
        PromotionCase{"NoEntryForTheSkin",
                      R"([{"showad":true,"androidappurl":"https://example.com/a",
                          "picurlandroid":"PICTURE"}])"},
        PromotionCase{"BrokenJson", "[{\"showad\": tru"},
        PromotionCase{"ShowAdFalse",
                      Promotion(R"({"showad":"false","androidappurl":"https://example.com/a",
                                     "picurlandroid":"PICTURE"})")},
        PromotionCase{"PictureNotFound",
                      Promotion(R"({"showad":true,"androidappurl":"https://example.com/a",
                                     "picurlandroid":"PICTURE.missing"})")},
        PromotionCase{"PictureNotAnImage",
                      Promotion(R"({"showad":true,"androidappurl":"https://example.com/a",
                                     "picurlandroid":"http://127.0.0.1:1/none.png"})")},
        PromotionCase{"LinkNotOnTheWeb",
                      Promotion(R"({"showad":true,"androidappurl":"file:///etc/hosts",
                                     "picurlandroid":"PICTURE"})")}),
    [](const ::testing::TestParamInfo<PromotionCase>& info) { return info.param.name; });

// --- title news ---

TEST_F(MenuExtrasTest, TheNewsDialogComesOnceARunAndTheWindowFetchesTheNews) {
  // The same news is shown in two places, by a dialog soon after the boot and by the news window
  // on request. The dialog puts the title in capitals, while the window keeps it as written.
  ASSERT_NO_FATAL_FAILURE(BootOnline(
      {}, {{"n1", 1700000000000, "Winter tables", "Snowy felt and a new card back this week."}},
      3));
  ASSERT_TRUE(RunUntilDialog(2));
  EXPECT_EQ(probe_.lastDialog()->title, ToUpperText("Winter tables"));
  EXPECT_EQ(probe_.lastDialog()->body, "Snowy felt and a new card back this week.");
  AnswerAndSettle(Reply::Confirm);
  // Loading the intro scene again stands for coming back from a table. The news dialog has been
  // shown in this run and must not return.
  engine::SceneManager::LoadScene(Game::INTROSCENENAME);
  host_.RunFor(3);
  EXPECT_FALSE(DialogBox::showingDialog());

  ASSERT_TRUE(Tap("MainMenu/Buttons/NewsButton"));
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingLoadingScreen(); }, 1));
  // The newest loading screen in the probe's record must name the news, since the boot may have
  // shown loading screens of its own.
  EXPECT_EQ(probe_.shown(DialogKind::Loading).back().title, Game::GetLocTxt(LKeys::FETCHINGNEWS));
  ASSERT_TRUE(host_.RunUntil([] { return !DialogBox::showingLoadingScreen(); }, 3));
  EXPECT_TRUE(WindowOpen(UIWindows::TitleNewsWindow));
  EXPECT_EQ(LabelText("Windows/TitleNewsWindow/Panel/Body/NewsTitle"), "Winter tables");
  EXPECT_EQ(LabelText("Windows/TitleNewsWindow/Panel/Body/NewsBody"),
            "Snowy felt and a new card back this week.");
  Settle();
  host_.RunFor(3);  // the new-account tip and the overlay have gone
  Pictures("menu_title_news");
}

TEST_F(MenuExtrasTest, NewsWithoutABodyShowsNoDialogAndNoNewsClosesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(BootOnline({}, {{"n1", 1700000000000, "Title only", ""}}, 3));
  host_.RunFor(2);
  EXPECT_FALSE(DialogBox::showingDialog());
  // The launch's news counts as shown even though an empty body brought no dialog, so it is not
  // tried again later in the run.
  EXPECT_TRUE(Game::showedTitleNewsOnlaunch);
  // The news is emptied after the boot. The window can report that there is none only by asking
  // the backend when it opens, not by reusing what the boot received.
  ASSERT_TRUE(backend_->store().PutTitle({"varnel-title", 1000}, {}, {}).ok());
  ASSERT_TRUE(Tap("MainMenu/Buttons/NewsButton"));
  ASSERT_TRUE(RunUntilDialog(3));
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::NONEWS));
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  AnswerAndSettle(Reply::Confirm);
  // With nothing to display, answering the message also closes the window behind it.
  EXPECT_FALSE(WindowOpen(UIWindows::TitleNewsWindow));
}

TEST_F(MenuExtrasTest, CancellingTheNewsClosesTheWindowAndDropsTheAnswer) {
  ASSERT_NO_FATAL_FAILURE(BootOnline({}, {{"n1", 1700000000000, "Winter tables", "Snow."}}, 3));
  ASSERT_TRUE(RunUntilDialog(2));
  // The launch dialog carries the same news and has to be out of the way before the menu button
  // can take a tap.
  AnswerAndSettle(Reply::Confirm);
  ASSERT_TRUE(Tap("MainMenu/Buttons/NewsButton"));
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingLoadingScreen(); }, 1));
  // The back key comes while the request is still running, so the answer arrives when nobody is
  // waiting for it.
  host_.PressBack();  // while the window still slides in
  ASSERT_TRUE(host_.RunUntil([] { return !DialogBox::showingLoadingScreen(); }, 1));
  ASSERT_TRUE(host_.RunUntil([&] { return !IsAnyWindowOpen(); }, 2));
  // Two seconds give a late answer time to arrive. It must neither reopen the window nor raise a
  // dialog, and the empty title label shows that it was not written into the closed window either.
  host_.RunFor(2);
  EXPECT_FALSE(IsAnyWindowOpen());
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_EQ(LabelText("Windows/TitleNewsWindow/Panel/Body/NewsTitle"), "");
}

// --- free coins ---

TEST_F(MenuExtrasTest, FreeCoinsFromAVideoAreCreditedAtTheReward) {
  UseSimulatedAds();
  ASSERT_NO_FATAL_FAILURE(BootOnline({}, {}, 3));
  ASSERT_TRUE(host_.RunUntil([] { return AdsManager::instance->rewardVideoReady(); }, 10));
  host_.RunFor(0.2);
  // The button's animation follows the state of the ads: it plays the enabled sequence once a
  // video is ready, after a short moment for the menu to notice.
  EXPECT_EQ(menu()->_freeChipsAnimation->sequence(), IntroScreenUIController::REWARDADENABLEDKEY);
  const int coins = PlayerProfile::totalCoins();
  const int reward = GameSkinData::gameSkin()->currentGameData().rewardAdCoins();
  ASSERT_TRUE(Tap("MainMenu/Header/Right/FreeCoins/FreeCoinsButton"));
  ASSERT_TRUE(RunUntilDialog());
  // The question is put together from translated words around the number, so a reward of 100 reads
  // as the first phrase, then 100, the word for coins and a full stop.
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::VIEWADTOGET) + " " +
                                           std::to_string(reward) + " " +
                                           Game::GetLocTxt(LKeys::COINS) + ".");
  AnswerAndSettle(Reply::Confirm);
  ASSERT_NO_FATAL_FAILURE(WatchTheVideo());
  ASSERT_TRUE(RunUntilDialog(2));
  EXPECT_EQ(probe_.lastDialog()->body, FreeCoinsRewardText(reward));
  // The coins are already there while the message is open, so a player who quits at this point
  // keeps them. The same check after the answer shows that dismissing it does not pay a second
  // time.
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + reward);  // before the dialog is dismissed
  AnswerAndSettle(Reply::Confirm);
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + reward);
}

TEST_F(MenuExtrasTest, FreeCoinsWithoutAVideoRestTheButton) {
  ASSERT_NO_FATAL_FAILURE(BootOnline({}, {}, 3));
  // UseSimulatedAds was not called, so no video is ready. The tap then opens no dialog, and the
  // button's animation stays on the disabled sequence.
  ASSERT_TRUE(Tap("MainMenu/Header/Right/FreeCoins/FreeCoinsButton"));
  host_.RunFor(1);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_EQ(menu()->_freeChipsAnimation->sequence(), IntroScreenUIController::REWARDADDISABLEDKEY);
}

// --- sharing ---

// The store links of each skin, the online skin's second.
constexpr const char* kShareLinks =
    R"([{"message": "Solo: https://example.com/solo"},
        {"message": "Android: https://example.com/get\niPhone: https://example.com/online"}])";

TEST_F(MenuExtrasTest, TheShareTextsGoToTheShareSheet) {
  ASSERT_NO_FATAL_FAILURE(BootOnline({{Game::TD_APP_SHARE_URLS, kShareLinks}}, {}, 3));
  const std::string name = PlayerProfile::playerName();
  const std::string title = GameSkinData::gameSkin()->currentGameData().gameTitle();
  const std::string links = PlayFabManager::shareUrlAvailablePlatformsMessage();
  // In the title data the line break is a JSON escape inside a raw string. After parsing it has to
  // be a real one, so that each store link gets its own line.
  ASSERT_EQ(links, "Android: https://example.com/get\niPhone: https://example.com/online");
  const std::string subject = ShareSubjectText(name, title);
  ASSERT_TRUE(Tap("MainMenu/Buttons/ShareButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return !Calls("share").empty(); }, 1));
  // The bridge records a share as three parts joined by line breaks. Sharing the game puts the
  // subject in the first two and the message in the third.
  EXPECT_EQ(Calls("share")[0], subject + "\n" + subject + "\n" + ShareTheGameText(title, links));
  EXPECT_TRUE(Logged("ShareGame=true"));

  Game::roomName = "DunloRoom_0457";
  menu()->SharePrivateRoomCode();
  const std::string text = SharePrivateRoomCodeText(title, links, "DunloRoom_0457");
  // Only the digits after the underscore are shown to the friend: "DunloRoom_0457" becomes room
  // code 0457.
  EXPECT_NE(text.find("Room code: 0457\n"), std::string::npos);
  // For a private room the message fills both the second and the third part, unlike the other two
  // kinds of share.
  EXPECT_EQ(Calls("share")[1], subject + "\n" + text + "\n" + text);

  // The table's share from the game scene, with no menu scene loaded.
  engine::SceneManager::Register("Elsewhere", [] {});
  // An empty scene replaces the menu, and the check below confirms it is gone. ShareRoomCode is
  // static, so it has to work without a menu controller.
  engine::SceneManager::LoadScene("Elsewhere");
  host_.RunFor(0.5);
  ASSERT_FALSE(SceneLoaded(Game::INTROSCENENAME));
  IntroScreenUIController::ShareRoomCode("0457");
  EXPECT_EQ(Calls("share")[2],
            subject + "\n" + subject + "\n" + ShareRoomCodeText(title, links, "0457", name));
}

// The menu's Share reaches the desktop's share window, as the app installs it at boot: the
// window shows the recommendation word for word, Copy puts exactly that on the clipboard, and
// its close button gives the menu back.
TEST_F(MenuExtrasTest, TheMenusShareOpensTheShareWindowAndCopyTakesTheWholeText) {
  ASSERT_NO_FATAL_FAILURE(BootOnline({{Game::TD_APP_SHARE_URLS, kShareLinks}}, {}, 3));
  // Replaces the share sheet for this test only, since TearDown sets it back to null.
  ShareWindow::InstallAsShareSheet();
  const std::string title = GameSkinData::gameSkin()->currentGameData().gameTitle();
  const std::string subject = ShareSubjectText(PlayerProfile::playerName(), title);
  const std::string text =
      ShareTheGameText(title, PlayFabManager::shareUrlAvailablePlatformsMessage());
  ASSERT_NE(text.find("https://example.com/online"), std::string::npos) << text;

  engine::Trace::SetEnabled(true);
  ::testing::internal::CaptureStdout();
  // The results are kept and checked later because a failed assertion here would leave the
  // function with the output still captured and the trace still on.
  const bool tapped = Tap("MainMenu/Buttons/ShareButton");
  const bool opened = host_.RunUntil([] { return ShareWindow::IsOpen(); }, 1);
  const std::string trace = ::testing::internal::GetCapturedStdout();
  engine::Trace::SetEnabled(false);
  ASSERT_TRUE(tapped);
  ASSERT_TRUE(opened);
  // The trace writes the message on a single line, so the expected text has its line breaks turned
  // into spaces. The window and the clipboard below must keep the original breaks.
  std::string oneLine = text;
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  // The space in front and the line break behind pin down the whole entry, so a shortened or
  // extended subject would not match.
  EXPECT_NE(trace.find(" share " + subject + "\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" share-text " + oneLine + "\n"), std::string::npos) << trace;
  EXPECT_EQ(ShareWindow::Current()->subject(), subject);
  EXPECT_EQ(ShareWindow::Current()->text(), text);

  host_.RunFor(0.6);  // the buttons grow in
  Pictures("menu_share_window");
  // The share window stands on a canvas of its own, outside the menu, so its buttons are tapped
  // through the host by their full path.
  ASSERT_TRUE(host_.Tap("ShareCanvas/Screen/Window/CopyButton"));
  host_.RunFor(0.5);
  EXPECT_EQ(bridge_->ClipboardText(), text);
  EXPECT_EQ(DialogBox::currentToast(),
            platform::LocalizationTable::Shared().Lookup(ShareWindow::kCopiedKey));

  ASSERT_TRUE(host_.Tap("ShareCanvas/Screen/Window/CloseButton"));
  host_.RunFor(0.5);
  EXPECT_FALSE(ShareWindow::IsOpen());
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
  EXPECT_TRUE(Tap("MainMenu/Buttons/ShareButton")) << "the menu takes taps again";
}

TEST_F(MenuExtrasTest, NoShareWithoutANetwork) {
  ASSERT_NO_FATAL_FAILURE(BootOnline({}, {}, 3));
  // The network goes away only after the boot, which needs it for the login.
  platform::DeviceFacts::SetReachabilityOverride(false);
  ASSERT_TRUE(Tap("MainMenu/Buttons/ShareButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->title, TitleCase(LKeys::NONET));
  // The table's share is refused as well, although it does not come from the menu button. No share
  // of either kind may reach the bridge.
  IntroScreenUIController::ShareRoomCode("0457");
  EXPECT_TRUE(Calls("share").empty());
}

}  // namespace
