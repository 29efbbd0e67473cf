/*
 * Drives a UIController with two screens and two windows on a headless host and checks navigation,
 * the banner hooks, the back key and the guard dialogs. Time moves only when a test steps or runs
 * the host, so a check placed right after a call sees what happened inside that call, and a later
 * one sees the animation's progress. Callbacks and banner requests are recorded as strings, which
 * lets a test compare their order and number. Game::tweeningUI is the shared lock that many of the
 * checks revolve around.
 */
#include "game/ui/ui_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/dialog_template.h"
#include "game/ui/ui_links.h"
#include "platform/device_facts.h"

using namespace varnel;

namespace {

// Counts the back presses that get as far as the subclass hook.
class TestController : public UIController {
 public:
  void HandleBack() override { ++backs; }
  int backs = 0;
};

// Builds the scene afresh for each test: a canvas, the controller with its lists, the dialog box
// and recording banner hooks.
class NavigationTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Game and UILinks hold static state that outlives a test, so both are reset before the hooks
    // are installed.
    Game::ResetForTests();
    UILinks::Reset();
    UILinks::Get().showBanner = [this] { banner.push_back("show"); };
    UILinks::Get().hideBanner = [this] { banner.push_back("hide"); };
    canvas = engine::CreateCanvas("SceneCanvas")->gameObject();
    controller = canvas->AddComponent<TestController>();
    // The lists are filled before the first step, because Start runs InitApp, which counts and
    // closes what is listed by then.
    controller->screens = {Screen("Main", UIScreens::MainMenuScreen),
                           Screen("Settings", UIScreens::SettingsScreen)};
    controller->windows = {Window("Profile", UIWindows::ProfileWindow),
                           Window("Store", UIWindows::StoreWindow)};
    CreateDialogBox();
    host.Step();  // the controller starts: everything closed
  }
  void TearDown() override {
    // The banner hooks capture this fixture and must go before it does. The reachability override
    // is static too and would otherwise carry over into the next test.
    UILinks::Reset();
    platform::DeviceFacts::SetReachabilityOverride(std::nullopt);
  }

  // Screens enter from x = 1920 and leave to x = -1920, so one that has arrived rests at (0, 0).
  UIScreen* Screen(const char* name, UIScreens id) {
    engine::GameObject* o = engine::CreateUIObject(name, canvas);
    o->AddComponent<engine::CanvasGroup>();
    auto* s = o->AddComponent<UIScreen>();
    s->screenName = id;
    s->panelEntryPos = {1920, 0};
    s->panelExitPos = {-1920, 0};
    return s;
  }
  // Windows move vertically, from y = -1200 through 0 to y = 1200.
  UIWindow* Window(const char* name, UIWindows id) {
    engine::GameObject* o = engine::CreateUIObject(name, canvas);
    o->AddComponent<engine::CanvasGroup>();
    auto* w = o->AddComponent<UIWindow>();
    w->windowName = id;
    w->panelEntryPos = {0, -1200};
    w->panelExitPos = {0, 1200};
    return w;
  }
  UIScreen* screen(UIScreens id) { return controller->GetScreen(id); }
  UIWindow* window(UIWindows id) { return controller->GetWindow(id); }
  static engine::Vector2 PositionOf(engine::Component* c) {
    return engine::RectOf(c->gameObject())->anchoredPosition();
  }
  // Makes a callback that appends its label to calls, so a callback that runs twice or out of
  // order shows up in the comparison.
  std::function<void()> Note(std::string what) {
    return [this, what] { calls.push_back(what); };
  }

  engine::HeadlessHost host;
  engine::GameObject* canvas = nullptr;
  TestController* controller = nullptr;
  std::vector<std::string> calls;
  std::vector<std::string> banner;
};

// Checks the result of the InitApp that ran in SetUp; the forced closes finish without leaving the
// lock set.
TEST_F(NavigationTest, StartClosesEveryScreenAndWindow) {
  EXPECT_FALSE(screen(UIScreens::MainMenuScreen)->IsActive());
  EXPECT_FALSE(window(UIWindows::StoreWindow)->IsActive());
  EXPECT_FALSE(controller->IsAnyWindowOpen());
  EXPECT_FALSE(Game::tweeningUI);
}

// Follows one screen change through time: the old screen leaves first, and Game::uiScreen()
// changes only when the new one has arrived.
TEST_F(NavigationTest, ShowScreenSlidesTheOldOutThenTheNewIn) {
  controller->ShowScreen(UIScreens::MainMenuScreen, Note("begin1"), Note("done1"));
  EXPECT_TRUE(calls.empty());  // never inside the call
  host.RunFor(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"begin1", "done1"}));
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
  EXPECT_FALSE(Game::tweeningUI);

  calls.clear();
  controller->ShowScreen(UIScreens::SettingsScreen, Note("begin2"), Note("done2"));
  // At 0.1 s the old screen is still on its way out, so the new one has not been activated.
  host.RunFor(0.1);
  EXPECT_TRUE(Game::tweeningUI);
  EXPECT_TRUE(screen(UIScreens::MainMenuScreen)->IsActive());
  EXPECT_FALSE(screen(UIScreens::SettingsScreen)->IsActive());
  host.RunFor(0.15);  // the old one is out after 0.2 s
  EXPECT_FALSE(screen(UIScreens::MainMenuScreen)->IsActive());
  EXPECT_TRUE(screen(UIScreens::SettingsScreen)->IsActive());
  // The new screen is already active here, yet the reported state is still the old one until the
  // entry ends.
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
  // This reaches 0.55 s after the call and the next run 0.7 s, so the arrival must fall between
  // the two.
  host.RunFor(0.3);
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);  // not arrived yet
  host.RunFor(0.15);
  EXPECT_EQ(Game::uiScreen(), UIScreens::SettingsScreen);
  EXPECT_EQ(PositionOf(screen(UIScreens::SettingsScreen)), engine::Vector2(0, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"begin2", "done2"}));
  EXPECT_EQ(Game::activeScreen.get(), screen(UIScreens::SettingsScreen));
  EXPECT_FALSE(Game::tweeningUI);
}

// Calls made during an animation are dropped, not queued: none of their callbacks run, even long
// after the lock is free.
TEST_F(NavigationTest, NavigationWhileTheLockIsSetIsDropped) {
  controller->ShowScreen(UIScreens::MainMenuScreen);
  // The lock is taken when the tween starts, so one step is needed before the calls below can meet
  // it.
  host.Step();
  ASSERT_TRUE(Game::tweeningUI);
  controller->ShowScreen(UIScreens::SettingsScreen, Note("begin"), Note("done"));
  controller->ShowWindow(UIWindows::StoreWindow, Note("wbegin"), Note("wdone"));
  controller->HideScreen(UIScreens::MainMenuScreen, false, Note("hbegin"), Note("hdone"));
  host.RunFor(1.5);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(screen(UIScreens::MainMenuScreen)->IsActive());
  EXPECT_FALSE(screen(UIScreens::SettingsScreen)->IsActive());
  EXPECT_FALSE(window(UIWindows::StoreWindow)->IsActive());
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
}

// Without an entry animation the screen arrives inside the call, and onBegin is skipped while
// onComplete runs.
TEST_F(NavigationTest, ScreenWithoutEntryAnimationArrivesAtOnce) {
  screen(UIScreens::SettingsScreen)->hasEntryAnimation = false;
  controller->ShowScreen(UIScreens::SettingsScreen, Note("begin"), Note("done"));
  EXPECT_EQ(Game::uiScreen(), UIScreens::SettingsScreen);
  EXPECT_EQ(calls, std::vector<std::string>{"done"});
  // The extra second would reveal a completion that runs a second time.
  host.RunFor(1);
  EXPECT_EQ(calls, std::vector<std::string>{"done"});
  EXPECT_EQ(
      screen(UIScreens::SettingsScreen)->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(),
      1.0f);
}

// The window's tween holds the lock, but a forced close of the screen goes through, clears the
// lock and completes inside the call without onBegin.
TEST_F(NavigationTest, ForcedCloseClearsALockHeldByAnotherAnimation) {
  screen(UIScreens::MainMenuScreen)->hasEntryAnimation = false;
  controller->ShowScreen(UIScreens::MainMenuScreen);
  controller->ShowWindow(UIWindows::ProfileWindow);
  host.Step();
  ASSERT_TRUE(Game::tweeningUI);
  controller->HideScreen(UIScreens::MainMenuScreen, true, Note("begin"), Note("done"));
  EXPECT_FALSE(Game::tweeningUI);
  EXPECT_FALSE(screen(UIScreens::MainMenuScreen)->IsActive());
  EXPECT_EQ(calls, std::vector<std::string>{"done"});
}

// A caller waiting on a callback is not left hanging by an id that is not listed. The two methods
// differ: hiding a window reports begin and done, hiding a screen only done.
TEST_F(NavigationTest, HideWindowOfAnUnlistedIdStillRunsBothCallbacks) {
  controller->HideWindow(UIWindows::FortuneWheelWindow, Note("begin"), Note("done"));
  EXPECT_EQ(calls, (std::vector<std::string>{"begin", "done"}));
  calls.clear();
  controller->HideScreen(UIScreens::GameOverScreen, false, Note("begin"), Note("done"));
  EXPECT_EQ(calls, std::vector<std::string>{"done"});
}

// Unlike screens, windows overlap: both are active during the change.
TEST_F(NavigationTest, ShowWindowClosesTheOldAndOpensTheNewInOneFrame) {
  controller->ShowWindow(UIWindows::ProfileWindow);
  host.RunFor(0.6);
  ASSERT_TRUE(window(UIWindows::ProfileWindow)->IsActive());
  ASSERT_FALSE(Game::tweeningUI);

  controller->ShowWindow(UIWindows::StoreWindow, Note("begin"), Note("done"));
  EXPECT_FALSE(Game::tweeningUI);  // taken when the first tween starts, not in the call
  EXPECT_FALSE(window(UIWindows::StoreWindow)->IsActive());
  // The active window is switched inside the call, before the new one is active itself.
  EXPECT_EQ(Game::activeWindow.get(), window(UIWindows::StoreWindow));
  host.Step();
  EXPECT_TRUE(Game::tweeningUI);
  EXPECT_TRUE(window(UIWindows::ProfileWindow)->IsActive());
  EXPECT_TRUE(window(UIWindows::StoreWindow)->IsActive());
  EXPECT_EQ(calls, std::vector<std::string>{"begin"});
  host.RunFor(0.6);
  EXPECT_FALSE(window(UIWindows::ProfileWindow)->IsActive());
  EXPECT_TRUE(window(UIWindows::StoreWindow)->IsActive());
  EXPECT_EQ(PositionOf(window(UIWindows::StoreWindow)), engine::Vector2(0, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"begin", "done"}));
  EXPECT_FALSE(Game::tweeningUI);

  // A forced close takes effect at once, so no host time is needed before the check.
  controller->HideAllWindows(true);
  EXPECT_FALSE(controller->IsAnyWindowOpen());
}

// The banner follows whatever is on top: the window asks for it, and closing the window returns to
// the screen's own choice, which is hidden here.
TEST_F(NavigationTest, BannerFollowsTheScreenAndTheWindow) {
  UIScreen* main = screen(UIScreens::MainMenuScreen);
  main->showBannerAd = false;
  main->hasEntryAnimation = false;
  controller->ShowScreen(UIScreens::MainMenuScreen);
  EXPECT_EQ(banner.back(), "hide");
  controller->ShowWindow(UIWindows::ProfileWindow);
  EXPECT_EQ(banner.back(), "show");  // the window wants one
  host.RunFor(0.6);
  banner.clear();
  controller->HideWindow(UIWindows::ProfileWindow);
  host.Step();
  EXPECT_EQ(banner, std::vector<std::string>{"hide"});

  // Over the private table's share-code panel the banner is hidden only while it shows.
  bool showing = false;
  UILinks::Get().shareRoomCodePanelShowing = [] { return true; };
  // The hook reads showing by reference, so changing the variable below changes its answer.
  UILinks::Get().showingBannerAd = [&] { return showing; };
  main->showBannerAd = true;
  banner.clear();
  // The screen wants a banner, but the panel takes precedence: with no banner up nothing is
  // requested, and with one up it is hidden.
  main->InitScreen();
  EXPECT_TRUE(banner.empty());
  showing = true;
  main->InitScreen();
  EXPECT_EQ(banner, std::vector<std::string>{"hide"});
}

// One press counts once although the host runs on for half a second.
TEST_F(NavigationTest, BackKeyReachesHandleBackOnceAndNotAfterTheOverlayTookIt) {
  host.PressBack();
  host.RunFor(0.5);
  EXPECT_EQ(controller->backs, 1);

  DialogBox::ShowLoadingScreen("Searching", true);
  host.RunFor(0.6);
  host.PressBack();
  // The loading screen closes on this press and uses it up, so the controller's count stays at 1.
  host.RunFor(0.5);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  EXPECT_EQ(controller->backs, 1);
}

// Destroying the object in mid-animation must not leave the lock set, which would block all later
// navigation.
TEST_F(NavigationTest, LockIsReleasedWhenTheAnimatingScreenDies) {
  controller->ShowScreen(UIScreens::MainMenuScreen, Note("begin"), Note("done"));
  host.Step();
  ASSERT_TRUE(Game::tweeningUI);
  engine::Destroy(screen(UIScreens::MainMenuScreen)->gameObject());
  host.RunFor(0.5);
  EXPECT_FALSE(Game::tweeningUI);
  // Begin had already run when the tween started; done never does, as the screen did not arrive.
  EXPECT_EQ(calls, std::vector<std::string>{"begin"});
  // Opening a window proves that navigation works again.
  controller->ShowWindow(UIWindows::StoreWindow);
  host.RunFor(0.6);
  EXPECT_TRUE(window(UIWindows::StoreWindow)->IsActive());
}

// Takes the guards through offline, logged out while offline, and logged out while online.
TEST_F(NavigationTest, GuardDialogs) {
  DialogProbe probe;
  platform::DeviceFacts::SetReachabilityOverride(false);
  int offline = 0;
  // Without showDialog the guard only answers; the callback is not run, which the count of 1 below
  // confirms.
  EXPECT_FALSE(controller->CheckIfConnectedToInternet(false, [&] { ++offline; }));
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_FALSE(controller->CheckIfConnectedToInternet(true, [&] { ++offline; }));
  ASSERT_TRUE(probe.lastDialog());
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::CHECKCONNECTION));
  host.RunFor(0.6);
  DialogBox::CloseDialogWithCancelCallback();  // whatever closes it
  EXPECT_EQ(offline, 1);

  // Not logged in while offline: the plain message, and no reload.
  host.RunFor(1);
  std::vector<std::string> loads;
  // Records the scene names requested, so the tests below can tell whether a reload was asked for.
  auto token = engine::SceneManager::loadRequested().Subscribe(
      [&](const std::string& name, engine::LoadSceneMode) { loads.push_back(name); });
  int retried = 0;
  EXPECT_FALSE(controller->CheckIfLoggedInToCurrentSession(true, [&] { ++retried; }));
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::NOTLOGGEDINMESSAGE));
  host.RunFor(0.6);
  ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Confirm));
  host.RunFor(1);
  EXPECT_EQ(retried, 1);
  EXPECT_TRUE(loads.empty());

  // Online: the retry message, and closing it reloads the intro scene before the callback
  // (which replaces this scene, controller included, when the intro scene is registered).
  platform::DeviceFacts::SetReachabilityOverride(true);
  EXPECT_TRUE(controller->CheckIfConnectedToInternet(true));
  // The inner check runs inside the callback, which proves that the load was requested before it.
  EXPECT_FALSE(controller->CheckIfLoggedInToCurrentSession(true, [&] {
    ++retried;
    EXPECT_EQ(loads, std::vector<std::string>{Game::INTROSCENENAME});
  }));
  EXPECT_EQ(probe.lastDialog()->body, Game::GetLocTxt(LKeys::NOTLOGGEDINMESSAGERETRY));
  host.RunFor(0.6);
  ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Confirm));
  host.RunFor(1);
  // The count also shows that the callback, and with it the inner check, really ran.
  EXPECT_EQ(retried, 2);
  // The handler refers to the local loads and has to be removed before that goes out of scope.
  engine::SceneManager::loadRequested().Unsubscribe(token);
}

// A login hook that returns true makes the guard pass, and the probe confirms that no dialog
// appeared even though one was allowed.
TEST_F(NavigationTest, LoggedInNeedsNoDialog) {
  DialogProbe probe;
  UILinks::Get().loggedInToCurrentSession = [] { return true; };
  EXPECT_TRUE(controller->CheckIfLoggedInToCurrentSession(true));
  EXPECT_TRUE(probe.shown().empty());
}

}  // namespace
