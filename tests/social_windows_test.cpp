// The leaderboard and friends windows of the menu, headless on the virtual clock, over the
// in-process backend (the server's own service) seeded with players, and tapped through the hit
// test as a player would.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_renderer.h"
#include "game/menus/invite_friends_button.h"
#include "game/menus/social_list.h"
#include "game/services/push_notification_manager.h"
#include "game/ui/ui_button.h"
#include "platform/push/push_client.h"
#include "tests/social_windows_fixture.h"

namespace varnel::testing {
namespace {

using nlohmann::json;

// Counts the GetLeaderboard requests at each stage: 1 after opening, 2 after the weekly tab, still
// 2 back on the all-time tab, 3 after closing and opening again. Each visit to a tab also checks
// what its list shows.
TEST_F(SocialWindowsTest, BoardsShowStandingsTheOwnRowAndAreFetchedOncePerOpeningAndTab) {
  SocialSeed seed = Seed();
  SocialSeed::Player me = Me();
  SeedBoards(seed);
  // Has to come after SeedBoards: the rival with 5 wins must reach that score first to stand above
  // the device in the tie.
  seed.Wins(me, "HighScoreLeaderboard", 5);
  seed.Wins(me, "WeeklyLeaderboard", 20);
  BootOnlineWithSavedLogin();
  // The saved login must lead to the account seeded above, or the own-row checks below would
  // compare against another player's id.
  ASSERT_EQ(PlayerProfile::playFabID(), me.id);

  ASSERT_TRUE(OpenLeaderboard());
  Loaded();
  UILeaderboardPanel* board = Board();
  ASSERT_TRUE(board);
  EXPECT_EQ(backend_->SentCount("GetLeaderboard"), 1);
  EXPECT_EQ(probe_.shown(DialogKind::Loading).size(), 1u);
  EXPECT_EQ(probe_.shown(DialogKind::Loading).back().title,
            Game::GetLocTxt(LKeys::FETCHINGLEADERBOARD));
  // Twelve rivals and the device itself.
  ASSERT_EQ(board->globalLeaderboard.size(), 13u);
  // Backend position 0 is standing 1; seven rivals have more than the device's 5 wins, and
  // the rival with 5 got there first.
  auto rows = Rows<UILeaderboardItem>(board->globalLeaderboardScrollView.get());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0]->standingLabel->text(), "1");
  EXPECT_EQ(rows[0]->nameLabel->text(), "Rival 12");
  EXPECT_EQ(rows[0]->scoreLabel->text(), "12");
  EXPECT_EQ(rows[0]->nameLabel->fontSize(), UILeaderboardItem::kNameSize);
  EXPECT_FALSE(rows[0]->nameLabel->underline());
  // Goes through the board's data rather than its rows, because the list builds cells only for the
  // rows around its view.
  for (const auto& item : board->globalLeaderboard) {
    if (item.playfabID == me.id) {
      // Rivals with 12 down to 6 wins take standings 1 to 7, the rival with 5 takes 8, and the
      // device, also with 5, takes 9.
      EXPECT_EQ(item.position, 9);
    } else {
      EXPECT_FALSE(item.name.empty());  // "Rival 4" has none: "Player_" and a number
    }
  }
  EXPECT_TRUE(Active("Windows/LeaderboardWindow/Panel/Body/GlobalList"));
  EXPECT_FALSE(Active("Windows/LeaderboardWindow/Panel/Body/WeeklyList"));
  EXPECT_EQ(board->_globalLeaderboardButton->_style, board->_selectedStyle);
  EXPECT_EQ(board->_weeklyLeaderboardButton->_style, board->_normalStyle);

  // This week: the device leads, shown as "You" in the larger underlined name.
  ASSERT_TRUE(Tap("Windows/LeaderboardWindow/Panel/Body/WeeklyTab"));
  Loaded();
  EXPECT_EQ(backend_->SentCount("GetLeaderboard"), 2);
  EXPECT_FALSE(Active("Windows/LeaderboardWindow/Panel/Body/GlobalList"));
  EXPECT_EQ(board->_weeklyLeaderboardButton->_style, board->_selectedStyle);
  auto weekly = Rows<UILeaderboardItem>(board->weeklyLeaderboardScrollView.get());
  // The device and the three rivals that have wins this week.
  ASSERT_EQ(weekly.size(), 4u);
  EXPECT_TRUE(weekly[0]->isOwnRow());
  EXPECT_EQ(weekly[0]->nameLabel->text(), Game::GetLocTxt(LKeys::YOU));
  EXPECT_EQ(weekly[0]->nameLabel->fontSize(), UILeaderboardItem::kOwnNameSize);
  EXPECT_TRUE(weekly[0]->nameLabel->underline());
  EXPECT_EQ(weekly[0]->standingLabel->text(), "1");
  EXPECT_EQ(weekly[0]->scoreLabel->text(), "20");

  // Back to all time: from this opening's cache, no request.
  ASSERT_TRUE(Tap("Windows/LeaderboardWindow/Panel/Body/GlobalTab"));
  Loaded();
  EXPECT_EQ(backend_->SentCount("GetLeaderboard"), 2);
  EXPECT_EQ(Rows<UILeaderboardItem>(board->globalLeaderboardScrollView.get())[0]->nameLabel->text(),
            "Rival 12");

  // Closing empties the caches; the next opening asks again.
  Close(UIWindows::LeaderboardWindow);
  // Emptied on closing, so an old standing cannot be shown at the next opening.
  EXPECT_TRUE(board->globalLeaderboard.empty());
  EXPECT_TRUE(board->weeklyLeaderboard.empty());
  ASSERT_TRUE(OpenLeaderboard());
  Loaded();
  // Reopening fetches only the all-time board, so the count goes from 2 to 3; the weekly one is
  // not asked for until its tab is chosen.
  EXPECT_EQ(backend_->SentCount("GetLeaderboard"), 3);
  EXPECT_EQ(board->globalLeaderboard.size(), 13u);
}

// Checks that every one of the 100 entries passes through the list while only a few cells exist,
// with the list moved by finger drags and their inertia instead of being set to a position.
TEST_F(SocialWindowsTest, AHundredRowsDraggedThroughToTheEndUseAHandfulOfCells) {
  SocialSeed seed = Seed();
  Me();
  for (int i = 0; i < 105; ++i)
    seed.Wins(seed.Login("many-" + std::to_string(i), "Player " + std::to_string(i)),
              "HighScoreLeaderboard", 1 + i % 7);
  BootOnlineWithSavedLogin();
  ASSERT_TRUE(OpenLeaderboard());
  Loaded();
  UILeaderboardPanel* board = Board();
  // 105 players were seeded, 15 on each score from 1 to 7, so the board is cut at 100 and full of
  // ties, yet each entry must still have a standing of its own.
  ASSERT_EQ(board->globalLeaderboard.size(), 100u);  // the top 100 only
  UILeaderboardPanelScrollView* list = board->globalLeaderboardScrollView.get();
  engine::ScrollRect* scroll = list->scrollRect();
  const std::string listPath = Path("Windows/LeaderboardWindow/Panel/Body/GlobalList");
  std::set<int> seen;
  std::size_t most = 0;
  // Notes the standings bound to the cells at this moment and the largest number of cells so far.
  // Cells are reused for other entries, so a standing that is not read while it passes is lost.
  auto look = [&] {
    for (auto* row : Rows<UILeaderboardItem>(list)) seen.insert(row->item->position);
    most = std::max(most, list->cells().size());
  };
  // A finger flicks the list up again and again, each time until it comes to rest, and the
  // rows are read every frame on the way.
  int flicks = 0;
  // The normalized position runs from 1 at the top to 0 at the end; the small margin allows for
  // float rounding, and the limit of 60 ends the loop if the list stops moving.
  for (; flicks < 60 && scroll->verticalNormalizedPosition() > 0.0001f; ++flicks) {
    ASSERT_TRUE(host_.Drag(listPath, {0, -240}, 0.25));
    // The condition runs every frame, which is what makes look() see the rows passing by. It holds
    // once the finger is up, the list has let go and its inertia has run out, so the next flick
    // starts from rest.
    ASSERT_TRUE(host_.RunUntil(
        [&] {
          look();
          return !engine::HeadlessHost::dragging() && !scroll->dragging() &&
                 scroll->velocity() == engine::Vector2{};
        },
        10));
  }
  EXPECT_GT(flicks, 5);  // flicks of a finger's length, not one throw to the end
  // A set of 100 different standings that holds both 1 and 100 means that no row was skipped and
  // no standing was given twice.
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_TRUE(seen.count(1) && seen.count(100));
  EXPECT_LE(most, 9u);
  // The last row rests inside the list's window, the only cells those around it.
  const engine::ClipRect view = engine::UIRenderer::ScreenRectOf(engine::RectOf(list->gameObject()));
  bool lastShown = false;
  // Both rectangles are in screen coordinates, so the row counts as shown only if its top and
  // bottom edges both lie within the list's view. If no cell holds standing 100, the flag stays
  // false.
  for (auto* row : Rows<UILeaderboardItem>(list)) {
    if (row->item->position != 100) continue;
    const engine::ClipRect r = engine::UIRenderer::ScreenRectOf(engine::RectOf(row->gameObject()));
    lastShown = r.y >= view.y && r.y + r.height <= view.y + view.height;
  }
  EXPECT_TRUE(lastShown);
  // And a flick the other way starts back up the board.
  ASSERT_TRUE(host_.Drag(listPath, {0, 240}, 0.25));
  ASSERT_TRUE(host_.RunUntil([&] { return !engine::HeadlessHost::dragging(); }, 2));
  host_.RunFor(2);
  // Above 0.02 means the list has left its end by more than two hundredths of its scroll range.
  EXPECT_GT(scroll->verticalNormalizedPosition(), 0.02f);
}

// Changes the language under an open window, first with friends and then with the weekly board,
// and expects the rows to show the new words after a single frame, with no new request.
TEST_F(SocialWindowsTest, RowsFollowALanguageChangeWhileTheirWindowStaysOpen) {
  SocialSeed seed = Seed();
  SocialSeed::Player me = Me();
  SeedBoards(seed);
  seed.Wins(me, "WeeklyLeaderboard", 20);
  seed.FriendsWithPushIds(me, {"Ada", "Bruno"});
  BootOnlineWithSavedLogin();
  IntroScreenUIController* menu = GameManager::instance->introScreenUIController.get();
  ASSERT_TRUE(menu);

  ASSERT_TRUE(Tap("MainMenu/Buttons/FriendsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::FriendsWindow); }, 2));
  Loaded();
  auto friends = Rows<UIFriendItem>(Friends()->friendsPanelScrollView.get());
  ASSERT_EQ(friends.size(), 2u);
  // The words are written out here instead of looked up, so the test also pins the translations
  // and the starting language.
  EXPECT_EQ(friends[0]->buttonText->text(), "Unfollow");
  menu->ChangeLanguage(LanguageCode::de);
  host_.Step();
  // The rows are collected again after the change, so the check does not depend on the same cells
  // still being in use.
  for (auto* row : Rows<UIFriendItem>(Friends()->friendsPanelScrollView.get()))
    EXPECT_EQ(row->buttonText->text(), "Entfolgen");
  Close(UIWindows::FriendsWindow);

  ASSERT_TRUE(OpenLeaderboard());
  Loaded();
  ASSERT_TRUE(Tap("Windows/LeaderboardWindow/Panel/Body/WeeklyTab"));
  Loaded();
  auto own = Rows<UILeaderboardItem>(Board()->weeklyLeaderboardScrollView.get());
  ASSERT_FALSE(own.empty());
  ASSERT_TRUE(own[0]->isOwnRow());
  EXPECT_EQ(own[0]->nameLabel->text(), "Du");
  menu->ChangeLanguage(LanguageCode::fr);
  host_.Step();
  own = Rows<UILeaderboardItem>(Board()->weeklyLeaderboardScrollView.get());
  EXPECT_EQ(own[0]->nameLabel->text(), "Vous");
  EXPECT_EQ(own[0]->nameLabel->fontSize(), UILeaderboardItem::kOwnNameSize);
  EXPECT_EQ(own[0]->standingLabel->text(), "1");  // re-bound in place, the same rows
  // One request for the opening and one for the weekly tab; the change of language added none.
  EXPECT_EQ(backend_->SentCount("GetLeaderboard"), 2);
}

// Three ways to get no board: an empty answer, a backend failure and no network. The first two
// give the same message and leave the window open, while the last closes it.
TEST_F(SocialWindowsTest, AFailedOrEmptyBoardSaysSoKeepsTheWindowAndAsksAgainNextTime) {
  Me();
  BootOnlineWithSavedLogin();
  // Nobody has won yet: the all-time board is empty.
  ASSERT_TRUE(OpenLeaderboard());
  ASSERT_TRUE(RunUntilDialog(4));
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::GETLEADERBOARDFAILED));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  EXPECT_TRUE(WindowOpen(UIWindows::LeaderboardWindow));
  // With nothing to show, both lists are hidden and the note takes their place.
  EXPECT_FALSE(Active("Windows/LeaderboardWindow/Panel/Body/GlobalList"));
  EXPECT_FALSE(Active("Windows/LeaderboardWindow/Panel/Body/WeeklyList"));
  EXPECT_TRUE(Active("Windows/LeaderboardWindow/Panel/Body/EmptyNote"));

  // A backend failure on the weekly tab: the same message; choosing it again asks again.
  backend_->FailNext("GetLeaderboard", 1123);
  ASSERT_TRUE(Tap("Windows/LeaderboardWindow/Panel/Body/WeeklyTab"));
  ASSERT_TRUE(RunUntilDialog(4));
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::GETLEADERBOARDFAILED));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  // Taken after the failed request, so the check below counts only what the second tap sends.
  const int sent = backend_->SentCount("GetLeaderboard");
  // Nobody has wins this week either, so this request also ends in the message, now because its
  // board is empty.
  ASSERT_TRUE(Tap("Windows/LeaderboardWindow/Panel/Body/WeeklyTab"));
  ASSERT_TRUE(RunUntilDialog(4));
  EXPECT_EQ(backend_->SentCount("GetLeaderboard"), sent + 1);
  AnswerAndSettle(DialogProbe::Reply::Confirm);

  // Without a network the tab says so, and its OK closes the window.
  platform::DeviceFacts::SetReachabilityOverride(false);
  ASSERT_TRUE(Tap("Windows/LeaderboardWindow/Panel/Body/GlobalTab"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->title, TitleCase(LKeys::NONET));
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  // Unlike the message for a failed or empty board, confirming this one closes the window.
  EXPECT_FALSE(WindowOpen(UIWindows::LeaderboardWindow));
}

// Opens, cancels and opens again while the first request is still on its way, so two answers
// arrive for one visible window and only the second may fill it.
TEST_F(SocialWindowsTest, AnAnswerForACancelledOpeningIsDropped) {
  SocialSeed seed = Seed();
  Me();
  SeedBoards(seed);
  BootOnlineWithSavedLogin();
  // Set after the login, so only the requests of the two openings are slow.
  backend_->SetLatency(3.0);
  ASSERT_TRUE(OpenLeaderboard());
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingLoadingScreen(); }, 2));
  // Lets the slide-in finish, so that Back acts on a window at rest; the next test covers Back
  // during the slide.
  Settle();
  host_.PressBack();  // cancels the loading screen, which closes the window
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::LeaderboardWindow); }, 2));
  Settle();
  ASSERT_TRUE(OpenLeaderboard());
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingLoadingScreen(); }, 2));
  UILeaderboardPanel* board = Board();
  // The first answer arrives while the second opening waits: dropped.
  host_.RunUntil([&] { return !board->globalLeaderboard.empty(); }, 2.5);
  // The wait above is expected to run out. Its 2.5 seconds end before the second request's 3
  // second latency, so rows at this point could only come from the first answer.
  EXPECT_TRUE(board->globalLeaderboard.empty());
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  Loaded();
  EXPECT_EQ(backend_->SentCount("GetLeaderboard"), 2);
  // The twelve rivals alone, as the device has no wins here; taking both answers would give 24.
  EXPECT_EQ(board->globalLeaderboard.size(), 12u);  // once, not twice
}

// Back arrives while the slide-in still holds the interface lock. The request to close must be
// kept until the window is in, not lost.
TEST_F(SocialWindowsTest, CancellingWhileTheWindowStillSlidesInClosesItOnceItIsIn) {
  Me();
  BootOnlineWithSavedLogin();
  backend_->SetLatency(3.0);
  ASSERT_TRUE(OpenLeaderboard());
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingLoadingScreen(); }, 1));
  // A precondition of the case: had the slide already ended, this would only repeat an ordinary
  // cancel.
  ASSERT_TRUE(Game::tweeningUI);  // the window's slide-in holds the lock
  host_.PressBack();
  // The slide-in must end first and the closing follow it, hence the wait instead of a check right
  // after Back.
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::LeaderboardWindow); }, 2));
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
}

// ---- friends ----

TEST_F(SocialWindowsTest, OnlyFriendsWithAPushIdAreListedOnceEveryAnswerIsIn) {
  // Three friends are followed, but Bo gets no push id, so two rows are expected. Only Ada has an
  // avatar index, which lets her picture be checked exactly.
  SocialSeed seed = Seed();
  SocialSeed::Player me = Me();
  const char* names[] = {"Ada", "Bo", "Cy"};
  for (int i = 0; i < 3; ++i) {
    auto f = seed.Login(std::string("friend-") + names[i], names[i], i == 0 ? "3" : "");
    if (i != 1) seed.PushId(f, std::string("push-") + names[i]);
    seed.Follow(me, f.id);
  }
  BootOnlineWithSavedLogin();
  backend_->SetLatency(0.5);
  // The login may already have sent lookups, so the three for the friends are counted from here.
  const int lookups = backend_->SentCount("GetUserData");
  ASSERT_TRUE(Tap("MainMenu/Buttons/FriendsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::FriendsWindow); }, 2));
  UIFriendsPanel* panel = Friends();
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingLoadingScreen(); }, 2));
  EXPECT_EQ(probe_.shown(DialogKind::Loading).back().title,
            Game::GetLocTxt(LKeys::FETCHINGFRIENDS));
  // The list came, the three push ids are asked at once: nothing shows before all are in.
  ASSERT_TRUE(host_.RunUntil([&] { return backend_->SentCount("GetUserData") == lookups + 3; }, 3));
  // All three lookups are sent but, with half a second of latency, not answered. Rows here would
  // mean that the list fills up piece by piece.
  EXPECT_TRUE(Rows<UIFriendItem>(panel->friendsPanelScrollView.get()).empty());
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  Loaded();
  auto rows = Rows<UIFriendItem>(panel->friendsPanelScrollView.get());
  ASSERT_EQ(rows.size(), 2u);
  // Collected in a set because the test does not rely on the order of the rows.
  std::set<std::string> shown;
  for (auto* r : rows) {
    shown.insert(r->nameLabel->text());
    EXPECT_EQ(r->buttonText->text(), Game::GetLocTxt(LKeys::UNFOLLOW));
    EXPECT_FALSE(r->challengeButton->gameObject()->activeSelf());  // only at the table
    if (r->item->_name == "Ada") {
      EXPECT_EQ(r->profilePic->sprite(), PlayerProfile::GetProfileSprite(3, false));
    }
  }
  EXPECT_EQ(shown, (std::set<std::string>{"Ada", "Cy"}));
}

// Goes through the unfollow question twice, cancelled and then confirmed, and checks the request
// count, the client's own list and the server's store.
TEST_F(SocialWindowsTest, UnfollowingTheLastFriendSaysNoFriendsAndClosesTheWindow) {
  SocialSeed seed = Seed();
  SocialSeed::Player me = Me();
  auto ada = seed.Login("friend-ada", "Ada", "2");
  seed.PushId(ada, "push-ada");
  seed.Follow(me, ada.id);
  BootOnlineWithSavedLogin();
  // The client's friend list is loaded apart from the window, so it must be in before it is asked
  // about Ada.
  ASSERT_TRUE(host_.RunUntil([] { return PlayFabManager::didLoadFriendList(); }, 3));
  EXPECT_TRUE(PlayFabManager::isPlayerAlreadyFriend(ada.id));
  ASSERT_TRUE(Tap("MainMenu/Buttons/FriendsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::FriendsWindow); }, 2));
  Loaded();
  const std::string row = "Windows/FriendsWindow/Panel/Body/FriendsList/Content/Row";
  ASSERT_TRUE(Active(row));
  // Cancel first: nothing changes.
  ASSERT_TRUE(Tap(row + "/Buttons/MainButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::UNFOLLOWCONFIRM) + " Ada?");
  // Any answer but the confirming one must leave the friend alone, which the request count of 0
  // shows.
  AnswerAndSettle(DialogProbe::Reply::Other);
  EXPECT_EQ(backend_->SentCount("RemoveFriend"), 0);
  ASSERT_TRUE(Tap(row + "/Buttons/MainButton"));
  ASSERT_TRUE(RunUntilDialog());
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  // The next dialog after the confirmation is the one for the now empty list, not another
  // question.
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::NOFRIENDS));
  // The toast came before this dialog, so it is searched for among all toasts shown so far.
  bool toast = false;
  for (const auto& r : probe_.shown(DialogKind::Toast))
    toast |= r.title == Game::GetLocTxt(LKeys::STR_UNFOLLOW_TOAST) + " Ada.";
  EXPECT_TRUE(toast);
  // The client's list and the server's store must agree that the friend is gone.
  EXPECT_FALSE(PlayFabManager::isPlayerAlreadyFriend(ada.id));
  EXPECT_TRUE(backend_->store().ListFriends(me.id).value().empty());
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  EXPECT_FALSE(WindowOpen(UIWindows::FriendsWindow));
}

// The window closes while the removal is on its way; the late answer must still count, but may not
// bring up a dialog or the window again.
TEST_F(SocialWindowsTest, AnUnfollowAnsweredAfterTheWindowClosedOnlyUpdatesTheList) {
  SocialSeed seed = Seed();
  SocialSeed::Player me = Me();
  seed.FriendsWithPushIds(me, {"Ada"});
  BootOnlineWithSavedLogin();
  ASSERT_TRUE(Tap("MainMenu/Buttons/FriendsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::FriendsWindow); }, 2));
  Loaded();
  ASSERT_TRUE(Tap("Windows/FriendsWindow/Panel/Body/FriendsList/Content/Row/Buttons/MainButton"));
  ASSERT_TRUE(RunUntilDialog());
  // Raised only now, so the list loaded quickly and the removal alone is slow.
  backend_->SetLatency(2.0);
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  Close(UIWindows::FriendsWindow);
  const std::size_t dialogs = probe_.shown(DialogKind::Message).size();
  // Longer than the 2 seconds of latency, so the answer arrives within this run, after the window
  // has closed.
  host_.RunFor(2.5);
  EXPECT_TRUE(backend_->store().ListFriends(me.id).value().empty());
  EXPECT_EQ(probe_.shown(DialogKind::Message).size(), dialogs);  // no NOFRIENDS over the menu
  EXPECT_FALSE(WindowOpen(UIWindows::FriendsWindow));
}

// The friends counterpart of the cancelled leaderboard opening: the first list is still on its way
// when the window opens for the second time.
TEST_F(SocialWindowsTest, AFriendsListForACancelledOpeningIsDropped) {
  SocialSeed seed = Seed();
  SocialSeed::Player me = Me();
  seed.FriendsWithPushIds(me, {"Ada", "Bo"});
  BootOnlineWithSavedLogin();
  backend_->SetLatency(2.0);
  ASSERT_TRUE(Tap("MainMenu/Buttons/FriendsButton"));
  ASSERT_TRUE(host_.RunUntil([] { return DialogBox::showingLoadingScreen(); }, 2));
  Settle();
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([&] { return !WindowOpen(UIWindows::FriendsWindow); }, 2));
  Settle();
  ASSERT_TRUE(Tap("MainMenu/Buttons/FriendsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::FriendsWindow); }, 2));
  Loaded();
  // Two, not four: only the second opening's answer was added.
  EXPECT_EQ(Friends()->friends.size(), 2u);
  EXPECT_EQ(Rows<UIFriendItem>(Friends()->friendsPanelScrollView.get()).size(), 2u);
}

// A push service that keeps what was posted.
class RecordingPush : public platform::PushClient {
 public:
  std::vector<json> posts;
  void SetSessionTicket(const std::string&) override {}
  void SetRequiresPrivacyConsent(bool) override {}
  void Initialize(const std::string&) override {}
  void ClearAllNotifications() override {}
  void SetPushEnabled(bool) override {}
  void SetLanguage(const std::string&, std::function<void(bool)>) override {}
  // Reports the permission as granted, so that a missing permission does not stand in the way of
  // an invitation.
  platform::PushPermission Permission() const override {
    return platform::PushPermission::Authorized;
  }
  void RequestPermission(std::function<void(bool)>) override {}
  void GetSubscriptionId(std::function<void(const std::string&)>) override {}
  // Keeps the request and never calls the completion callback, so the disabled row and the notice
  // in the invite test cannot depend on the push service's answer.
  void PostNotification(const json& request,
                        std::function<void(bool, const std::string&)>) override {
    posts.push_back(request);
  }
};

// Puts a recording push client under the manager, loads the table's scene over the menu, and taps
// the same friend twice, expecting one post and one notice.
TEST_F(SocialWindowsTest, TheTablesInvitePanelInvitesEachFriendOnce) {
  SocialSeed seed = Seed();
  SocialSeed::Player me = Me();
  seed.FriendsWithPushIds(me, {"Ada", "Bo"});
  BootOnlineWithSavedLogin();
  auto push = std::make_unique<RecordingPush>();
  // The manager takes ownership below, so this plain pointer is kept for reading the posts and is
  // used only until the client is reset at the end.
  RecordingPush* posts = push.get();
  PushNotificationManager::UseClient(std::move(push));
  // Travels in the invitation as the sender's id, together with the room name set below; both are
  // read back from the post.
  PlayerProfile::pushID("push-me");
  Game::roomName = "DunloRoom_4321";
  std::vector<std::string> notices;
  auto token = Game::onGameNotificationEvent.Subscribe(
      [&](const std::string& text) { notices.push_back(text); });
  engine::SceneManager::LoadScene(Game::GAMESCENEHUDNAME, engine::LoadSceneMode::Additive);
  host_.Step();
  host_.Step();
  // Set once the table's scene is up, which is why two frames run before it is checked and called.
  ASSERT_TRUE(UILinks::Get().showInviteFriendsPanel);
  UILinks::Get().showInviteFriendsPanel();
  Loaded();
  const std::string row = "HUD/Windows/FriendsWindow/Panel/Body/FriendsList/Content/Row";
  ASSERT_TRUE(host_.Tap(row + "/Buttons/MainButton"));
  host_.RunFor(0.5);
  host_.Tap(row + "/Buttons/MainButton");  // the row is disabled now; a tap sends nothing
  host_.RunFor(0.5);
  EXPECT_EQ(SaveScreen("social_invite_panel.png"), engine::Screen::width());
  ASSERT_EQ(posts->posts.size(), 1u);
  const json& post = posts->posts[0];
  // The invitation is a string inside the post's data object, and parsing it back shows that the
  // receiving side can read it.
  auto invite = PrivateGameInvite::Parse(post["data"].value("data", ""));
  ASSERT_TRUE(invite);
  EXPECT_EQ(invite->roomName, "DunloRoom_4321");
  EXPECT_EQ(invite->senderID, "push-me");
  EXPECT_EQ(post["contents"].value("en", ""),
            PlayerProfile::playerName() + " inviting you to a private game");
  // Either friend may be in the first row, so both push ids are accepted.
  const std::string to = post["include_player_ids"][0];
  EXPECT_TRUE(to == "push-Ada" || to == "push-Bo");
  ASSERT_EQ(notices.size(), 1u);
  // A result of 0 from rfind with start 0 means that the notice begins with this text; the
  // friend's name follows and is left open.
  EXPECT_EQ(notices[0].rfind(Game::GetLocTxt(LKeys::STR_INVITE_SENT_TO) + " ", 0), 0u);
  // The handler refers to the local notices, so it must be removed before they go out of scope.
  // The room name and the push client are shared state too, and would carry over into later tests.
  Game::onGameNotificationEvent.Unsubscribe(token);
  Game::roomName.clear();
  PushNotificationManager::ResetForTests();
}

TEST_F(SocialWindowsTest, TwoHundredFriendsScrollThroughAHandfulOfCells) {
  SocialSeed seed = Seed();
  SocialSeed::Player me = Me();
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("Friend" + std::to_string(i));
  seed.FriendsWithPushIds(me, names);
  BootOnlineWithSavedLogin();
  ASSERT_TRUE(Tap("MainMenu/Buttons/FriendsButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::FriendsWindow); }, 2));
  Loaded();
  UIFriendsPanelScrollView* list = Friends()->friendsPanelScrollView.get();
  ASSERT_EQ(list->CellData().size(), 200u);
  std::set<std::string> seen;
  std::size_t most = 0;
  // 261 positions from top to end for 200 rows: each step moves by less than one row, so none can
  // slip by between two frames.
  for (int step = 0; step <= 260; ++step) {
    list->scrollRect()->SetVerticalNormalizedPosition(1.0f - step / 260.0f);
    host_.Step();
    for (auto* row : Rows<UIFriendItem>(list)) seen.insert(row->nameLabel->text());
    most = std::max(most, list->cells().size());
  }
  // Each name is different, so 200 texts in the set mean that every friend was shown.
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_LE(most, 10u);
}

// The button needs both a private table and one of two dialog states. The other rows change one of
// the two conditions at a time.
TEST(InviteFriendsButton, ShowsAtAPrivateTablesCodeAndWaitingScreensOnly) {
  struct Case {
    int tableType, dialogState;
    bool shown;
  };
  const Case cases[] = {
      {Constants::PRIVATE_TABLE, eGamePrivateModeShareDialog, true},
      {Constants::PRIVATE_TABLE, eGamePrivateModePlayerWaitingDialog, true},
      {Constants::PRIVATE_TABLE, eGameDialogStateNone, false},
      {Constants::PRIVATE_TABLE, eGamePrivateModeYesorNoDialog, false},
      {Constants::PRIVATE_TABLE, eGameDisconnectedState, false},
      {Constants::MULTIPLAYER, eGamePrivateModePlayerWaitingDialog, false},
      {Constants::OFFLINE, eGamePrivateModeShareDialog, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShowInviteFriendsButton(c.tableType, c.dialogState), c.shown)
        << c.tableType << " " << c.dialogState;
}

// With 8 avatars, a text that is a whole number from 0 to 7 is the index itself. Any other text
// falls back to an index derived from the player's id.
TEST(SocialListAvatars, TheIndexIsTheAvatarAndAnythingElseAStableOneBeforeTheLast) {
  EXPECT_EQ(menu::ListAvatarIndex("3", "p", 8), 3);
  EXPECT_EQ(menu::ListAvatarIndex("0", "p", 8), 0);
  EXPECT_EQ(menu::ListAvatarIndex("7", "p", 8), 7);
  // Covers empty text, words, a negative number, the first number past the end, a digit with
  // trailing text and an address.
  for (const char* text : {"", "abc", "-1", "8", "99", "3x", "https://example.com/a.png"}) {
    SCOPED_TRACE(text);
    const int i = menu::ListAvatarIndex(text, "player-42", 8);
    EXPECT_GE(i, 0);
    // The fallback stops at 6, so avatar 7 appears only when a player's text names it.
    EXPECT_LE(i, 6);
    // The same player must get the same face on every call, or it would change as rows are bound
    // again.
    EXPECT_EQ(i, menu::ListAvatarIndex(text, "player-42", 8));
  }
  std::set<int> faces;
  // The text is empty for all 50, so the differences can only come from the ids.
  for (int p = 0; p < 50; ++p) faces.insert(menu::ListAvatarIndex("", "p" + std::to_string(p), 8));
  EXPECT_GT(faces.size(), 3u);
  // Without any avatars there is no valid index, not even for a proper number.
  EXPECT_EQ(menu::ListAvatarIndex("5", "p", 0), -1);
  // With a single avatar nothing lies before the last, so the fallback gives that one.
  EXPECT_EQ(menu::ListAvatarIndex("abc", "p", 1), 0);
  const std::string name = menu::FallbackPlayerName();
  ASSERT_EQ(name.rfind("Player_", 0), 0u);
  // Skips the seven characters of "Player_" to read the number behind it, which is expected to
  // have three digits.
  const int n = std::stoi(name.substr(7));
  EXPECT_GE(n, 100);
  EXPECT_LE(n, 998);
}

}  // namespace
}  // namespace varnel::testing
