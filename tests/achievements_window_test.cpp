// The achievements window and the completion toast as a player meets them, on the virtual clock:
// each row pairs a definition with the stored progress of its id, whatever the stored order or
// length; the toast drops in, shines, and rises away, and a second completion starts it again.
// Pictures in the build folder at 1280x720 and narrow.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/render/render_backend.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/widgets.h"
#include "game/menus/ui_achievements_notification.h"
#include "game/menus/ui_achievements_panel.h"
#include "game/services/achievements_handler.h"
#include "game/ui/flash_clip_player.h"
#include "tests/menu_test_fixture.h"

namespace {

using namespace varnel;
using varnel::testing::MenuTest;

class AchievementsWindowTest : public MenuTest {
 protected:
  void TearDown() override {
    engine::UIRenderer::SetBackend(nullptr);
    engine::Screen::SetSize(1920, 1080);
    MenuTest::TearDown();
  }
  AchievementsHandler* handler() const { return AchievementsHandler::instance.get(); }
  UIAchievementsScrollView* list() const {
    engine::GameObject* o =
        engine::HeadlessHost::Find(Path("Windows/AchievementsWindow/Panel/Body/List"));
    return o ? o->GetComponent<UIAchievementsScrollView>() : nullptr;
  }
  // The row showing the achievement, scrolling the list until it is on screen.
  const UIAchievementItem* Row(const std::string& id) {
    for (float y : {1.0f, 0.5f, 0.0f}) {
      list()->scrollRect()->SetNormalizedPosition({0, y});
      host_.RunFor(0.05);
      for (auto* cell : list()->cells()) {
        auto* row = static_cast<const UIAchievementItem*>(cell);
        if (row->gameObject()->activeSelf() && row->item &&
            row->item->achievementData.achievementID() == id)
          return row;
      }
    }
    return nullptr;
  }
  UIAchievementsNotification* toast() const {
    engine::GameObject* o = engine::HeadlessHost::Find("AchievementsNotificationCanvas/Toast");
    return o ? o->GetComponent<UIAchievementsNotification>() : nullptr;
  }
  float ToastY() const { return toast()->_achievementsRoot->anchoredPosition().y; }
};

TEST_F(AchievementsWindowTest, RowsPairEachDefinitionWithTheStoredProgressOfItsId) {
  BootOnlineWithSavedLogin();
  ASSERT_TRUE(handler());
  // A record from another version: short, in another order, with an id no definition knows.
  handler()->LoadAchievementsData(
      R"({"achievements":[
        {"_achievementID":"win1game","_completedSteps":1,"_stepsToComplete":1,"_completed":true},
        {"_achievementID":"retired","_completedSteps":4,"_stepsToComplete":9,"_completed":false},
        {"_achievementID":"play25games","_completedSteps":3,"_stepsToComplete":25,"_completed":false}
      ]})");
  ASSERT_TRUE(Tap("MainMenu/Buttons/AchievementsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::AchievementsWindow); }, 2));
  Settle();
  ASSERT_TRUE(list());
  EXPECT_EQ(list()->CellData().size(), DefaultAchievements().size());
  SaveScreensWideAndNarrow("achievements_window");

  const UIAchievementItem* started = Row("play25games");
  ASSERT_TRUE(started);
  EXPECT_EQ(started->completedSteps->text(), "3/25");
  EXPECT_FLOAT_EQ(started->slider->value(), 0.12f);
  EXPECT_EQ(started->nameLabel->text(), "Regular");
  EXPECT_EQ(started->rewardLabel->text(), "500");
  EXPECT_TRUE(started->achivementIcon->activeSelf());
  EXPECT_FALSE(started->completedIcon->gameObject()->activeSelf());

  const UIAchievementItem* none = Row("play50gamerounds");  // not in the record at all
  ASSERT_TRUE(none);
  EXPECT_EQ(none->completedSteps->text(), "0/50");

  const UIAchievementItem* done = Row("win1game");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->completedSteps->text(), Game::GetLocTxt(LKeys::COMPLETED));
  EXPECT_FLOAT_EQ(done->slider->value(), 1.0f);
  EXPECT_TRUE(done->completedIcon->gameObject()->activeSelf());
  EXPECT_FALSE(done->achivementIcon->activeSelf());
  SaveScreensWideAndNarrow("achievements_window_scrolled");

  // Progress made while the window was closed shows at the next opening.
  ASSERT_TRUE(Tap("Windows/AchievementsWindow/Panel/CloseButtonAnchor/CloseButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::AchievementsWindow); }, 2));
  Settle();
  handler()->IncrementAchievement(AchievementID::play25games, 2);
  ASSERT_TRUE(Tap("MainMenu/Buttons/AchievementsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::AchievementsWindow); }, 2));
  Settle();
  ASSERT_TRUE(Row("play25games"));
  EXPECT_EQ(Row("play25games")->completedSteps->text(), "5/25");
}

TEST_F(AchievementsWindowTest, TheToastDropsInShinesAndRisesAwayAndASecondCompletionRestartsIt) {
  BootOnlineWithSavedLogin();
  ASSERT_TRUE(handler() && toast());
  EXPECT_FLOAT_EQ(ToastY(), 200);  // above the top edge
  const int coins = PlayerProfile::totalCoins();

  handler()->IncrementAchievement(AchievementID::win1game, 1);
  EXPECT_EQ(toast()->_achievementsNameLabel->text(), "First Victory");
  host_.RunFor(0.15);
  EXPECT_FLOAT_EQ(ToastY(), 200);  // the drop waits 0.2 s
  host_.RunFor(1.1);
  EXPECT_FLOAT_EQ(ToastY(), 0);
  EXPECT_TRUE(toast()->_flashAnimation->isPlaying());
  host_.RunFor(0.3);
  SaveScreensWideAndNarrow("achievement_toast");
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 200);

  // A second completion while it shows: the new title, and the toast stays for its own 3 s.
  handler()->IncrementAchievement(AchievementID::win5games, 5);
  EXPECT_EQ(toast()->_achievementsNameLabel->text(), "On a Roll");
  host_.RunFor(3.0);
  EXPECT_FLOAT_EQ(ToastY(), 0);
  host_.RunFor(1.3);
  EXPECT_FLOAT_EQ(ToastY(), 200);
}

}  // namespace
