/*
 * Sizes and places UI children from their preferred sizes. Components register in a shared list on
 * Awake, and Layout::UpdateAll walks the active ones, deepest first and then groups again from the
 * top. Measuring is recursive: Layout::PreferredSize asks a group for Preferred, and linear and
 * table groups ask Layout::PreferredSize about their children in turn. Each Arrange works in
 * offsets from the top-left corner and leaves the conversion to anchors and pivots to Place.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/label.h"
#include "engine/ui/live_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Built on first use. Disabled components stay listed until destroyed, so UpdateAll has to filter
// them.
LiveList<LayoutComponent>& Live() {
  static LiveList<LayoutComponent> list;
  return list;
}

int Depth(const GameObject* o) {
  int d = 0;
  for (; o; o = o->parent()) ++d;
  return d;
}

float Size(const RectTransform* rt, int axis) {
  return axis == 0 ? rt->width() : rt->height();
}
}  // namespace

void LayoutComponent::Awake() {
  Live().Add(this);
}
void LayoutComponent::OnDestroy() {
  Live().Remove(this);
}
RectTransform* LayoutComponent::rectTransform() const {
  return RectOf(gameObject());
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (GameObject* c : gameObject()->children()) {
    // Only the child's own flag counts, so the result does not depend on whether an ancestor is
    // active.
    if (!c->activeSelf()) continue;
    if (auto* le = c->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout)
      continue;
    if (auto* rt = RectOf(c)) out.push_back(rt);
  }
  return out;
}

// Both anchors go to the parent's top-left corner, so the size delta is the size itself and y runs
// negative downwards. A 100x40 child at (10, 20) with a centred pivot gets the anchored position
// (60, -40). Anchors set on the child beforehand are overwritten.
void LayoutGroup::Place(RectTransform* child, float x, float y, float w, float h) const {
  child->SetAnchors({0, 1}, {0, 1});
  child->SetSizeDelta({w, h});
  Vector2 p = child->pivot();
  child->SetAnchoredPosition({x + p.x * w, -(y + (1 - p.y) * h)});
}

// Relies on the enum's order, three per row: MiddleRight is 5, giving 5 % 3 = 2, so 1 along x, and
// 5 / 3 = 1, so 0.5 along y.
float LayoutGroup::AlignFactor(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Sums along the group's own axis and takes the largest across it. Three children of 50 with
// spacing 10 and padding 5 at both ends need 150 + 20 + 10 = 180.
float LinearLayoutGroup::Preferred(int axis) {
  auto kids = LayoutChildren();
  const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  float total = 0;
  for (auto* k : kids) {
    const float s = Layout::PreferredSize(k->gameObject(), axis);
    total = axis == axis_ ? total + s : std::max(total, s);
  }
  if (axis == axis_ && kids.size() > 1) total += spacing * (kids.size() - 1);
  return total + pad;
}

void LinearLayoutGroup::Arrange() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  auto kids = LayoutChildren();
  const float innerW = rt->width() - padding.left - padding.right;
  const float innerH = rt->height() - padding.top - padding.bottom;
  const float innerMain = axis_ == 0 ? innerW : innerH;
  const float innerCross = axis_ == 0 ? innerH : innerW;
  const bool controlMain = axis_ == 0 ? childControlWidth : childControlHeight;
  const bool controlCross = axis_ == 0 ? childControlHeight : childControlWidth;
  const bool expandMain = axis_ == 0 ? childForceExpandWidth : childForceExpandHeight;
  const bool expandCross = axis_ == 0 ? childForceExpandHeight : childForceExpandWidth;
  const int cross = 1 - axis_;

  std::vector<float> main(kids.size()), crossSize(kids.size());
  float used = 0;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    GameObject* o = kids[i]->gameObject();
    // An uncontrolled child keeps its current size, which Place simply writes back.
    main[i] = controlMain ? Layout::PreferredSize(o, axis_) : Size(kids[i], axis_);
    crossSize[i] = controlCross ? (expandCross ? innerCross : Layout::PreferredSize(o, cross))
                                : Size(kids[i], cross);
    used += main[i];
  }
  if (kids.size() > 1) used += spacing * (kids.size() - 1);
  // Spare room is shared equally, but children are never shrunk. With 300 available and three
  // children of 50 at spacing 10, used is 170 and each child gains 130 / 3, about 43.3.
  if (controlMain && expandMain && !kids.empty() && used < innerMain) {
    const float extra = (innerMain - used) / kids.size();
    for (float& m : main) m += extra;
    used = innerMain;
  }
  // Clamped so that overfull content starts at the padding edge and runs off the far end. The
  // cross offset below is not clamped, so an oversized centred child sticks out equally on both
  // sides.
  float cursor = std::max(0.0f, innerMain - used) * AlignFactor(axis_);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const float crossOffset = (innerCross - crossSize[i]) * AlignFactor(cross);
    if (axis_ == 0)
      Place(kids[i], padding.left + cursor, padding.top + crossOffset, main[i], crossSize[i]);
    else
      Place(kids[i], padding.left + crossOffset, padding.top + cursor, crossSize[i], main[i]);
    cursor += main[i] + spacing;
  }
}

// Never returns less than 1, because callers divide by the result. For a fixed row count it rounds
// up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
int GridLayoutGroup::Columns(int count) const {
  if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
  if (constraint == Constraint::FixedRowCount)
    return std::max(1, (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
  RectTransform* rt = rectTransform();
  const float inner = rt ? rt->width() - padding.left - padding.right : cellSize.x;
  // The last column needs no spacing after it, so one spacing is added to the width first: inner
  // width 320, cells of 100 and spacing 10 give 330 / 110 = 3 columns.
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x))));
}

float GridLayoutGroup::Preferred(int axis) {
  const int n = static_cast<int>(LayoutChildren().size());
  // In Flexible mode this depends on the current width, so the preferred size follows the
  // rectangle as it stands. All columns count even when there are fewer children.
  const int cols = Columns(n);
  const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  if (axis == 0)
    return padding.left + padding.right + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
  return padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

void GridLayoutGroup::Arrange() {
  auto kids = LayoutChildren();
  const int cols = Columns(static_cast<int>(kids.size()));
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    Place(kids[i], padding.left + c * (cellSize.x + spacing.x),
          padding.top + r * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
  }
}

std::vector<float> TableLayoutGroup::RowHeights(const std::vector<RectTransform*>& cells) const {
  const std::size_t cols = std::max<std::size_t>(1, columnWidths.size());
  // The row count rounds up, so 5 cells in 2 columns make 3 rows, each starting at the minimum
  // height. Treating no columns as one keeps the division valid.
  std::vector<float> rows((cells.size() + cols - 1) / cols, minimumRowHeight);
  for (std::size_t i = 0; i < cells.size(); ++i)
    rows[i / cols] = std::max(rows[i / cols], Layout::PreferredSize(cells[i]->gameObject(), 1));
  return rows;
}

float TableLayoutGroup::Preferred(int axis) {
  // Width comes from the column widths alone; the cells are not asked.
  if (axis == 0) {
    float w = padding.left + padding.right;
    for (float c : columnWidths) w += c;
    if (columnWidths.size() > 1) w += columnSpacing * (columnWidths.size() - 1);
    return w;
  }
  auto rows = RowHeights(LayoutChildren());
  float h = padding.top + padding.bottom;
  for (float r : rows) h += r;
  if (rows.size() > 1) h += rowSpacing * (rows.size() - 1);
  return h;
}

void TableLayoutGroup::Arrange() {
  if (columnWidths.empty()) return;
  auto cells = LayoutChildren();
  auto rows = RowHeights(cells);
  const std::size_t cols = columnWidths.size();
  float y = padding.top;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    float x = padding.left;
    // The second test ends a last row that is not full.
    for (std::size_t c = 0; c < cols && r * cols + c < cells.size(); ++c) {
      Place(cells[r * cols + c], x, y, columnWidths[c], rows[r]);
      x += columnWidths[c] + columnSpacing;
    }
    y += rows[r] + rowSpacing;
  }
}

void ContentSizeFitter::Apply() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // Width goes first, so that a wrapped label's height is then measured at its new width.
  for (int axis = 0; axis < 2; ++axis) {
    Fit fit = axis == 0 ? horizontalFit : verticalFit;
    if (fit == Fit::Unconstrained) continue;
    float s = fit == Fit::MinSize ? Layout::MinSize(gameObject(), axis)
                                  : Layout::PreferredSize(gameObject(), axis);
    // The tolerance keeps rounding noise from resizing the rectangle on every run.
    if (std::fabs(s - Size(rt, axis)) > 1e-3f) rt->SetSizeWithCurrentAnchors(axis, s);
  }
}

float Layout::MinSize(GameObject* o, int axis) {
  if (auto* le = o->GetComponent<LayoutElement>(); le && le->enabled()) {
    float v = axis == 0 ? le->minWidth : le->minHeight;
    // Negative means unset; zero is a real value.
    if (v >= 0) return v;
  }
  return 0;
}

// The first source that applies wins: the element's own value, an enabled group, an enabled label,
// then the current rectangle. The minimum is a floor for all of them, so a label 50 wide with
// minWidth 80 yields 80.
float Layout::PreferredSize(GameObject* o, int axis) {
  float minimum = MinSize(o, axis);
  if (auto* le = o->GetComponent<LayoutElement>(); le && le->enabled()) {
    float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
    if (v >= 0) return std::max(v, minimum);
  }
  if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled())
    return std::max(minimum, g->Preferred(axis));
  if (auto* l = o->GetComponent<Label>(); l && l->enabled()) {
    RectTransform* rt = RectOf(o);
    // Width is asked for without a limit, as one unwrapped run; height depends on the label's
    // current width.
    Vector2 s = l->PreferredSize(axis == 1 && rt ? rt->width() : 0);
    return std::max(minimum, axis == 0 ? s.x : s.y);
  }
  RectTransform* rt = RectOf(o);
  return std::max(minimum, rt ? Size(rt, axis) : 0);
}

void Layout::UpdateAll() {
  const auto& reg = Live().entries();
  if (reg.empty()) return;
  std::vector<std::pair<int, LayoutComponent*>> active;
  for (auto& ref : reg)
    if (LayoutComponent* c = ref.get(); c && c->isActiveAndEnabled())
      active.push_back({Depth(c->gameObject()), c});
  // Deepest first, so that children have their sizes before a parent measures them. The stable
  // sort keeps list order among equal depths, such as a fitter and a group on one object.
  std::stable_sort(active.begin(), active.end(),
                   [](auto& a, auto& b) { return a.first > b.first; });
  for (auto& [d, c] : active) {
    if (auto* f = dynamic_cast<ContentSizeFitter*>(c))
      f->Apply();
    else if (auto* g = dynamic_cast<LayoutGroup*>(c))
      g->Arrange();
  }
  // Parents placed in the first pass may have resized groups that had already arranged their own
  // children, so groups run again from the top down. Fitters do not run again.
  for (auto it = active.rbegin(); it != active.rend(); ++it)
    if (auto* g = dynamic_cast<LayoutGroup*>(it->second)) g->Arrange();
}

}  // namespace engine
