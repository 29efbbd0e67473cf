/*
 * Fetches the two boards, caches them and draws them as rows in a pair of reusing lists. Enabling
 * the panel starts a new generation and shows the all-time tab; ShowTab then uses that tab's cache
 * or sends a request behind the loading overlay. OnBoard compares the generation the request
 * carried with the current one, turns the entries into rows, and ShowList passes a copy to the
 * scroll view, whose cells fill themselves through UpdateContent. Closing or disabling moves the
 * generation on, and disabling also empties both caches.
 */
#include "game/menus/leaderboard_panel.h"

#include <algorithm>

#include "engine/assets/fonts.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/menu_widgets.h"
#include "game/menus/social_list.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_box.h"
#include "game/ui/fit_text.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_window.h"

namespace varnel {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

constexpr Color kRow{0.93f, 0.90f, 0.83f, 1};
constexpr Color kOwnRow{0.99f, 0.88f, 0.58f, 1};
// Indexed by position minus one, for places 1 to 3.
constexpr Color kMedals[] = {
    {0.93f, 0.71f, 0.18f, 1}, {0.70f, 0.72f, 0.75f, 1}, {0.76f, 0.50f, 0.28f, 1}};
constexpr Color kPlainMedal{0.33f, 0.42f, 0.38f, 1};
constexpr float kCellHeight = 100;

// Used in trace lines only; the captions the player sees are localized separately.
const char* TabName(bool global) {
  return global ? "Global" : "Weekly";
}

}  // namespace

// The sprite stays unset here; the cell looks it up when it first shows the row's picture.
LeaderboardItem::LeaderboardItem(std::string name, std::string playfabID, std::string pictureURL,
                                 int position, int score)
    : name(std::move(name)),
      playfabID(std::move(playfabID)),
      pictureURL(std::move(pictureURL)),
      position(position),
      score(score) {}

// ---- the cell ----

void UILeaderboardItem::Awake() {
  BaseCellGeometry::Awake();
  if (loader) loader->SetActive(true);  // until the first picture shows
}

void UILeaderboardItem::OnEnable() {
  // A cell filled while inactive skipped its picture in UpdateItem, so it catches up here. Before
  // the first fill there is no item and nothing to show.
  if (item) ShowPicture();
}

bool UILeaderboardItem::isOwnRow() const {
  // An empty id never matches; otherwise, with no player id known, each row without an id would
  // read as the player's own.
  return item && !item->playfabID.empty() && item->playfabID == PlayerProfile::playFabID();
}

void UILeaderboardItem::UpdateContent(const LeaderboardItem& next) {
  StopAllCoroutines();
  item = next;
  // The row is filled at once: a cell moved to the other end while scrolling never shows the
  // row it showed before.
  UpdateItem();
}

void UILeaderboardItem::UpdateItem() {
  if (!item) return;
  // OnBoard already fills in missing names; this covers rows that reach the cell by another way.
  if (item->name.empty()) item->name = menu::FallbackPlayerName();
  const bool own = isOwnRow();
  // Cells are reused, so both cases set every property. If only the own row did, a cell that had
  // shown it would pass its underline, size and weight on to the next player.
  if (nameLabel) {
    nameLabel->SetText(own ? Game::GetLocTxt(LKeys::YOU) : item->name);
    nameLabel->SetFontSize(own ? kOwnNameSize : kNameSize);
    // The label shrinks a long name to fit from this size.
    if (auto* fit = nameLabel->gameObject()->GetComponent<FitText>()) {
      fit->maxSize = own ? kOwnNameSize : kNameSize;
      fit->Fit();
    }
    nameLabel->SetUnderline(own);
    nameLabel->SetFontStyle(own ? engine::kFontBold : engine::kFontRegular);
  }
  if (standingLabel) {
    standingLabel->SetText(std::to_string(item->position));
    engine::RectOf(standingLabel->gameObject())->SetAnchoredPosition({0, 0});
  }
  if (scoreLabel) {
    scoreLabel->SetText(std::to_string(item->score));
    engine::RectOf(scoreLabel->gameObject())->SetAnchoredPosition({0, 0});
  }
  if (background) background->SetColor(own ? kOwnRow : kRow);
  // Place 2 takes kMedals[1]; place 4 takes the plain disc, as does 0, which would otherwise index
  // before the array.
  if (medal)
    medal->SetColor(item->position >= 1 && item->position <= 3 ? kMedals[item->position - 1]
                                                               : kPlainMedal);
  // An inactive cell leaves the picture to OnEnable.
  if (gameObject()->activeInHierarchy()) ShowPicture();
}

// The sprite found is kept in this cell's copy of the row, so showing the cell again needs no new
// lookup. UpdateContent replaces that copy, and the next row starts its own.
void UILeaderboardItem::ShowPicture() {
  if (!item || !profilePic) return;
  // Avatars are guest-avatar indexes; a web address is never fetched (any player can set one).
  if (!item->profileSprite)
    item->profileSprite = menu::ListAvatar(item->pictureURL, item->playfabID);
  profilePic->SetSprite(item->profileSprite);
  if (loader) loader->SetActive(false);
}

// ---- the list views ----

void UILeaderboardPanelScrollView::StartScrollView(std::vector<LeaderboardItem> items) {
  SetCellData(std::move(items));
  Game::GCCollect();
}

// ---- the panel ----

void UILeaderboardPanel::OnEnable() {
  // Steps before the tab is shown, so the request carries the new number. Opening moves 0 to 1 and
  // the request carries 1; closing moves on to 2 or beyond, and an answer carrying 1 no longer
  // matches. Extra steps do no harm, since only equality counts.
  ++generation_;
  ShowGlobalLeaderboard();
}

void UILeaderboardPanel::OnDisable() {
  ++generation_;
  // Emptied so that the next opening fetches fresh standings.
  globalLeaderboard.clear();
  weeklyLeaderboard.clear();
}

void UILeaderboardPanel::ShowGlobalLeaderboard() {
  ShowTab(true);
}

void UILeaderboardPanel::ShowWeeklyLeaderboard() {
  ShowTab(false);
}

void UILeaderboardPanel::ShowTab(bool global) {
  // This comes before the cache test, so without a connection even a board already fetched is not
  // shown, and the window closes once the message is dismissed.
  if (!Game::isConnectedToInternet()) {
    HideLists();
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION),
                    Game::GetLocTxt(LKeys::OK),
                    [self = engine::Ref<UILeaderboardPanel>(this)](bool, bool) {
                      if (self) self->CloseWindow();
                    });
    return;
  }
  globalShown_ = global;
  RestyleTabs(global);
  if (auto* other = (global ? weeklyLeaderboardScrollView : globalLeaderboardScrollView).get())
    other->gameObject()->SetActive(false);
  // An empty cache means "not fetched". A failed or empty answer never fills it, so pressing the
  // tab again sends a new request.
  if (!(global ? globalLeaderboard : weeklyLeaderboard).empty()) {
    ShowList(global);
    return;
  }
  if (emptyNote) emptyNote->SetActive(false);
  // Copied now, because generation_ may have moved on by the time the answer arrives.
  const unsigned opening = generation_;
  engine::Ref<UILeaderboardPanel> self(this);
  // Cancelling the overlay closes the window, which steps the generation and so discards the
  // answer still on its way.
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::FETCHINGLEADERBOARD), true, [self] {
    if (self) self->CloseWindow();
  });
  PlayFabManager::GetTopPlayersLeaderboard(
      global ? Game::STATS_HIGHSCORE_LEADERBOARD : Game::STATS_WEEKLY_LEADERBOARD, kBoardSize,
      [self, global, opening](bool success,
                              const std::vector<platform::BackendLeaderboardEntry>& entries) {
        if (self) self->OnBoard(global, opening, success, entries);
      });
}

void UILeaderboardPanel::OnBoard(bool global, unsigned opening, bool success,
                                 const std::vector<platform::BackendLeaderboardEntry>& entries) {
  // Tested before anything else: the overlay and lists may already belong to a newer opening, so a
  // stale answer must not touch them.
  if (opening != generation_) {
    VLOG("leaderboard: an answer for a closed opening dropped");
    return;
  }
  // An empty board is treated like a failure. The cache is left as it was.
  if (!success || entries.empty()) {
    HideLists();
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::GETLEADERBOARDFAILED),
                    Game::GetLocTxt(LKeys::OK), nullptr);
    engine::Trace::Emit("leaderboard", std::string(TabName(global)) + " failed");
    return;
  }
  std::vector<LeaderboardItem>& cache = global ? globalLeaderboard : weeklyLeaderboard;
  cache.clear();
  for (const auto& e : entries) {
    // The backend's value is 64 bits wide. Clamping before the cast shows 3,000,000,000 as
    // 2,147,483,647 instead of a wrapped number.
    const int score = static_cast<int>(std::clamp<std::int64_t>(e.statValue, INT32_MIN, INT32_MAX));
    // Positions from the backend count from 0, so the first entry becomes place 1, which the medal
    // colours rely on.
    cache.emplace_back(e.displayName.empty() ? menu::FallbackPlayerName() : e.displayName,
                       e.playerId, e.avatarUrl, e.position + 1, score);
  }
  DialogBox::HideLoadingScreen();
  // The loading screen is modal, so the tab shown is the one asked for; a late answer for the
  // other tab only fills its cache.
  if (global == globalShown_) ShowList(global);
}

void UILeaderboardPanel::ShowList(bool global) {
  UILeaderboardPanelScrollView* view =
      (global ? globalLeaderboardScrollView : weeklyLeaderboardScrollView).get();
  const std::vector<LeaderboardItem>& cache = global ? globalLeaderboard : weeklyLeaderboard;
  if (emptyNote) emptyNote->SetActive(false);
  if (!view) return;
  view->gameObject()->SetActive(true);
  // Passes a copy, so the cache stays filled for the next switch back to this tab.
  view->StartScrollView(cache);
  // For the trace only; 0 means the player is not on the board.
  int own = 0;
  for (const auto& row : cache)
    if (!row.playfabID.empty() && row.playfabID == PlayerProfile::playFabID()) own = row.position;
  engine::Trace::Emit("leaderboard", std::string(TabName(global)) + " " +
                                         std::to_string(cache.size()) + " own " +
                                         std::to_string(own));
}

// Used when there is no connection and when a fetch fails; the note takes the place of both lists
// until ShowList hides it.
void UILeaderboardPanel::HideLists() {
  if (globalLeaderboardScrollView) globalLeaderboardScrollView->gameObject()->SetActive(false);
  if (weeklyLeaderboardScrollView) weeklyLeaderboardScrollView->gameObject()->SetActive(false);
  if (emptyNote) emptyNote->SetActive(true);
}

void UILeaderboardPanel::RestyleTabs(bool global) {
  struct Tab {
    UIButton* button;
    bool selected;
  };
  // Exactly one of the two is selected, so pressing one tab also returns the other to its normal
  // look.
  for (Tab t : {Tab{_globalLeaderboardButton.get(), global},
                Tab{_weeklyLeaderboardButton.get(), !global}}) {
    if (!t.button) continue;
    t.button->SwapStyle(t.selected ? _selectedStyle : _normalStyle);
    if (auto* caption = t.button->gameObject()->GetComponentInChildren<engine::Label>(true))
      caption->SetColor(t.selected ? Color::White() : menu::kInk);
  }
}

void UILeaderboardPanel::CloseWindow() {
  ++generation_;  // whatever is still on its way belongs to an opening that is over
  if (leaderboardWindow) leaderboardWindow->CloseWindow(false);
}

// ---- the window ----

namespace menu {

namespace {

// Builds one row for either list. The picture is 76 wide inside an 84 wide disc, which leaves a
// rim of 4 on each side, and each corner radius is half the width, so the shapes are round.
GameObject* LeaderboardCell(GameObject* parent) {
  GameObject* o = Node("Row", parent, {0, kCellHeight});
  auto* cell = o->AddComponent<UILeaderboardItem>();
  cell->background = Fill(o, kRow, 26);
  GameObject* medal = SideNode("Standing", o, {76, 76}, 22, true);
  cell->medal = Fill(medal, kPlainMedal, 38);
  GameObject* standing = Node("Text", medal, {76, 76});
  cell->standingLabel = Text(standing, "", 34, Color::White());
  GameObject* avatar = SideNode("Avatar", o, {84, 84}, 122, true);
  Fill(avatar, kPanelRule, 42);
  GameObject* pic = Node("Picture", avatar, {76, 76});
  cell->profilePic = Fill(pic, Color::White(), 38);
  cell->loader = LoaderRing(avatar, 48);
  GameObject* nameBox = SideNode("NameBox", o, {760, 80}, 236, true);
  GameObject* name = Node("Name", nameBox, {760, 80});
  cell->nameLabel =
      Text(name, "", UILeaderboardItem::kNameSize, kInk, engine::TextAlign::Left, false);
  GameObject* scoreBox = SideNode("ScoreBox", o, {260, 80}, 40, false);
  GameObject* score = Node("Score", scoreBox, {260, 80});
  cell->scoreLabel = Text(score, "", 36, kInk, engine::TextAlign::Right);
  return o;
}

// The tabs are 380 wide and sit 400 apart, at -200 and 200, which leaves a gap of 20.
UIButton* Tab(GameObject* parent, const char* name, LKeys caption, float x) {
  UIButton* b = Button(parent, name, caption, {380, 92}, {x, 334}, ButtonLook::Secondary, 36);
  return b;
}

}  // namespace

void BuildLeaderboardWindow(IntroScreenUIController* c, GameObject* parent) {
  UIWindow* w = nullptr;
  GameObject* panel =
      WindowFrame(parent, UIWindows::LeaderboardWindow, LKeys::LEADERBOARD, {1500, 960}, &w);
  TallInPortrait(panel);
  c->windows.emplace_back(w);
  GameObject* body = BodyOf(panel);
  // The panel sits on the window's own object, so switching the window on or off runs OnEnable and
  // OnDisable.
  auto* p = w->gameObject()->AddComponent<UILeaderboardPanel>();
  p->leaderboardWindow = w;
  p->_selectedStyle = SharedStyle<UIButtonStyle>("PrimaryButton");
  p->_normalStyle = SharedStyle<UIButtonStyle>("SecondaryButton");
  engine::Ref<UILeaderboardPanel> ref(p);
  UIButton* global = Tab(body, "GlobalTab", LKeys::GLOBAL, -200);
  OnClick(global, p, [ref] {
    if (ref) ref->ShowGlobalLeaderboard();
  });
  UIButton* weekly = Tab(body, "WeeklyTab", LKeys::WEEKLY, 200);
  OnClick(weekly, p, [ref] {
    if (ref) ref->ShowWeeklyLeaderboard();
  });
  p->_globalLeaderboardButton = global;
  p->_weeklyLeaderboardButton = weekly;

  // The headings repeat the offsets of LeaderboardCell, 236 for the name and 40 for the score, so
  // a column moved there has to be moved here too.
  GameObject* heads = Node("Columns", body, {1404, 50}, {0, 262});
  const Color headInk{0.45f, 0.40f, 0.34f, 1};
  Text(SideNode("Standing", heads, {110, 50}, 6, true), "#", 28, headInk);
  LocText(SideNode("Player", heads, {600, 50}, 236, true), LKeys::PLAYER, 28, headInk,
          engine::TextAlign::Left);
  LocText(SideNode("Score", heads, {420, 50}, 40, false), LKeys::STR_GAMES_WON, 28, headInk,
          engine::TextAlign::Right);

  // Both lists share one size and place, since only one shows at a time.
  const Vector2 listSize{1404, 620};
  const Vector2 listAt{0, -72};
  p->globalLeaderboardScrollView = BuildListView<UILeaderboardPanelScrollView>(
      body, "GlobalList", listSize, listAt, kCellHeight, 12, LeaderboardCell);
  p->weeklyLeaderboardScrollView = BuildListView<UILeaderboardPanelScrollView>(
      body, "WeeklyList", listSize, listAt, kCellHeight, 12, LeaderboardCell);
  // An opening starts on the all-time tab, so the weekly list begins hidden.
  p->weeklyLeaderboardScrollView->gameObject()->SetActive(false);

  GameObject* note = Node("EmptyNote", body, {1200, 120}, listAt);
  LocText(note, LKeys::GETLEADERBOARDFAILED, 34, {0.45f, 0.40f, 0.34f, 1});
  note->SetActive(false);
  p->emptyNote = note;
  // Switched on by the window's first showing, which then fetches the all-time board.
  w->gameObject()->SetActive(false);
}

}  // namespace menu

}  // namespace varnel
