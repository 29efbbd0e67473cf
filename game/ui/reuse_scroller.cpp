/*
 * Shows a long list with only enough cells to cover the view, carrying cells that scroll out at
 * one end over to the other and binding them to the next item. The free functions reduce the four
 * layouts, vertical or horizontal and reversed or not, to one measure: the distance from the
 * list's start, growing towards its end. BaseCellGeometry reads and sets a cell's edges, and
 * BaseControllerCore keeps the live cells in item order with consecutive indexes. ReloadData sizes
 * the content; after that each scroll event runs ReuseCells and then FillCells.
 */
#include "game/ui/reuse_scroller.h"

#include "engine/core/log.h"
#include "platform/localization_table.h"

namespace varnel::ReuseScroller {

using engine::Vector2;

namespace {

bool Vertical(Layout l) {
  return l.direction == Direction::Vertical;
}

}  // namespace

// Pins the content to the edge where the list starts and stretches it across the other axis. A
// reversed vertical list starts at the bottom, so both anchors have y 0.
ContentAnchors ContentAnchorsFor(Layout l) {
  if (Vertical(l))
    return l.reverse ? ContentAnchors{{0, 0}, {1, 0}} : ContentAnchors{{0, 1}, {1, 1}};
  return l.reverse ? ContentAnchors{{1, 0}, {1, 1}} : ContentAnchors{{0, 0}, {0, 1}};
}

// How far the list has scrolled from its start. The formulas rely on the top-left pivot set in
// SetUp: a reversed vertical content 1000 high rests at y 1000 and, scrolled to y 700, gives 300.
float ScrollOffset(Layout l, Vector2 p, Vector2 size) {
  if (Vertical(l)) return l.reverse ? size.y - p.y : p.y;
  return l.reverse ? size.x + p.x : -p.x;
}

float AxisLength(Layout l, Vector2 size) {
  return Vertical(l) ? size.y : size.x;
}

// Turns a cell's edge into a distance from the list's start. Positions fall downwards, so in a
// plain vertical list a top edge at -120 is at distance 120.
float CellStart(Layout l, const CellEdges& e) {
  if (Vertical(l)) return l.reverse ? e.bottom : -e.top;
  return l.reverse ? -e.right : e.left;
}

float CellEnd(Layout l, const CellEdges& e) {
  if (Vertical(l)) return l.reverse ? e.top : -e.bottom;
  return l.reverse ? -e.left : e.right;
}

float StartPadding(Layout l, const engine::Padding& p) {
  if (Vertical(l)) return l.reverse ? p.bottom : p.top;
  return l.reverse ? p.right : p.left;
}

float EndPadding(Layout l, const engine::Padding& p) {
  if (Vertical(l)) return l.reverse ? p.top : p.bottom;
  return l.reverse ? p.left : p.right;
}

// The inverse of CellStart: distance 120 in a plain vertical list becomes a top edge at -120.
// PlaceEnd is the inverse of CellEnd in the same way.
EdgePlacement PlaceStart(Layout l, float d) {
  if (Vertical(l)) return l.reverse ? EdgePlacement{Edge::Bottom, d} : EdgePlacement{Edge::Top, -d};
  return l.reverse ? EdgePlacement{Edge::Right, -d} : EdgePlacement{Edge::Left, d};
}

EdgePlacement PlaceEnd(Layout l, float d) {
  if (Vertical(l)) return l.reverse ? EdgePlacement{Edge::Top, d} : EdgePlacement{Edge::Bottom, -d};
  return l.reverse ? EdgePlacement{Edge::Left, -d} : EdgePlacement{Edge::Right, d};
}

// Spacing lies only between cells: three of 100 with spacing 10 and paddings of 20 make 360. With
// no items the length is the padding alone. The size function runs once for each item, so the cost
// grows with the whole list and not with the visible part.
float TotalLength(int count, const std::function<float(int)>& cellSize, float spacing,
                  float startPadding, float endPadding) {
  float total = startPadding + endPadding;
  for (int i = 0; i < count; ++i) total += cellSize(i);
  if (count > 1) total += spacing * static_cast<float>(count - 1);
  return total;
}

// Gives 1 towards the list's end, -1 towards its start and 0 for no movement along the scroll
// axis. A vertical delta of -0.1 gives 1, or -1 when reversed.
int ScrollTowards(Layout l, Vector2 delta) {
  float v = Vertical(l) ? -delta.y : delta.x;  // vertical positions fall towards the end
  if (l.reverse) v = -v;
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// ---- BaseCellGeometry ----

void BaseCellGeometry::Awake() {
  rectTransform_ = engine::RectOf(gameObject());
}

// Looks the transform up on demand, so the setters work whether or not Awake has run.
engine::RectTransform* BaseCellGeometry::Rect() {
  if (!rectTransform_) rectTransform_ = engine::RectOf(gameObject());
  return rectTransform_.get();
}

// An edge is the anchored position plus the matching local corner: x 50 with a corner at -30 gives
// 20. Corners 0 to 3 supply the left, top, right and bottom edges in turn.
float BaseCellGeometry::Left() const {
  const auto* rt = engine::RectOf(gameObject());
  return rt->anchoredPosition().x + rt->GetLocalCorners()[0].x;
}
float BaseCellGeometry::Top() const {
  const auto* rt = engine::RectOf(gameObject());
  return rt->anchoredPosition().y + rt->GetLocalCorners()[1].y;
}
float BaseCellGeometry::Right() const {
  const auto* rt = engine::RectOf(gameObject());
  return rt->anchoredPosition().x + rt->GetLocalCorners()[2].x;
}
float BaseCellGeometry::Bottom() const {
  const auto* rt = engine::RectOf(gameObject());
  return rt->anchoredPosition().y + rt->GetLocalCorners()[3].y;
}

// Solves the sum in Left for the position. The corner depends on the cell's size, so the size must
// be set first. The other coordinate is reset to 0, which is why the callers apply the cross
// padding after placing a cell.
void BaseCellGeometry::SetLeft(float v) {
  auto* rt = Rect();
  rt->SetAnchoredPosition({v - rt->GetLocalCorners()[0].x, 0});
}
void BaseCellGeometry::SetTop(float v) {
  auto* rt = Rect();
  rt->SetAnchoredPosition({0, v - rt->GetLocalCorners()[1].y});
}
void BaseCellGeometry::SetRight(float v) {
  auto* rt = Rect();
  rt->SetAnchoredPosition({v - rt->GetLocalCorners()[2].x, 0});
}
void BaseCellGeometry::SetBottom(float v) {
  auto* rt = Rect();
  rt->SetAnchoredPosition({0, v - rt->GetLocalCorners()[3].y});
}

void BaseCellGeometry::SetEdge(EdgePlacement p) {
  switch (p.edge) {
    case Edge::Left:
      SetLeft(p.value);
      break;
    case Edge::Top:
      SetTop(p.value);
      break;
    case Edge::Right:
      SetRight(p.value);
      break;
    case Edge::Bottom:
      SetBottom(p.value);
      break;
  }
}

float BaseCellGeometry::Width() const {
  return engine::RectOf(gameObject())->sizeDelta().x;
}
float BaseCellGeometry::Height() const {
  return engine::RectOf(gameObject())->sizeDelta().y;
}
void BaseCellGeometry::SetWidth(float v) {
  auto* rt = Rect();
  rt->SetSizeDelta({v, rt->sizeDelta().y});
}
void BaseCellGeometry::SetHeight(float v) {
  auto* rt = Rect();
  rt->SetSizeDelta({rt->sizeDelta().x, v});
}

void BaseCellGeometry::SetAnchors(Vector2 min, Vector2 max) {
  Rect()->SetAnchors(min, max);
}

// Both arguments are insets, so the top one is negated: 10 and 10 give a lower offset of 10 and an
// upper one of -10.
void BaseCellGeometry::SetOffsetVertical(float top, float bottom) {
  auto* rt = Rect();
  rt->SetOffsetMin({rt->offsetMin().x, bottom});
  rt->SetOffsetMax({rt->offsetMax().x, -top});
}

void BaseCellGeometry::SetOffsetHorizontal(float left, float right) {
  auto* rt = Rect();
  rt->SetOffsetMin({left, rt->offsetMin().y});
  rt->SetOffsetMax({-right, rt->offsetMax().y});
}

// ---- BaseControllerCore ----

void BaseControllerCore::Awake() {
  SetUp();
  // Rows show localised words ("You", "Unfollow"): a language change binds the live cells again
  // in place, as the window's other texts follow it.
  languageChanged_ = engine::Event<>::Subscription(
      platform::LocalizationTable::Shared().onLanguageChanged, [this] {
        if (!cells_.empty()) ReloadData(false);
      });
}

// Returns at once when already set up, so ReloadData and FillCells can call it each time and work
// even before Awake. On failure nothing is subscribed and the next call tries again.
bool BaseControllerCore::SetUp() {
  if (rectTransform_ && scrollRect_ && scrollRect_->content()) return true;
  rectTransform_ = engine::RectOf(gameObject());
  scrollRect_ = gameObject()->GetComponent<engine::ScrollRect>();
  if (!rectTransform_ || !scrollRect_ || !scrollRect_->content()) {
    VLOG_WARN("Recycling list without a scroll view and content on " << gameObject()->name());
    return false;
  }
  engine::RectTransform* content = scrollRect_->content();
  const ContentAnchors a = ContentAnchorsFor(layout());
  content->SetAnchors(a.min, a.max);
  // The same pivot serves all four layouts; ScrollOffset is wrong with another.
  content->SetPivot({0, 1});
  content->SetAnchoredPosition({0, 0});
  content->SetSizeDelta({0, 0});
  scrolled_ = engine::Event<Vector2>::Subscription(scrollRect_->onValueChanged,
                                                   [this](Vector2 pos) { OnScrolled(pos); });
  return true;
}

// One length for each index. An implementation that varies it must also accept indexes below 0 or
// past the last item, since ReuseCells and FillCells ask about those too, and must keep its
// answers stable between reloads, or the content's length no longer matches the cells.
float BaseControllerCore::GetCellSize(int /*index*/) const {
  return defaultCellSize;
}

// With ActiveTailEdge this bounds the stretch of list that cells should cover. At offset 300 with
// a view of 600 and activePadding 50 it runs from 250 to 950.
float BaseControllerCore::ActiveHeadEdge() const {
  const engine::RectTransform* content = scrollRect_->content();
  const engine::Rect r = content->rect();
  return ScrollOffset(layout(), content->anchoredPosition(), {r.width, r.height}) - activePadding;
}

float BaseControllerCore::ActiveTailEdge() const {
  const engine::RectTransform* content = scrollRect_->content();
  const engine::Rect r = content->rect();
  const engine::Rect view = rectTransform_->rect();
  return ScrollOffset(layout(), content->anchoredPosition(), {r.width, r.height}) +
         AxisLength(layout(), {view.width, view.height}) + activePadding;
}

float BaseControllerCore::CellsHeadEdge() const {
  return cells_.empty() ? StartPadding(layout(), contentPadding) : Start(*cells_.front());
}

float BaseControllerCore::CellsTailEdge() const {
  return cells_.empty() ? EndPadding(layout(), contentPadding) : End(*cells_.back());
}

void BaseControllerCore::PlaceStartAt(BaseCellGeometry& cell, float d) {
  cell.SetEdge(PlaceStart(layout(), d));
}

void BaseControllerCore::PlaceEndAt(BaseCellGeometry& cell, float d) {
  cell.SetEdge(PlaceEnd(layout(), d));
}

void BaseControllerCore::ApplyCrossPadding(BaseCellGeometry& cell) {
  const engine::Padding& p = contentPadding;
  if (scrollDirection == Direction::Vertical)
    cell.SetOffsetHorizontal(p.left, p.right);
  else
    cell.SetOffsetVertical(p.top, p.bottom);
}

// With isReset the list is rebuilt from its start; without it the live cells stay, keep their
// first index and are bound again in place. Call it whenever the number or the sizes of the items
// change, since the content's length is computed only here.
void BaseControllerCore::ReloadData(bool isReset) {
  if (!SetUp()) return;
  engine::RectTransform* content = scrollRect_->content();
  const Layout l = layout();
  const float total = TotalLength(
      ItemCount(), [this](int i) { return GetCellSize(i); }, spacing,
      StartPadding(l, contentPadding), EndPadding(l, contentPadding));
  const engine::Rect view = rectTransform_->rect();
  const float length = ContentLength(total, AxisLength(l, {view.width, view.height}));
  const Vector2 size = content->sizeDelta();
  content->SetSizeDelta(Vertical(l) ? Vector2{size.x, length} : Vector2{length, size.y});

  if (isReset) {
    for (BaseCellGeometry* cell : cells_) engine::Destroy(cell->gameObject());
    // Emptied before the position is set, so that during the event ReuseCells returns at once and
    // FillCells begins with item 0.
    cells_.clear();
    // Setting the position raises the value-changed event, which fills the list from item 0.
    scrollRect_->SetNormalizedPosition(ContentAnchorsFor(l).min);
  } else {
    // Runs before the fill because new item sizes move the tail from which FillCells continues.
    UpdateCells();
    FillCells();
  }
}

void BaseControllerCore::OnScrolled(Vector2 pos) {
  // The difference of the normalized positions serves only for its direction; the distances come
  // from the content's actual position.
  ReuseCells(pos - scrollPosition_);
  FillCells();
  scrollPosition_ = pos;
}

void BaseControllerCore::ReuseCells(Vector2 scrollVector) {
  if (cells_.empty()) return;
  const int towards = ScrollTowards(layout(), scrollVector);
  // Every move must carry the cells' edge on; a cell of length 0 with no spacing would not,
  // and would otherwise be moved for ever.
  if (towards > 0) {
    // Only a cell wholly before the active stretch moves: one from 0 to 100 goes once the head
    // edge reaches 100. Several may move in one event after a long jump.
    while (ActiveHeadEdge() >= CellsHeadEdge() + GetCellSize(cells_.front()->dataIndex)) {
      const float before = CellsHeadEdge();
      MoveCellFirstToLast();
      if (CellsHeadEdge() <= before) break;
    }
  } else if (towards < 0) {
    // The mirror case: with the tail edge at 950, a last cell from 1000 to 1100 moves to the
    // front, since 950 is not beyond its start.
    while (ActiveTailEdge() <= CellsTailEdge() - GetCellSize(cells_.back()->dataIndex)) {
      const float before = CellsTailEdge();
      MoveCellLastToFirst();
      if (CellsTailEdge() >= before) break;
    }
  }
}

void BaseControllerCore::MoveCellFirstToLast() {
  BaseCellGeometry* first = cells_.front();
  const BaseCellGeometry* last = cells_.back();
  const int index = last->dataIndex + 1;
  // Index and start are read before UpdateCell because with a single live cell first and last are
  // the same object, and binding changes both its index and its length.
  const float start = End(*last) + spacing;
  UpdateCell(*first, index);
  PlaceStartAt(*first, start);
  ApplyCrossPadding(*first);
  // Splicing relinks the list node without copying, keeping cells_ in item order.
  cells_.splice(cells_.end(), cells_, cells_.begin());
}

void BaseControllerCore::MoveCellLastToFirst() {
  BaseCellGeometry* last = cells_.back();
  const BaseCellGeometry* first = cells_.front();
  const int index = first->dataIndex - 1;
  const float end = Start(*first) - spacing;
  UpdateCell(*last, index);
  // Placed by its end, so a cell of any length meets its neighbour: with the first cell starting
  // at 300 and spacing 10, the end goes to 290 and a length of 100 reaches back to 190.
  PlaceEndAt(*last, end);
  ApplyCrossPadding(*last);
  cells_.splice(cells_.begin(), cells_, std::prev(cells_.end()));
}

// Adds cells until the next one would start beyond the active stretch: with the tail edge at 950,
// cells ending at 940 and spacing 20, it stops. The item count does not end the loop; cells past
// the last item are switched off by UpdateCell and can be bound by a later reload that brings more
// items.
void BaseControllerCore::FillCells() {
  if (!SetUp()) return;
  if (cells_.empty() && !CreateCell(0)) return;
  // The fill always advances: a cell that does not carry the tail on (length 0, no spacing)
  // ends the fill instead of looping.
  while (ActiveTailEdge() >= CellsTailEdge() + spacing) {
    // Checked first so that no useless cell is built. The check after creation is still needed, as
    // a cell past the last item keeps its template's length instead of this one.
    if (GetCellSize(cells_.back()->dataIndex + 1) + spacing <= 0) break;
    const float before = CellsTailEdge();
    if (!CreateCell(cells_.back()->dataIndex + 1) || CellsTailEdge() <= before) break;
  }
}

// The first cell keeps its index and the rest are numbered and laid out from it in order, each
// after its predecessor has its new length.
void BaseControllerCore::UpdateCells() {
  if (cells_.empty()) return;
  auto it = cells_.begin();
  UpdateCell(**it, (*it)->dataIndex);
  for (auto prev = it++; it != cells_.end(); prev = it++) {
    UpdateCell(**it, (*prev)->dataIndex + 1);
    PlaceStartAt(**it, End(**prev) + spacing);
    ApplyCrossPadding(**it);
  }
}

bool BaseControllerCore::CreateCell(int index) {
  if (!cellObject) {
    VLOG_WARN("Recycling list without a cell template on " << gameObject()->name());
    return false;
  }
  engine::RectTransform* content = scrollRect_->content();
  // Built switched off, so the cell's enable handler first runs with its item bound.
  engine::GameObject* object = engine::Instantiate(
      [this](engine::GameObject* parent) {
        engine::GameObject* o = cellObject(parent);
        if (o) o->SetActive(false);
        return o;
      },
      content->gameObject());
  BaseCellGeometry* cell = CellOf(object);
  if (!cell) {
    VLOG_WARN("Recycling list cell template without a cell component on " << gameObject()->name());
    // A template that builds an object without a cell component must not leave that object in the
    // content.
    if (object) engine::Destroy(object);
    return false;
  }
  // With the content's own anchors the cell's edges are measured from the list's start edge, as
  // CellStart and PlaceStart assume.
  cell->SetAnchors(content->anchorMin(), content->anchorMax());
  UpdateCell(*cell, index);
  const float start =
      cells_.empty() ? StartPadding(layout(), contentPadding) : CellsTailEdge() + spacing;
  PlaceStartAt(*cell, start);
  ApplyCrossPadding(*cell);
  // Added only once placed, because the start above is taken from the cell that was last until
  // now.
  cells_.push_back(cell);
  return true;
}

// Stores the index even when no item has it, so neighbours can go on counting from this cell. The
// length is set here, before the callers place the cell, because placing depends on it.
void BaseControllerCore::UpdateCell(BaseCellGeometry& cell, int index) {
  cell.dataIndex = index;
  if (index >= 0 && index < ItemCount()) {
    if (scrollDirection == Direction::Vertical)
      cell.SetHeight(GetCellSize(index));
    else
      cell.SetWidth(GetCellSize(index));
    ShowItem(cell, index);  // before the object switches on, so its enable handler sees the item
    cell.gameObject()->SetActive(true);
  } else {
    cell.gameObject()->SetActive(false);
  }
}

}  // namespace varnel::ReuseScroller
