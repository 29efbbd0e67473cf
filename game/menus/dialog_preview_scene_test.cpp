/*
 * Checks the quit question as the preview scene shows it, with input going in the way a player's
 * would. Each test resets the game, registers the scenes, boots the scene by name and lets time
 * run before looking. DialogProbe has to exist before the boot, since it records the dialog shown
 * and the answers the tests compare. The first test closes the question with the back key, the
 * second with a tap on No.
 */
#include "game/menus/dialog_preview_scene.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/game.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/ui_button.h"

using namespace varnel;

TEST(DialogPreview, ShowsTheQuitQuestionOverTheMenuAndTheBackKeyClosesIt) {
  Game::ResetForTests();
  engine::HeadlessHost host;
  DialogProbe probe;
  RegisterUIPreviewScenes();
  host.Boot(kDialogPreviewScene);
  host.RunFor(1.5);
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
  ASSERT_TRUE(probe.lastDialog());
  EXPECT_EQ(probe.lastDialog()->kind, DialogKind::Question);
  EXPECT_EQ(probe.lastDialog()->title, "QUIT");
  EXPECT_TRUE(DialogBox::showingDialog());
  host.PressBack();
  host.RunFor(1);
  EXPECT_FALSE(DialogBox::showingDialog());
  // The second flag tells the back key from a button: back gives {false, true}, while the No
  // button in the next test gives {false, false}.
  EXPECT_EQ(probe.answers(), (std::vector<std::pair<bool, bool>>{{false, true}}));
}

namespace {
// Queues a press and a release at one pixel; callers then run the host so that the queued events
// are handled.
void TapAt(engine::Vector2 pixel) {
  for (auto type : {engine::PointerEvent::Type::Down, engine::PointerEvent::Type::Up}) {
    engine::PointerEvent e;
    e.type = type;
    e.position = pixel;
    engine::Input::QueuePointer(e);
  }
}

engine::Vector2 CentreOf(engine::GameObject* o) {
  const engine::ClipRect r = engine::UIRenderer::ScreenRectOf(engine::RectOf(o));
  return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
}
}  // namespace

TEST(DialogPreview, TapsReachTheDialogButtonsAndNotTheMenuBeneath) {
  Game::ResetForTests();
  engine::Screen::SetSize(1920, 1080);
  engine::HeadlessHost host;
  DialogProbe probe;
  RegisterUIPreviewScenes();
  host.Boot(kDialogPreviewScene);
  host.RunFor(1.5);
  ASSERT_TRUE(DialogBox::showingDialog());
  int menuClicks = 0;
  auto* play =
      engine::HeadlessHost::Find("MenuCanvas/MainMenu/PlayOfflineButton")->GetComponent<UIButton>();
  play->onButtonPressAction.Subscribe([&] { ++menuClicks; });

  // The scrim over the menu takes the tap meant for the menu's button.
  TapAt(CentreOf(play->gameObject()));
  // Time must pass here, or a count of zero would only mean the tap had not been handled yet.
  host.RunFor(0.5);
  EXPECT_EQ(menuClicks, 0);
  EXPECT_TRUE(DialogBox::showingDialog());

  // No keeps the player in the menu (Yes would quit the app).
  TapAt(CentreOf(DialogBox::Box()->noButton->gameObject()));
  host.RunFor(1);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_EQ(probe.answers(), (std::vector<std::pair<bool, bool>>{{false, false}}));

  // With the dialog gone the menu takes taps again.
  TapAt(CentreOf(play->gameObject()));
  host.RunFor(0.5);
  EXPECT_EQ(menuClicks, 1);
}
