/*
 * Checks the recycling list in two layers. The edge functions are called directly with fixed
 * numbers, while the list itself is built in a headless scene, scrolled through the scroll view's
 * normalised position and judged by where its cells land on screen. Cells record the item they
 * were given and count their own construction, so a test can tell a re-bound cell from a new one.
 * A fixture test calls MakeList first, then sets the data, then scrolls; the cells are read
 * straight after the position is set, without a host step between.
 */
#include "game/ui/reuse_scroller.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"

using namespace engine;
using namespace varnel::ReuseScroller;

namespace {

using Layout = varnel::ReuseScroller::Layout;
using Direction = varnel::ReuseScroller::Direction;

// Counts constructions and is never lowered when a cell dies, so tests compare it before and after
// an action. The fixture's constructor zeroes it for each test.
int cellsMade = 0;

class NumberCell : public BaseCell<int> {
 public:
  int shown = -1;
  // A copy of shown taken on enabling. It would stay -1 if the cell were switched on before its
  // first item was bound.
  int shownWhenEnabled = -1;
  NumberCell() { ++cellsMade; }
  void OnEnable() override { shownWhenEnabled = shown; }
  void UpdateContent(const int& item) override { shown = item; }
};

class NumberList : public BaseController<int> {
 public:
  // Swaps the items without the reset reload that SetCellData performs, so a test can call
  // ReloadData(false) on its own.
  void ReplaceItems(std::vector<int> items) { cellData_ = std::move(items); }
};

struct Case {
  const char* name;
  Layout layout;
};
// The edge test pairs these with its expected rows by index, so the order here must match the
// order there.
const Case kLayouts[] = {
    {"VerticalForward", {Direction::Vertical, false}},
    {"VerticalReverse", {Direction::Vertical, true}},
    {"HorizontalForward", {Direction::Horizontal, false}},
    {"HorizontalReverse", {Direction::Horizontal, true}},
};

TEST(ReuseScrollerEdges, FollowTheListStartInEveryDirection) {
  struct Expect {
    ContentAnchors anchors;
    float offset;                        // of content at (30, 40) sized (500, 600)
    float start, end;                    // of a cell with edges l=5 t=-10 r=25 b=-60
    EdgePlacement placeStart, placeEnd;  // at 70
    float startPad, endPad;              // of left 1 right 2 top 3 bottom 4
    int towardsEndSign;                  // of a change (0.1, -0.1)
  };
  // Forward lists read the content position directly (40 vertically, -30 horizontally). Reverse
  // lists measure from the opposite end: 600 - 40 = 560 and 500 + 30 = 530. The cell's edges
  // follow the same rule: vertically, top -10 and bottom -60 become 10 and 60 forward, but -60 and
  // -10 in reverse, where the bottom edge comes first.
  const Expect expects[] = {
      {{{0, 1}, {1, 1}}, 40, 10, 60, {Edge::Top, -70}, {Edge::Bottom, -70}, 3, 4, 1},
      {{{0, 0}, {1, 0}}, 560, -60, -10, {Edge::Bottom, 70}, {Edge::Top, 70}, 4, 3, -1},
      {{{0, 0}, {0, 1}}, -30, 5, 25, {Edge::Left, 70}, {Edge::Right, 70}, 1, 2, 1},
      {{{1, 0}, {1, 1}}, 530, -25, -5, {Edge::Right, -70}, {Edge::Left, -70}, 2, 1, -1},
  };
  const CellEdges cell{5, -10, 25, -60};
  const Padding pad{1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kLayouts[i].name);
    const Layout l = kLayouts[i].layout;
    const Expect& e = expects[i];
    EXPECT_EQ(ContentAnchorsFor(l).min, e.anchors.min);
    EXPECT_EQ(ContentAnchorsFor(l).max, e.anchors.max);
    EXPECT_FLOAT_EQ(ScrollOffset(l, {30, 40}, {500, 600}), e.offset);
    EXPECT_FLOAT_EQ(CellStart(l, cell), e.start);
    EXPECT_FLOAT_EQ(CellEnd(l, cell), e.end);
    EXPECT_EQ(PlaceStart(l, 70), e.placeStart);
    EXPECT_EQ(PlaceEnd(l, 70), e.placeEnd);
    EXPECT_FLOAT_EQ(StartPadding(l, pad), e.startPad);
    EXPECT_FLOAT_EQ(EndPadding(l, pad), e.endPad);
    // The change raises x and lowers y. A forward vertical list starts at y = 1, so falling y
    // heads for its end, while a forward horizontal one starts at x = 0, so rising x does.
    EXPECT_EQ(ScrollTowards(l, {0.1f, -0.1f}), e.towardsEndSign);
    EXPECT_EQ(ScrollTowards(l, {0, 0}), 0);
  }
}

TEST(ReuseScrollerEdges, TotalLengthCountsGapsBetweenNeighboursOnly) {
  auto size200 = [](int) { return 200.0f; };
  // 100 * 200 plus 99 gaps of 20 gives 21980. One item has no gap, 200 + 5 + 7 = 212, and an empty
  // list keeps just its paddings, 12, rather than subtracting a gap.
  EXPECT_FLOAT_EQ(TotalLength(100, size200, 20, 0, 0), 21980);
  EXPECT_FLOAT_EQ(TotalLength(1, size200, 20, 5, 7), 212);
  EXPECT_FLOAT_EQ(TotalLength(0, size200, 20, 5, 7), 12);
  EXPECT_FLOAT_EQ(ContentLength(12, 400), 400);
  EXPECT_FLOAT_EQ(ContentLength(21980, 400), 21980);
}

// A 400 x 400 list at the centre of a 1920 x 1080 screen: cells of 100 with 20 between and 10
// of padding all round.
class ReuseScrollerTest : public ::testing::Test {
 protected:
  // The screen gets its size after the host member is constructed but before MakeList creates a
  // canvas.
  ReuseScrollerTest() {
    Screen::SetSize(1920, 1080);
    cellsMade = 0;
  }
  HeadlessHost host;
  NumberList* list = nullptr;
  RectTransform* view = nullptr;

  NumberList* MakeList(Layout layout, float cellSize = 100, float spacing = 20) {
    Canvas* canvas = CreateCanvas("Canvas");
    GameObject* o = CreateUIObject("List", canvas->gameObject());
    view = RectOf(o);
    view->SetSizeDelta({400, 400});
    {
      BuildScope scope;
      auto* scroll = o->AddComponent<ScrollRect>();
      // Scrolling is allowed only along the list's own axis, so both components must be given the
      // same direction.
      scroll->horizontal = layout.direction == Direction::Horizontal;
      scroll->vertical = layout.direction == Direction::Vertical;
      scroll->inertia = false;
      scroll->SetContent(RectOf(CreateUIObject("Content", o)));
      list = o->AddComponent<NumberList>();
      list->scrollDirection = layout.direction;
      list->scrollReverse = layout.reverse;
      list->defaultCellSize = cellSize;
      list->spacing = spacing;
      list->contentPadding = {10, 10, 10, 10};
      list->cellObject = [](GameObject* parent) {
        GameObject* c = CreateUIObject("Cell", parent);
        // The template stays 100 x 100 whatever cellSize is; the requested length reaches the list
        // through defaultCellSize alone.
        RectOf(c)->SetSizeDelta({100, 100});
        c->AddComponent<NumberCell>();
        return c;
      };
    }
    host.Step();
    return list;
  }

  static std::vector<int> Items(int n) {
    std::vector<int> v;
    // Values start at 1000 so that an item can't be mistaken for its index or for the unbound -1.
    for (int i = 0; i < n; ++i) v.push_back(1000 + i);
    return v;
  }

  // Distances of a cell's two ends from the visible area's start edge, in reference pixels,
  // measured on screen.
  std::pair<float, float> OnScreen(const NumberCell& cell, Layout l) const {
    auto v = view->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    auto c = cell.rectTransform()->GetWorldCorners();
    // Turns world units into reference pixels using the view's known width of 400. The same factor
    // serves both axes.
    const float k = 400 / (v[2].x - v[0].x);
    // Each pair is the end nearer the list's start, then the farther one. A forward vertical list
    // measures down from the view's top, a reverse one up from its bottom.
    if (l.direction == Direction::Vertical)
      return l.reverse ? std::pair{(c[0].y - v[0].y) * k, (c[1].y - v[0].y) * k}
                       : std::pair{(v[1].y - c[1].y) * k, (v[1].y - c[0].y) * k};
    return l.reverse ? std::pair{(v[2].x - c[2].x) * k, (v[2].x - c[0].x) * k}
                     : std::pair{(c[0].x - v[0].x) * k, (c[2].x - v[0].x) * k};
  }

  // Looks up by bound index and doesn't ask whether the cell is switched on, so it also finds
  // hidden cells. The cast holds because the template adds a NumberCell to each object.
  const NumberCell* ShowingItem(int index) const {
    for (auto* cell : list->cells())
      if (cell->dataIndex == index) return static_cast<const NumberCell*>(cell);
    return nullptr;
  }

  // Takes the fraction of the way from the list's start. For 0.25, a forward vertical list gets y
  // = 0.75 and a reverse one 0.25; horizontally it is x = 0.25 forward and 0.75 in reverse.
  static Vector2 Position(Layout l, float alongFromStart) {
    const float v = l.reverse ? alongFromStart : 1 - alongFromStart;
    return l.direction == Direction::Vertical ? Vector2{0, v} : Vector2{1 - v, 0};
  }
};

TEST_F(ReuseScrollerTest, CellsSitOnScreenFromTheListStartAndAreReusedTowardsBothEnds) {
  for (const Case& c : kLayouts) {
    SCOPED_TRACE(c.name);
    MakeList(c.layout);
    list->SetCellData(Items(50));
    host.Step();
    // Length 50 * 100 + 49 * 20 + 2 * 10 = 6000; cells cover 0..400: four of them (10..470).
    ASSERT_EQ(list->cells().size(), 4u);
    // Gathers distinct cell objects over the whole scroll; re-binding an existing cell leaves its
    // size unchanged.
    std::set<const BaseCellGeometry*> seen(list->cells().begin(), list->cells().end());
    const NumberCell* first = ShowingItem(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->shown, 1000);
    EXPECT_EQ(first->shownWhenEnabled, 1000);  // the item was bound before the cell switched on
    auto [s0, e0] = OnScreen(*first, c.layout);
    EXPECT_NEAR(s0, 10, 0.05);
    EXPECT_NEAR(e0, 110, 0.05);
    EXPECT_NEAR(OnScreen(*ShowingItem(1), c.layout).first, 130, 0.05);

    // Step through the whole list towards its end: the same cells follow, each visible item
    // shown on its place.
    for (int step = 1; step <= 40; ++step) {
      list->scrollRect()->SetNormalizedPosition(Position(c.layout, step / 40.0f));
      // 5600 is the content's 6000 less the 400 visible. At the last step item 49 starts at 10 +
      // 5880 - 5600 = 290 and ends at 390, which leaves the end padding of 10.
      const float scrolled = 5600 * step / 40.0f;
      seen.insert(list->cells().begin(), list->cells().end());
      for (int i = 0; i < 50; ++i) {
        const float start = 10 + i * 120 - scrolled;
        // Only items with some part in view must have a cell. At step 1 the scroll is 140, so item
        // 0 ends at -30 and is skipped, while item 1 starts at -10 and is checked.
        if (start + 100 <= 0 || start >= 400) continue;
        const NumberCell* cell = ShowingItem(i);
        ASSERT_NE(cell, nullptr) << "item " << i << " at step " << step;
        EXPECT_EQ(cell->shown, 1000 + i);
        EXPECT_TRUE(cell->gameObject()->activeSelf());
        EXPECT_NEAR(OnScreen(*cell, c.layout).first, start, 0.1);
      }
    }
    EXPECT_LE(seen.size(), 5u);  // a 400 window meets at most five cells of 100 with 20 between
    ASSERT_NE(ShowingItem(49), nullptr);
    EXPECT_NEAR(OnScreen(*ShowingItem(49), c.layout).second, 390, 0.1);

    // And back to the start in one jump.
    list->scrollRect()->SetNormalizedPosition(Position(c.layout, 0));
    ASSERT_NE(ShowingItem(0), nullptr);
    EXPECT_NEAR(OnScreen(*ShowingItem(0), c.layout).first, 10, 0.1);
    EXPECT_LE(list->cells().size(), 5u);
    // The list hangs directly under its canvas, so this removes the whole tree before the next
    // layout builds its own.
    Destroy(list->gameObject()->parent());
    host.Step();
  }
}

TEST_F(ReuseScrollerTest, ReloadWithoutResetRebindsInPlaceAndResetStartsOver) {
  const Layout l{Direction::Vertical, false};
  MakeList(l);
  list->SetCellData(Items(50));
  list->scrollRect()->SetNormalizedPosition(Position(l, 0.5f));  // 2800 down: items 23..26
  ASSERT_NE(ShowingItem(23), nullptr);
  // Taken after the jump, so a cell made by scrolling isn't blamed on the reload.
  const int made = cellsMade;
  const float placed = OnScreen(*ShowingItem(24), l).first;

  std::vector<int> changed = Items(50);
  for (int& v : changed) v += 1000;
  list->ReplaceItems(changed);
  list->ReloadData(false);
  EXPECT_EQ(cellsMade, made);
  ASSERT_NE(ShowingItem(24), nullptr);
  // Item 24 was 1024 and gained 1000. Its place, 10 + 24 * 120 - 2800 = 90, must not move.
  EXPECT_EQ(ShowingItem(24)->shown, 2024);
  EXPECT_NEAR(OnScreen(*ShowingItem(24), l).first, placed, 0.05);

  list->SetCellData(Items(2));
  // Two items: the content is the visible length, the list is back at its start, the cells
  // after item 1 are switched off.
  EXPECT_FLOAT_EQ(list->scrollRect()->content()->rect().height, 400);
  ASSERT_NE(ShowingItem(0), nullptr);
  EXPECT_NEAR(OnScreen(*ShowingItem(0), l).first, 10, 0.05);
  int on = 0;
  for (auto* cell : list->cells()) on += cell->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(on, 2);
  // Two items need only 240, but filling goes by the visible length: cells start at 10, 130, 250
  // and 370, so indexes 2 and 3 get cells with no item.
  EXPECT_EQ(list->cells().size(), 4u);
  EXPECT_EQ(cellsMade, made + 4);  // a reset makes its cells anew
}

TEST_F(ReuseScrollerTest, AnEmptyListFillsTheViewWithSwitchedOffCells) {
  MakeList({Direction::Vertical, false});
  list->SetCellData({});
  // The paddings alone make 20, which is raised to the visible 400.
  EXPECT_FLOAT_EQ(list->scrollRect()->content()->rect().height, 400);
  EXPECT_EQ(list->cells().size(), 4u);
  for (auto* cell : list->cells()) EXPECT_FALSE(cell->gameObject()->activeSelf());
}

TEST_F(ReuseScrollerTest, ScrollingPastTheFirstItemSwitchesTheCellsBeforeItOff) {
  MakeList({Direction::Vertical, false});
  list->SetCellData(Items(50));
  list->scrollRect()->SetNormalizedPosition({0, 1.05f});  // pulled 280 past the top
  // The view now spans -280 to 120 from the list's start. Index -1 would lie at -110 to -10, so a
  // cell covers that place though no item exists for it.
  const NumberCell* before = ShowingItem(-1);
  ASSERT_NE(before, nullptr);
  EXPECT_FALSE(before->gameObject()->activeSelf());
}

// With no length and no spacing, each further cell would end where the last one did, and the fill
// would never reach the tail edge.
TEST_F(ReuseScrollerTest, CellsOfNoLengthEndTheFillInsteadOfLooping) {
  MakeList({Direction::Vertical, false}, 0, 0);
  list->SetCellData(Items(50));
  EXPECT_EQ(list->cells().size(), 1u);
  list->scrollRect()->SetNormalizedPosition({0, 0.5f});
  list->scrollRect()->SetNormalizedPosition({0, 1});
  EXPECT_EQ(list->cells().size(), 1u);
}

}  // namespace
