// The menu scene as a player meets it, on the virtual clock: the start-up paths of both skins,
// the back key on every screen and window, the settings, and the table launch with its checks.
// Taps go through the hit test.
#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/core/app_preferences.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/core/ui_boot_scene.h"
#include "game/menus/intro_scene.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/menu_windows.h"
#include "game/services/player_profile.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/table/table_scene.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_links.h"
#include "game/ui/ui_window.h"
#include "platform/device_facts.h"
#include "platform/localization_table.h"
#include "platform/native_bridge.h"
#include "tests/menu_test_fixture.h"

using namespace varnel;
using varnel::testing::MenuTest;

// SetUp has made the offline skin current and given the menu an empty preference store, so no
// login is saved. The guest window then opens over the splash, and the screen value stays
// SplashScreen until the name is accepted.
TEST_F(MenuTest, FirstLaunchOnTheOfflineSkinAsksForAGuestNameAndReachesTheMainMenu) {
  Boot();
  EXPECT_EQ(Game::uiScreen(), UIScreens::SplashScreen);
  EXPECT_FALSE(WindowOpen(UIWindows::GuestLoginWindow));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::GuestLoginWindow); }, 3));
  EXPECT_EQ(Game::uiScreen(), UIScreens::SplashScreen);
  // Settle waits for Game::tweeningUI to fall and then 0.3 seconds more. Taps go by position
  // through the hit test, so a tap at a window still in motion could miss its button.
  Settle();

  // A name too short is refused with its dialog (this skin asks for no avatar first).
  TypeInto("Windows/GuestLoginWindow/Panel/Body/NameField", "Al");
  ASSERT_TRUE(Tap("Windows/GuestLoginWindow/Panel/Body/SubmitButton"));
  // RunUntilDialog compares the number of messages and questions recorded with the number kept
  // from its last call, here 0. A dialog already seen therefore cannot pass for the new one.
  // Toasts are not counted.
  ASSERT_TRUE(RunUntilDialog());
  // Expected texts are looked up by key in the current language, so a reworded text file does not
  // break the test.
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::PLAYERNAMEERROR));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  EXPECT_TRUE(WindowOpen(UIWindows::GuestLoginWindow));
  // The refused name is still in the field and typing appends to it: "Al" and "exandra" make
  // "Alexandra", which the header later cuts to "Alexan".
  TypeInto("Windows/GuestLoginWindow/Panel/Body/NameField", "exandra");

  ASSERT_TRUE(Tap("Windows/GuestLoginWindow/Panel/Body/AvatarStrip/Avatars/Avatar4"));
  Settle();
  ASSERT_TRUE(Tap("Windows/GuestLoginWindow/Panel/Body/SubmitButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 3));
  host_.RunFor(1.5);  // the coins count up
  EXPECT_FALSE(WindowOpen(UIWindows::GuestLoginWindow));
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), 4);
  EXPECT_EQ(LabelText("MainMenu/Header/Profile/Name"), "Alexan");  // six characters, no ellipsis
  EXPECT_EQ(LabelText("MainMenu/Header/Right/Coins/Amount"), "1,000");
  // The offline skin has no social buttons.
  EXPECT_FALSE(Active("MainMenu/Buttons/FriendsButton"));
  EXPECT_TRUE(Active("MainMenu/Buttons/GameRulesButton"));
}

TEST_F(MenuTest, ASavedLoginGoesToTheMainMenuAndAReturnFromAGameSkipsTheSplash) {
  PlayerPreference::isLoggedIn(true);
  Boot();
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 3));
  Settle();
  // A logged-in main menu can open the daily rewards by itself. It does not here, because the web
  // time answers only after UseWebTime.
  EXPECT_FALSE(IsAnyWindowOpen());

  // The scene is loaded again without ResetMenuForTests, so what the menu remembers of this run
  // survives. That is what makes this a return from a game and not a new start.
  engine::SceneManager::LoadScene(Game::INTROSCENENAME);
  host_.Step();
  host_.Step();
  // The flag gathers the screen value over 60 frames. A single check at the end would miss a
  // splash that came and went.
  bool splash = false;
  for (int i = 0; i < 60; ++i) {
    splash = splash || Game::uiScreen() == UIScreens::SplashScreen;
    host_.Step();
  }
  EXPECT_FALSE(splash);
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
}

// Covers the language choice, the tip that follows it, the pause before the guest window, and the
// way back to the language buttons.
TEST_F(MenuTest, OnlineSkinFirstLaunchAsksForALanguageThenTheGuestWindowThreeSecondsLater) {
  UseSkin(1);
  platform::DeviceFacts::SetReachabilityOverride(true);
  Boot();
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::LoginScreen; }, 4));
  ASSERT_TRUE(host_.RunUntil([&] { return Active("LoginScreen/SelectLanguage"); }, 1));
  Settle();
  ASSERT_TRUE(Tap("LoginScreen/SelectLanguage/LanguageButtons/Lang_de"));
  // The tip is a toast, which RunUntilDialog ignores, so the probe is asked for that kind
  // directly.
  ASSERT_TRUE(host_.RunUntil([&] { return !probe_.shown(DialogKind::Toast).empty(); }, 1));
  EXPECT_EQ(platform::LocalizationTable::Shared().CurrentLanguage(), "de");
  EXPECT_TRUE(PlayerPreference::defaultLangSelected());
  EXPECT_EQ(PlayerPreference::defaultSelectedLangCode(), LanguageCode::de);
  EXPECT_FALSE(Active("LoginScreen/SelectLanguage"));
  // These waits bracket the pause: the window is still closed 2.5 seconds after the toast was seen
  // and must open within one second more, so between 2.5 and 3.5 seconds.
  host_.RunFor(2.5);
  EXPECT_FALSE(WindowOpen(UIWindows::GuestLoginWindow));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::GuestLoginWindow); }, 1));
  Settle();

  // The back key over the login screen brings the language buttons back.
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::GuestLoginWindow); }, 2));
  EXPECT_TRUE(Active("LoginScreen/SelectLanguage"));
  // Over the login screen the back key closes the guest window without a quit question. Over the
  // splash the same window stays and the question comes, as
  // BackKeyOnTheGuestWindowOverTheSplashAsksToQuit shows.
  EXPECT_TRUE(probe_.shown(DialogKind::Question).empty());
}

// Reachability and the saved login are both set before Boot because together they decide the
// start-up path. Without a network, a saved login still reaches the menu, while no login ends in
// the quit dialog of the next test.
TEST_F(MenuTest, OnlineSkinWithoutANetwork) {
  UseSkin(1);
  platform::DeviceFacts::SetReachabilityOverride(false);
  // A saved login: the main menu on the stored profile.
  PlayerPreference::isLoggedIn(true);
  Boot();
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 3));
  Settle();
  // Start-up itself does not complain about the missing network; the message waits until an online
  // mode is tapped.
  EXPECT_TRUE(probe_.shown().empty());
  EXPECT_TRUE(Active("MainMenu/Buttons/FriendsButton"));
  // The online modes stop at the network check.
  ASSERT_TRUE(Tap("MainMenu/PlayOnlineButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::CHECKCONNECTION));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  EXPECT_FALSE(IsAnyWindowOpen());
}

TEST_F(MenuTest, OnlineSkinWithoutANetworkOrASavedLoginSaysSoAndQuits) {
  UseSkin(1);
  platform::DeviceFacts::SetReachabilityOverride(false);
  Boot();
  ASSERT_TRUE(RunUntilDialog(4));
  // Dialog titles are compared in upper case through TitleCase, while bodies are compared as the
  // table gives them.
  EXPECT_EQ(probe_.lastDialog()->title, TitleCase(LKeys::NONET));
  EXPECT_EQ(Game::uiScreen(), UIScreens::SplashScreen);
  ASSERT_TRUE(probe_.Answer(DialogProbe::Reply::Confirm));
  ASSERT_TRUE(host_.RunUntil([] { return engine::Application::quitRequested(); }, 3));
  // The quit must reach the platform as well as the application flag. NativeBridge owns the
  // recorder; bridge_ is a plain pointer used to read its calls.
  EXPECT_EQ(bridge_->calls().back().what, "quit");
}

// One press takes away one layer: a dialog, then a window, then the settings screen. On the bare
// main menu there is nothing left to close, so the press asks to quit.
TEST_F(MenuTest, BackKeyRules) {
  PlayerPreference::isLoggedIn(true);
  BootToMainMenu();
  // A showing dialog is cancelled, nothing more.
  ASSERT_TRUE(Tap("MainMenu/Header/Right/SettingsButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::SettingsScreen; }, 2));
  Settle();
  // From settings a window: the back key closes only the window.
  ASSERT_TRUE(Tap("SettingsScreen/Panel/Right/RulesLink"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::GameRulesWindow); }, 2));
  Settle();
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::GameRulesWindow); }, 2));
  Settle();
  // The press that closed the rules window must not also leave the settings screen behind it.
  EXPECT_EQ(Game::uiScreen(), UIScreens::SettingsScreen);
  // None open: back to the main menu.
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 2));
  Settle();
  // Any window over the main menu closes.
  ASSERT_TRUE(Tap("MainMenu/Buttons/HowToPlayButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::HowToPlayWindow); }, 2));
  Settle();
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([&] { return !IsAnyWindowOpen(); }, 2));
  Settle();
  // None of the three presses so far may have raised the quit question.
  EXPECT_TRUE(probe_.shown().empty());
  // The bare main menu asks to quit; the back key cancels the question; cancel keeps the app.
  host_.PressBack();
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::QUITCONFIRMATION));
  EXPECT_EQ(probe_.lastDialog()->confirmLabel, Game::GetLocTxt(LKeys::QUIT));
  Settle();
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([] { return !DialogBox::showingDialog(); }, 2));
  // A cancel by the back key is recorded as an answer like a tapped button. The size is asserted
  // first because the next line reads element 0, which must exist.
  ASSERT_EQ(probe_.answers().size(), 1u);
  EXPECT_TRUE(probe_.answers()[0].second);
  Settle();
  EXPECT_FALSE(engine::Application::quitRequested());
  host_.PressBack();
  // The cancelled question is already counted, so this waits for a second one: the back key has to
  // be able to ask again after a cancel.
  ASSERT_TRUE(RunUntilDialog());
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  ASSERT_TRUE(host_.RunUntil([] { return engine::Application::quitRequested(); }, 3));
}

// With the splash behind it, the guest window has no screen to go back to, so the back key leaves
// it open and puts the question over it.
TEST_F(MenuTest, BackKeyOnTheGuestWindowOverTheSplashAsksToQuit) {
  Boot();
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::GuestLoginWindow); }, 3));
  Settle();
  host_.PressBack();
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::QUITCONFIRMATION));
  EXPECT_TRUE(WindowOpen(UIWindows::GuestLoginWindow));
}

TEST_F(MenuTest, SettingsToggleAndLanguagePersistAndTheStoredLanguageIsUsedAtStart) {
  PlayerPreference::isLoggedIn(true);
  BootToMainMenu();
  ASSERT_TRUE(Tap("MainMenu/Header/Right/SettingsButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::SettingsScreen; }, 2));
  Settle();
  // Nothing has been stored yet, so a visible tick shows that music is on by default.
  EXPECT_TRUE(Active("SettingsScreen/Panel/Left/MusicRow/Toggle/Tick"));
  ASSERT_TRUE(Tap("SettingsScreen/Panel/Left/MusicRow/Toggle"));
  Settle();
  EXPECT_FALSE(PlayerPreference::isMusicEnabled());
  EXPECT_FALSE(Active("SettingsScreen/Panel/Left/MusicRow/Toggle/Tick"));
  // The tap on the music row must leave its neighbour alone.
  EXPECT_TRUE(Active("SettingsScreen/Panel/Left/SfxRow/Toggle/Tick"));
  ASSERT_TRUE(Tap("SettingsScreen/Panel/Left/Languages/Lang_it"));
  Settle();
  EXPECT_EQ(platform::LocalizationTable::Shared().CurrentLanguage(), "it");
  EXPECT_EQ(PlayerPreference::defaultSelectedLangCode(), LanguageCode::it);
  // The expected text is looked up after the switch, so it is the Italian one. A title left in the
  // earlier language would fail wherever the two texts differ.
  EXPECT_EQ(LabelText("SettingsScreen/Panel/Title"), Game::GetLocTxt(LKeys::SETTINGS));
  EXPECT_TRUE(probe_.shown(DialogKind::Toast).empty());  // the tip is for the login screen
  // The header's level line, written in code, follows every language chosen.
  for (const char* code : {"de", "fr", "es", "pt", "en", "it"}) {
    // The loop starts with a language other than the current one, so its first tap is a real
    // change, and ends on "it", which the restart check below expects to find stored.
    ASSERT_TRUE(Tap(std::string("SettingsScreen/Panel/Left/Languages/Lang_") + code)) << code;
    Settle();
    // LabelText does not ask whether the label is active, so the main menu's header can be read
    // while the settings screen is current.
    EXPECT_EQ(LabelText("MainMenu/Header/Profile/Level"), Game::GetLocTxt(LKeys::LEVEL) + " 1")
        << code;
  }

  // Next start: the stored language.
  platform::LocalizationTable::Shared().SetLanguage("en");
  // The reset stands for a new process, while the preference store in memory is kept. The table
  // was put on "en" just before, so "it" can come back only from the stored choice.
  ResetMenuForTests();
  engine::SceneManager::LoadScene(Game::INTROSCENENAME);
  host_.RunFor(0.2);
  EXPECT_EQ(platform::LocalizationTable::Shared().CurrentLanguage(), "it");
}

// The cases fit the rule that the ad is due when the first number is a multiple of the second: 6
// is twice 3, while 7 leaves 1. A second number of 0 means no ad and has to be caught before any
// remainder is taken, since dividing by zero is undefined.
TEST(MenuRules, LaunchAdFrequency) {
  EXPECT_FALSE(LaunchAdDue(3, 0));
  EXPECT_TRUE(LaunchAdDue(7, 1));
  EXPECT_TRUE(LaunchAdDue(7, -1));
  EXPECT_TRUE(LaunchAdDue(6, 3));
  EXPECT_FALSE(LaunchAdDue(7, 3));
}

// --- the table launch ---

TEST_F(MenuTest, OfflineOpensTheStakeWindowAndAStakeOpensTheTable) {
  PlayerPreference::isLoggedIn(true);
  BootToMainMenu();
  ASSERT_TRUE(Tap("MainMenu/PlayOfflineButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::BetScreenWindow); }, 2));
  Settle();
  // SetUp put FAKE_MULTIPLAYER here, so finding OFFLINE proves that the menu wrote the type.
  EXPECT_EQ(GamePlayScript::mTableType, Constants::OFFLINE);
  EXPECT_EQ(Game::playMode(), PlayModes::Offline);
  // 1000 coins: the 2000 stake brings the explanation from the bet window, which stays.
  ASSERT_TRUE(Tap("Windows/BetScreenWindow/Panel/Body/Stake2000"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_GENERAL));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  EXPECT_TRUE(WindowOpen(UIWindows::BetScreenWindow));
  // A new profile has 1000 coins, so this stake takes the whole balance: equal is enough.
  ASSERT_TRUE(Tap("Windows/BetScreenWindow/Panel/Body/Stake1000"));
  ASSERT_TRUE(host_.RunUntil([&] { return SceneLoaded("GameScene"); }, 2));
  // The HUD scene and the removal of the menu scene are checked one frame after the table scene is
  // first found.
  host_.Step();
  EXPECT_TRUE(SceneLoaded("GameSceneHUD"));
  EXPECT_FALSE(SceneLoaded("IntroScene"));
  EXPECT_EQ(GamePlayScript::mBetAmount, 1000);
  EXPECT_FALSE(GamePlayScript::isSavedGameExists);
}

TEST_F(MenuTest, TooFewCoinsForAnyStakeAndTheOnlineChecksInOrder) {
  PlayerPreference::isLoggedIn(true);
  BootToMainMenu();
  // 1000 less 501 leaves 499, one below the smallest stake. The refusal then comes from the main
  // menu, before a stake window opens.
  PlayerProfile::SubtractCoins(501);  // 499 left
  ASSERT_TRUE(Tap("MainMenu/PlayOfflineButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_MENU));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  EXPECT_FALSE(IsAnyWindowOpen());

  // Online: the network first, then the login.
  platform::DeviceFacts::SetReachabilityOverride(false);
  ASSERT_TRUE(Tap("MainMenu/PlayWithFriendsButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::CHECKCONNECTION));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  platform::DeviceFacts::SetReachabilityOverride(true);
  // With the network back, the same kind of tap gets one check further and stops at the login, as
  // this run has no online session.
  ASSERT_TRUE(Tap("MainMenu/PlayOnlineButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::NOTLOGGEDINMESSAGERETRY));
  EXPECT_NE(GamePlayScript::mTableType, Constants::MULTIPLAYER);  // nothing written yet
}

// Together with the test before it, this fixes the order of the online checks: network, login,
// writing the table type and play mode, and last the coins. A refusal for coins therefore leaves
// the new mode written.
TEST_F(MenuTest, OnlineWithTooFewCoinsOffersCoinsAfterTheModeIsWritten) {
  BootOnlineWithSavedLogin();
  // The amount is worked out from the current balance, so 499 remain whatever the login brought:
  // from 1000 it takes 501.
  PlayerProfile::SubtractCoins(PlayerProfile::totalCoins() - 499);
  host_.RunFor(0.5);
  ASSERT_TRUE(Tap("MainMenu/PlayOnlineButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_MENU));
  EXPECT_EQ(GamePlayScript::mTableType, Constants::MULTIPLAYER);
  EXPECT_EQ(Game::playMode(), PlayModes::OnlineRandom);
}

TEST_F(MenuTest, PrivateTableCreateOrJoinAndTheFourDigitCode) {
  BootOnlineWithSavedLogin();
  ASSERT_TRUE(Tap("MainMenu/PlayWithFriendsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::BetScreenWindow); }, 2));
  Settle();
  EXPECT_EQ(GamePlayScript::mTableType, Constants::PRIVATE_TABLE);
  ASSERT_TRUE(Tap("Windows/BetScreenWindow/Panel/Body/Stake500"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_CR_JOIN_TABLE));
  // Closing the question keeps the bet window and the stake.
  AnswerAndSettle(DialogProbe::Reply::Cancel);
  EXPECT_TRUE(WindowOpen(UIWindows::BetScreenWindow));
  // The stake is written before the question is asked, so cancelling does not undo it. The same
  // button must then work a second time.
  EXPECT_EQ(GamePlayScript::mBetAmount, 500);
  ASSERT_TRUE(Tap("Windows/BetScreenWindow/Panel/Body/Stake500"));
  ASSERT_TRUE(RunUntilDialog());
  AnswerAndSettle(DialogProbe::Reply::Other);  // Join
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::CodeEnterWindow); }, 2));
  Settle();
  // The code window takes the place of the bet window and does not open on top of it.
  EXPECT_FALSE(WindowOpen(UIWindows::BetScreenWindow));
  // Looks the button up and reads its state at the time of the call, so the checks below see each
  // change made by typing.
  auto join = [&] {
    return engine::HeadlessHost::Find(Path("Windows/CodeEnterWindow/Panel/Body/JoinButton"))
        ->GetComponent<UIButton>()
        ->state();
  };
  EXPECT_EQ(join(), UIButton::ButtonState::Disabled);
  // The letter is refused and the field holds "12", two digits short of a code, so the button
  // stays disabled.
  TypeInto("Windows/CodeEnterWindow/Panel/Body/CodeField", "12a");
  EXPECT_EQ(join(), UIButton::ButtonState::Disabled);
  // A tap on the disabled button does nothing.
  ASSERT_TRUE(Tap("Windows/CodeEnterWindow/Panel/Body/JoinButton"));
  // Half a second gives a wrongly raised message time to appear. Only messages are checked,
  // because the two create-or-join questions are already on record.
  host_.RunFor(0.5);
  EXPECT_TRUE(probe_.shown(DialogKind::Message).empty());
  // Typing appends: "12" and "3456" would make "123456", which the field cuts to "1234". Had the
  // letter been kept, the text would read "12a3".
  TypeInto("Windows/CodeEnterWindow/Panel/Body/CodeField", "3456");
  EXPECT_EQ(engine::HeadlessHost::Find(Path("Windows/CodeEnterWindow/Panel/Body/CodeField"))
                ->GetComponent<engine::InputField>()
                ->text(),
            "1234");
  EXPECT_EQ(join(), UIButton::ButtonState::Enabled);
  ASSERT_TRUE(Tap("Windows/CodeEnterWindow/Panel/Body/JoinButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return SceneLoaded("GameScene"); }, 2));
  EXPECT_EQ(GamePlayScript::mJoinRoomCode, "1234");
  EXPECT_EQ(GamePlayScript::mTableType, Constants::PRIVATE_TABLE);
  EXPECT_EQ(Game::playMode(), PlayModes::OnlinePrivate);
}

TEST_F(MenuTest, PrivateTableCreateOpensTheTableWithoutACode) {
  // Set before Boot and after SetUp has cleared it. Create must empty the code, or the new table
  // would start with the old room's.
  GamePlayScript::mJoinRoomCode = "9999";  // a stale code from an earlier table
  BootOnlineWithSavedLogin();
  ASSERT_TRUE(Tap("MainMenu/PlayWithFriendsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::BetScreenWindow); }, 2));
  Settle();
  ASSERT_TRUE(Tap("Windows/BetScreenWindow/Panel/Body/Stake1000"));
  ASSERT_TRUE(RunUntilDialog());
  AnswerAndSettle(DialogProbe::Reply::Confirm);  // Create
  ASSERT_TRUE(host_.RunUntil([&] { return SceneLoaded("GameScene"); }, 2));
  EXPECT_EQ(GamePlayScript::mJoinRoomCode, "");
  EXPECT_EQ(GamePlayScript::mBetAmount, 1000);
}

TEST_F(MenuTest, AnInvitationIsDroppedWhenTheBetWindowIsClosed) {
  // Both fields are static and outlive the scene, so an invitation can be in place before the menu
  // boots. SetUp clears them for the next test.
  GamePlayScript::mIsInvitedToGame = true;
  GamePlayScript::mJoinRoomCode = "DunloRoom_4321";
  BootOnlineWithSavedLogin();
  ASSERT_TRUE(Tap("MainMenu/PlayWithFriendsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::BetScreenWindow); }, 2));
  Settle();
  EXPECT_EQ(GamePlayScript::mJoinRoomCode, "DunloRoom_4321");  // kept for the invited table
  ASSERT_TRUE(Tap("Windows/BetScreenWindow/Panel/CloseButtonAnchor/CloseButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::BetScreenWindow); }, 2));
  // Closing the window gives up the invitation, flag and code together, so that neither carries
  // over to a later private table.
  EXPECT_FALSE(GamePlayScript::mIsInvitedToGame);
  EXPECT_EQ(GamePlayScript::mJoinRoomCode, "");
}

TEST_F(MenuTest, TheResumeQuestionsThreeAnswers) {
  PlayerPreference::isLoggedIn(true);
  // This static hook lets a test pretend that a saved game exists. TearDown puts back one that
  // returns false; otherwise later tests would meet the resume question too.
  IntroScreenUIController::IsSavedGameDataProgressExists = [] { return true; };
  BootToMainMenu();
  // Closed: the menu stays.
  ASSERT_TRUE(Tap("MainMenu/PlayOfflineButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_GAME_RESUME_DESC));
  AnswerAndSettle(DialogProbe::Reply::Cancel);
  EXPECT_FALSE(IsAnyWindowOpen());
  EXPECT_FALSE(SceneLoaded("GameScene"));
  // New: the stake window.
  ASSERT_TRUE(Tap("MainMenu/PlayOfflineButton"));
  ASSERT_TRUE(RunUntilDialog());
  // Of the three replies, Cancel closes the question, Other starts a new game and Confirm resumes
  // the saved one.
  AnswerAndSettle(DialogProbe::Reply::Other);
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::BetScreenWindow); }, 2));
  EXPECT_FALSE(GamePlayScript::isSavedGameExists);
  Settle();
  // Leaves the stake window so that the third answer starts from the bare main menu.
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([&] { return !IsAnyWindowOpen(); }, 2));
  Settle();
  // Resume: the table without a stake.
  ASSERT_TRUE(Tap("MainMenu/PlayOfflineButton"));
  ASSERT_TRUE(RunUntilDialog());
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  ASSERT_TRUE(host_.RunUntil([&] { return SceneLoaded("GameScene"); }, 2));
  // This flag separates the two ways to the table: set by Resume, and still false after New above.
  EXPECT_TRUE(GamePlayScript::isSavedGameExists);
  EXPECT_EQ(GamePlayScript::mTableType, Constants::OFFLINE);
}

// --- the online skin's logins ---

TEST_F(MenuTest, OnlineFirstLaunchLanguageGuestWindowLoginAndTheMainMenu) {
  // Follows the online first launch to its end: language, guest window, login behind a splash,
  // main menu, and then a second visit to the scene.
  UseSkin(1);
  platform::DeviceFacts::SetReachabilityOverride(true);
  Boot();
  ASSERT_TRUE(host_.RunUntil([&] { return Active("LoginScreen/SelectLanguage"); }, 4));
  Settle();
  ASSERT_TRUE(Tap("LoginScreen/SelectLanguage/LanguageButtons/Lang_en"));
  // The window follows the language choice after a pause of about three seconds, so the limit is
  // 4.
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::GuestLoginWindow); }, 4));
  Settle();
  TypeInto("Windows/GuestLoginWindow/Panel/Body/NameField", "Mirabel");
  ASSERT_TRUE(Tap("Windows/GuestLoginWindow/Panel/Body/AvatarStrip/Avatars/Avatar2"));
  Settle();
  ASSERT_TRUE(Tap("Windows/GuestLoginWindow/Panel/Body/SubmitButton"));
  // Submitting brings the splash back while the login runs. Waiting for it first makes sure that
  // step is seen before the main menu.
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::SplashScreen; }, 2));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 4));
  EXPECT_TRUE(PlayFabManager::loggedInToCurrentSession());
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  Settle();
  EXPECT_EQ(LabelText("MainMenu/Header/Profile/Name"), "Mirabe");
  EXPECT_TRUE(Active("MainMenu/Buttons/FriendsButton"));
  // The new account's tip, once; the counters the account lacked are written as "0".
  ASSERT_TRUE(host_.RunUntil([&] { return !probe_.shown(DialogKind::Toast).empty(); }, 2));
  EXPECT_NE(probe_.shown(DialogKind::Toast).back().title.find("profile"), std::string::npos);
  host_.RunFor(1);
  // Reads the backend's own store and not the local profile, so the check covers what was really
  // sent. The second of running time before it lets the writes arrive.
  auto stored = backend_->store().GetUserData(PlayerProfile::playFabID(), {"gamesWon"}, false);
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(stored.value()["gamesWon"].value, "0");

  // A return from a game: no splash, no second tip.
  const std::size_t toasts = probe_.shown(DialogKind::Toast).size();
  engine::SceneManager::LoadScene(Game::INTROSCENENAME);
  bool splash = false;
  for (int i = 0; i < 200; ++i) {
    host_.Step();
    splash = splash || Game::uiScreen() == UIScreens::SplashScreen;
  }
  EXPECT_FALSE(splash);
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
  // The probe keeps the toasts of the first visit, so the count is compared with the earlier one
  // and not with zero.
  EXPECT_EQ(probe_.shown(DialogKind::Toast).size(), toasts);
}

TEST_F(MenuTest, OnlineSavedLoginLogsInBehindTheSplash) {
  UseSkin(1);
  platform::DeviceFacts::SetReachabilityOverride(true);
  PlayerPreference::isLoggedIn(true);
  PlayerPreference::loginType(LoginType::Guest);
  // The slow replies keep the logging-in status on the splash long enough to be observed, and the
  // wait for the main menu below is longer to match.
  backend_->SetLatency(1.0);
  Boot();
  ASSERT_TRUE(host_.RunUntil(
      [&] { return LabelText("SplashScreen/Status") == Game::GetLocTxt(LKeys::LOGGINGIN); }, 4));
  EXPECT_EQ(Game::uiScreen(), UIScreens::SplashScreen);
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 6));
  EXPECT_TRUE(PlayFabManager::loggedInToCurrentSession());
  Settle();
  EXPECT_FALSE(IsAnyWindowOpen());
}

TEST_F(MenuTest, ALoginThatFailsOnANewDeviceShowsTheLoginScreen) {
  UseSkin(1);
  platform::DeviceFacts::SetReachabilityOverride(true);
  PlayerPreference::defaultLangSelected(true);  // straight to the guest window
  // The failure is armed before Boot but used up by the submit: with no saved login, nothing logs
  // in before that.
  backend_->FailNext("LoginWithCustomId", platform::kBackendServiceUnavailable);
  Boot();
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::GuestLoginWindow); }, 4));
  // With the language already chosen, the guest window opens over the splash. The login screen
  // appears only after the login has failed.
  EXPECT_EQ(Game::uiScreen(), UIScreens::SplashScreen);
  Settle();
  TypeInto("Windows/GuestLoginWindow/Panel/Body/NameField", "Mirabel");
  ASSERT_TRUE(Tap("Windows/GuestLoginWindow/Panel/Body/AvatarStrip/Avatars/Avatar1"));
  Settle();
  ASSERT_TRUE(Tap("Windows/GuestLoginWindow/Panel/Body/SubmitButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::LoginScreen; }, 4));
  EXPECT_FALSE(PlayFabManager::loggedInToCurrentSession());
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::CONNECTFAILED));
}

// With the simulated ad networks, a player short of the stake is offered a rewarded video; the
// coins are credited when its countdown has run to the end, before the dialog that says so.
TEST_F(MenuTest, TheNoCoinsOfferPaysAtTheRewardOfTheVideo) {
  // The ad mode is set before the scene boots, because the ad layer comes up with it.
  AdsSettings::SetCommandLine(platform::AdsMode::Sim);
  AdsSettings::Boot(5, &AppPreferences::Store());
  PlayerPreference::isLoggedIn(true);
  // Boot is used instead of BootToMainMenu because the consent form comes up first and the test
  // has to meet it.
  Boot();
  ASSERT_TRUE(host_.RunUntil(
      [] { return HouseAdLayer::instance && HouseAdLayer::instance->showingConsentForm(); }, 4));
  HouseAdLayer::autopilot = true;  // consents and closes the ad as a player would
  // The offer depends on a loaded video: with one ready, the dialog offers to watch it, while the
  // tests without ads get the plain no-coins text.
  ASSERT_TRUE(host_.RunUntil([] { return AdsManager::instance->rewardVideoReady(); }, 10));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 4));
  Settle();
  PlayerPreference::coins(100);
  // Read from the skin's data, so the expected balance follows the skin file.
  const int reward = GameSkinData::gameSkin()->currentGameData().rewardAdCoins();
  ASSERT_TRUE(Tap("MainMenu/PlayOfflineButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_500_DESC));
  EXPECT_EQ(probe_.lastDialog()->confirmLabel, Game::GetLocTxt(LKeys::WATCH));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  ASSERT_TRUE(host_.RunUntil([] { return HouseAdLayer::instance->showingFullScreen(); }, 3));
  // Nine seconds in, the countdown is still running and the balance is unchanged. The dialog must
  // come within the next five, so the payment falls between 9 and 14 seconds after the ad was
  // seen.
  host_.RunFor(9);
  EXPECT_EQ(PlayerPreference::coins(), 100);  // nothing before the countdown ends
  ASSERT_TRUE(RunUntilDialog(5));
  EXPECT_EQ(probe_.lastDialog()->title, TitleCase(LKeys::FREECOINS));
  EXPECT_EQ(PlayerPreference::coins(), 100 + reward);
  // Paid when the countdown ended; the player then closes the ad and finds the dialog.
  ASSERT_TRUE(host_.RunUntil([] { return !HouseAdLayer::instance->showingFullScreen(); }, 2));
  EXPECT_TRUE(DialogBox::showingDialog());
}

// The smallest stake is 500: exactly 500 coins open the stake window, one fewer gets the offer.
TEST_F(MenuTest, TheCoinGateLetsExactlyTheSmallestStakeThrough) {
  PlayerPreference::isLoggedIn(true);
  BootToMainMenu();
  // The three balances surround the limit: 499 gets the dialog, while 500 and 501 open the stake
  // window.
  for (auto [coins, opens] : {std::pair{499, false}, {500, true}, {501, true}}) {
    SCOPED_TRACE(coins);
    PlayerPreference::coins(coins);
    // Emptying the record makes lastDialog speak for this round alone. The fixture's counter is
    // put back with it, since RunUntilDialog compares the two.
    probe_.Clear();
    dialogsSeen_ = 0;
    ASSERT_TRUE(Tap("MainMenu/PlayOfflineButton"));
    // Runs a fixed time instead of waiting for an event, because the round also checks that the
    // other outcome did not happen.
    host_.RunFor(1.0);
    EXPECT_EQ(WindowOpen(UIWindows::BetScreenWindow), opens);
    EXPECT_EQ(probe_.lastDialog().has_value(), !opens);
    if (!opens) {
      EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::STR_NOCOINS_MENU));
      AnswerAndSettle(DialogProbe::Reply::Confirm);
    } else {
      // The stake window has to be gone before the next round taps the main menu's button.
      host_.PressBack();
      ASSERT_TRUE(host_.RunUntil([&] { return !IsAnyWindowOpen(); }, 2));
      Settle();
    }
  }
}

TEST_F(MenuTest, TheFeedbackFormChecksItsFieldsAndSendsTheReport) {
  BootOnlineWithSavedLogin();
  ASSERT_TRUE(Tap("MainMenu/Header/Right/SettingsButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::SettingsScreen; }, 2));
  Settle();
  ASSERT_TRUE(Tap("SettingsScreen/Panel/Right/FeedbackLink"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::FeebackWindow); }, 2));
  Settle();
  // The window's name is spelled this way in the enum and in the object path alike, and the path
  // has to match the scene for Tap to find the button.
  const std::string form = "Windows/FeebackWindow/Panel/Body/";
  ASSERT_TRUE(Tap(form + "SendButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::FILLALLTHEDETAILS));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  TypeInto(form + "TitleField", "Bigger cards");
  // Nine characters are too few for a description, which gets its own message, different from the
  // one for empty fields.
  TypeInto(form + "DescriptionField", "Too small");
  ASSERT_TRUE(Tap(form + "SendButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::DESCRPTOOSHORT));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  // Appended to the refused text, this gives "Too small to read on a small laptop screen.", 43
  // characters, which is accepted.
  TypeInto(form + "DescriptionField", " to read on a small laptop screen.");
  ASSERT_TRUE(Tap(form + "SendButton"));
  ASSERT_TRUE(host_.RunUntil(
      [&] {
        // Looks through the whole record, since other toasts may have been shown since the scene
        // started.
        for (const auto& toast : probe_.shown(DialogKind::Toast))
          if (toast.title == Game::GetLocTxt(LKeys::THANKSFORFEEDBACK)) return true;
        return false;
      },
      3));
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::FeebackWindow); }, 2));
  // Send was tapped three times, but the two refused attempts must not have reached the backend.
  EXPECT_EQ(backend_->feedback().CountFor(PlayerProfile::playFabID()), 1);
}

// No scene is booted here, so sharing has to work without a menu controller, as it must from the
// table.
TEST_F(MenuTest, ShareRoomCodeNeedsNoMenuScene) {
  IntroScreenUIController::ShareRoomCode("4821");
  // Asserted and not just expected, because back() on an empty list is undefined.
  ASSERT_FALSE(bridge_->calls().empty());
  EXPECT_EQ(bridge_->calls().back().what, "share");
  // Looks for the code inside the shared text, leaving the wording around it free to change.
  EXPECT_NE(bridge_->calls().back().text.find("4821"), std::string::npos);
}
