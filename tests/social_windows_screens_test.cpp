// Pictures of the rankings and friends windows, filled, loading and empty, in English and
// German at 1280x720 and in a narrow 1000x1000 window (social_<language>_<width>_<step>.png in
// the test's working folder), for looking at. The rows are checked to lie inside the window.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/render/render_backend.h"
#include "engine/ui/ui_renderer.h"
#include "tests/social_windows_fixture.h"

namespace varnel::testing {
namespace {

// One run of the suite. Language and width also make up the picture and test names, the height
// does not, so two shots in one language need different widths.
struct Shot {
  const char* language;
  int width, height;
};

class SocialScreens : public SocialWindowsTest, public ::testing::WithParamInterface<Shot> {
 protected:
  // Backend and screen size are static and outlive the fixture, so they are put back; otherwise a
  // later test could start at 1000x1000.
  void TearDown() override {
    engine::UIRenderer::SetBackend(nullptr);
    engine::Screen::SetSize(1920, 1080);
    SocialWindowsTest::TearDown();
  }
  // For example, step "07_friends" of the narrow German shot gives social_de_1000_07_friends.png.
  // A wrong width fails the test but lets the later pictures be taken.
  void Save(const std::string& step) {
    const Shot& shot = GetParam();
    const std::string name = std::string("social_") + shot.language + "_" +
                             std::to_string(shot.width) + "_" + step + ".png";
    EXPECT_EQ(SaveScreen(name), shot.width) << name;
  }
  // Call it after seeding, so the menu logs in to an account that already has its data. The size
  // is set first, so the menu starts up at it; English shots keep the language the menu starts in.
  void Boot() {
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    BootOnlineWithSavedLogin();
    if (std::string(GetParam().language) == "de") menu()->ChangeLanguage(LanguageCode::de);
    Settle();
  }
  // Every live row of the list lies inside the window's panel, and the panel on the screen.
  static void RowsInsidePanel(engine::GameObject* panel,
                              const std::vector<engine::GameObject*>& rows) {
    ASSERT_TRUE(panel);
    // Corner 0 holds the lowest x and y, corner 2 the highest. Rows are compared only left to
    // right, the panel in both directions, with 0.01 allowed for rounding.
    const auto p = engine::RectOf(panel)->GetWorldCorners();
    for (engine::GameObject* row : rows) {
      const auto r = engine::RectOf(row)->GetWorldCorners();
      EXPECT_GE(r[0].x, p[0].x - 0.01f) << row->name();
      EXPECT_LE(r[2].x, p[2].x + 0.01f) << row->name();
    }
    const auto screen = engine::RectOf(engine::HeadlessHost::Find("MenuCanvas"))->GetWorldCorners();
    EXPECT_GE(p[0].x, screen[0].x - 0.01f);
    EXPECT_LE(p[2].x, screen[2].x + 0.01f);
    EXPECT_GE(p[0].y, screen[0].y - 0.01f);
    EXPECT_LE(p[2].y, screen[2].y + 0.01f);
  }
  // Cell has to be named by the caller, as only List can be deduced. A null list gives no rows.
  template <class Cell, class List>
  std::vector<engine::GameObject*> RowObjects(List* list) {
    std::vector<engine::GameObject*> out;
    for (Cell* c : Rows<Cell>(list)) out.push_back(c->gameObject());
    return out;
  }
};

TEST_P(SocialScreens, RankingsFilledLoadingAndEmpty) {
  SocialSeed seed = Seed();
  SocialSeed::Player me = Me();
  SeedBoards(seed);
  // Nine wins tie the device with rival-9 among 13 players of all time; the two weekly wins tie it
  // with rival-2 among four.
  seed.Wins(me, "HighScoreLeaderboard", 9);
  seed.Wins(me, "WeeklyLeaderboard", 2);
  Boot();
  // Set after seeding and boot so that only the window's own calls are slowed, which keeps the
  // loading screen up for its picture.
  backend_->SetLatency(2.0);
  ASSERT_TRUE(OpenLeaderboard());
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingLoadingScreen(); }, 2));
  Settle();
  Save("01_rankings_loading");
  Loaded();
  Save("02_rankings_all_time");
  RowsInsidePanel(engine::HeadlessHost::Find(Path("Windows/LeaderboardWindow/Panel")),
                  RowObjects<UILeaderboardItem>(Board()->globalLeaderboardScrollView.get()));
  ASSERT_TRUE(Tap("Windows/LeaderboardWindow/Panel/Body/WeeklyTab"));
  Loaded();
  Save("03_rankings_this_week");
  Close(UIWindows::LeaderboardWindow);
}

TEST_P(SocialScreens, RankingsEmpty) {
  // The account exists but has no wins, and no rivals are seeded, so both boards are empty. The
  // dialog is pictured first, then confirmed to show the window behind it.
  Me();
  Boot();
  ASSERT_TRUE(OpenLeaderboard());
  ASSERT_TRUE(RunUntilDialog(4));
  Settle();
  Save("04_rankings_empty_dialog");
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  Save("05_rankings_empty");
}

TEST_P(SocialScreens, FriendsFilledLoadingAndEmpty) {
  SocialSeed seed = Seed();
  SocialSeed::Player me = Me();
  // Long and short names together show how the rows cope with different text widths.
  seed.FriendsWithPushIds(me, {"Ada", "Bartholomew", "Cy", "Dagny", "Ezra", "Fenna", "Gus"});
  Boot();
  backend_->SetLatency(2.0);
  ASSERT_TRUE(Tap("MainMenu/Buttons/FriendsButton"));
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingLoadingScreen(); }, 2));
  Settle();
  Save("06_friends_loading");
  Loaded();
  // Longer than the latency of 2.0, so a call started once the list has arrived can be answered
  // before the picture.
  host_.RunFor(2.5);  // the push ids
  Loaded();
  Save("07_friends");
  RowsInsidePanel(engine::HeadlessHost::Find(Path("Windows/FriendsWindow/Panel")),
                  RowObjects<UIFriendItem>(Friends()->friendsPanelScrollView.get()));
  Close(UIWindows::FriendsWindow);
}

TEST_P(SocialScreens, FriendsEmpty) {
  Me();
  Boot();
  ASSERT_TRUE(Tap("MainMenu/Buttons/FriendsButton"));
  // The dialog is left unanswered, so the picture shows it.
  ASSERT_TRUE(RunUntilDialog(4));
  Settle();
  Save("08_friends_none");
}

INSTANTIATE_TEST_SUITE_P(Languages, SocialScreens,
                         ::testing::Values(Shot{"en", 1280, 720}, Shot{"de", 1280, 720},
                                           Shot{"en", 1000, 1000}, Shot{"de", 1000, 1000}),
                         [](const auto& info) {
                           // Gives names such as de_1000; gtest accepts only letters, digits and
                           // underscores here, and each name must be unique.
                           return std::string(info.param.language) + "_" +
                                  std::to_string(info.param.width);
                         });

}  // namespace
}  // namespace varnel::testing
