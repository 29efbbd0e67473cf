/*
 * Boots the preview scene without a window and follows the quit question from its delayed opening
 * to its closing by the back key, with a probe recording the dialog shown and the answer given.
 */
#include "game/ui/ui_preview_scene.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"
#include "game/core/game.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"

using namespace varnel;

TEST(DialogPreview, ShowsTheQuitQuestionOverTheMenuAndTheBackKeyClosesIt) {
  Game::ResetForTests();
  engine::HeadlessHost host;
  DialogProbe probe;
  RegisterUIPreviewScenes();
  host.Boot(kDialogPreviewScene);
  // One second covers the 0.3 second delay.
  host.RunFor(1);
  EXPECT_EQ(Game::uiScreen(), UIScreens::MainMenuScreen);
  ASSERT_TRUE(probe.lastDialog());
  EXPECT_EQ(probe.lastDialog()->kind, DialogKind::Question);
  EXPECT_EQ(probe.lastDialog()->title, "QUIT");
  EXPECT_TRUE(DialogBox::showingDialog());
  host.PressBack();
  host.RunFor(1);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_EQ(probe.answers(), (std::vector<std::pair<bool, bool>>{{false, true}}));
}
