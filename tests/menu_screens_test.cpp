// A click-through of the menu through its real buttons, from the splash to each screen and
// window and back, in English and German at 1280x720 and 1920x1080 and in German in a portrait
// 720x1280 window (every tap lands on the portrait arrangement), writing a picture of each
// step (menu_<language>_<width>_<step>.png in the test's working folder) for looking at.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/screen.h"
#include "engine/render/render_backend.h"
#include "engine/ui/ui_renderer.h"
#include "tests/menu_test_fixture.h"

using namespace varnel;

namespace {

// One run of the click-through. The pictures and the test names carry the language and width but
// not the height, so two entries of one language need different widths.
struct Shot {
  const char* language;
  int width, height;
};

class MenuScreens : public varnel::testing::MenuTest, public ::testing::WithParamInterface<Shot> {
 protected:
  // The backend and the screen size are shared by the whole process, so they return to their
  // defaults before the next test boots.
  void TearDown() override {
    engine::UIRenderer::SetBackend(nullptr);
    engine::Screen::SetSize(1920, 1080);
    MenuTest::TearDown();
  }
  void Save(const std::string& step) {
    const Shot& shot = GetParam();
    const std::string name = std::string("menu_") + shot.language + "_" +
                             std::to_string(shot.width) + "_" + step + ".png";
    // SaveScreen's result has to equal the window's width, so a picture that was not written at
    // the requested size fails the step instead of going unnoticed.
    EXPECT_EQ(SaveScreen(name), shot.width) << name;
  }
  // Opens a window with a tap, takes its picture, closes it with its own button and lets the
  // screen settle, so the next call starts from where this one did. The close button's path is
  // built from the enum's name, so the window's node must be called exactly like its id.
  void OpenAndShoot(const std::string& button, UIWindows id, const std::string& step) {
    ASSERT_TRUE(Tap(button)) << button;
    ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(id); }, 2)) << step;
    Settle();
    Save(step);
    ASSERT_TRUE(
        Tap("Windows/" + std::string(EnumName(id)) + "/Panel/CloseButtonAnchor/CloseButton"));
    ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(id); }, 2)) << step;
    Settle();
  }
};

TEST_P(MenuScreens, ClickThroughEveryScreenAndWindow) {
  const Shot& shot = GetParam();
  // Size, skin, network and time source are all set before Boot, so the very first layout is
  // already made for this window.
  engine::Screen::SetSize(shot.width, shot.height);
  UseSkin(1);
  platform::DeviceFacts::SetReachabilityOverride(true);
  UseWebTime();
  Boot();
  host_.RunFor(0.8);
  Save("01_splash");
  ASSERT_TRUE(host_.RunUntil([&] { return Active("LoginScreen/SelectLanguage"); }, 4));
  Settle();
  Save("02_language");
  // The shot's language picks the button, Lang_de for "de", so the language is changed the way a
  // player would do it.
  ASSERT_TRUE(Tap(std::string("LoginScreen/SelectLanguage/LanguageButtons/Lang_") + shot.language));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::GuestLoginWindow); }, 4));
  Settle();
  TypeInto("Windows/GuestLoginWindow/Panel/Body/NameField", "Mirabel");
  ASSERT_TRUE(Tap("Windows/GuestLoginWindow/Panel/Body/AvatarStrip/Avatars/Avatar3"));
  Settle();
  Save("03_guest");
  ASSERT_TRUE(Tap("Windows/GuestLoginWindow/Panel/Body/SubmitButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 4));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::DailyRewardsWindow); }, 3));
  // The picture is of a screen at rest, so the counting and the tip have to finish first.
  host_.RunFor(3.5);  // the coins counted up, the new-account tip gone
  Save("04_daily");
  ASSERT_NO_FATAL_FAILURE(CloseDailyRewards());
  Save("04_main");

  OpenAndShoot("MainMenu/Buttons/GameRulesButton", UIWindows::GameRulesWindow, "05_rules");
  OpenAndShoot("MainMenu/Buttons/HowToPlayButton", UIWindows::HowToPlayWindow, "06_howto");
  // Nobody has won yet: the rankings window says so over its empty lists.
  ASSERT_TRUE(Tap("MainMenu/Buttons/LeaderboardButton"));
  ASSERT_TRUE(RunUntilDialog(4));
  // The message lies over the rankings, so it is answered before the picture of the empty lists is
  // taken.
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  Save("07_rankings_empty");
  ASSERT_TRUE(Tap("Windows/LeaderboardWindow/Panel/CloseButtonAnchor/CloseButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::LeaderboardWindow); }, 2));
  Settle();
  OpenAndShoot("MainMenu/Buttons/AchievementsButton", UIWindows::AchievementsWindow,
               "07_achievements");

  ASSERT_TRUE(Tap("MainMenu/PlayWithFriendsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::BetScreenWindow); }, 2));
  Settle();
  Save("08_stake");
  // Choosing a stake brings up the question whether to create or join a table. The other answer,
  // given below, leads to the code window.
  ASSERT_TRUE(Tap("Windows/BetScreenWindow/Panel/Body/Stake500"));
  ASSERT_TRUE(RunUntilDialog());
  Settle();
  Save("09_create_or_join");
  AnswerAndSettle(DialogProbe::Reply::Other);
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::CodeEnterWindow); }, 2));
  Settle();
  // Two digits leave the code unfinished, so the window stays open and the picture shows a partly
  // filled field.
  TypeInto("Windows/CodeEnterWindow/Panel/Body/CodeField", "48");
  Save("10_code");
  // This window is left with the back key instead of its close button, and afterwards no window at
  // all may remain open.
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([&] { return !IsAnyWindowOpen(); }, 2));
  Settle();

  ASSERT_TRUE(Tap("MainMenu/Header/Right/SettingsButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::SettingsScreen; }, 2));
  Settle();
  Save("11_settings");
  // The feedback window opens over the settings screen. Closing it must leave that screen in
  // place, because the next tap is on its back button.
  OpenAndShoot("SettingsScreen/Panel/Right/FeedbackLink", UIWindows::FeebackWindow, "12_feedback");
  ASSERT_TRUE(Tap("SettingsScreen/Panel/BackButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 2));
  Settle();
  // On the main menu, with no window left to close, the back key asks whether to quit. The
  // question stays unanswered, and the run ends on its picture.
  host_.PressBack();
  ASSERT_TRUE(RunUntilDialog());
  Settle();
  Save("13_quit");
}

// The suffix is the language and width, as in "de_720" for the portrait window. GoogleTest needs
// these names to be unique.
INSTANTIATE_TEST_SUITE_P(Languages, MenuScreens,
                         ::testing::Values(Shot{"en", 1280, 720}, Shot{"en", 1920, 1080},
                                           Shot{"de", 1280, 720}, Shot{"de", 1920, 1080},
                                           Shot{"de", 720, 1280}),
                         [](const auto& info) {
                           return std::string(info.param.language) + "_" +
                                  std::to_string(info.param.width);
                         });

}  // namespace
