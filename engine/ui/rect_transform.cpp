/*
 * Computes a rectangle from its parent's, and turns edits of edges, size or position back into the
 * stored anchored position and size delta. No result is cached: rect() and localPosition() ask
 * ParentRect() anew, which climbs through the RectTransform parents. The plain setters call
 * MarkChanged() only when the value differs.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) {
  return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

RectTransform* RectOf(const GameObject* o) {
  return o ? dynamic_cast<RectTransform*>(o->transform()) : nullptr;
}

GameObject* CreateUIObject(std::string name, GameObject* parent) {
  return GameObject::CreateWith<RectTransform>(std::move(name), parent);
}

void RectTransform::SetAnchorMin(Vector2 v) {
  if (v == anchorMin_) return;
  anchorMin_ = v;
  MarkChanged();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  MarkChanged();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  SetAnchorMin(min);
  SetAnchorMax(max);
}
void RectTransform::SetPivot(Vector2 v) {
  if (v == pivot_) return;
  pivot_ = v;
  MarkChanged();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  if (v == anchoredPosition_) return;
  anchoredPosition_ = v;
  MarkChanged();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  MarkChanged();
}

// Right and top insets count inwards, hence the minus signs. Insets of 10 in a parent 400 wide
// give a size delta of -20 and a width of 380.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
  SetAnchors({0, 0}, {1, 1});
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition_.x - sizeDelta_.x * pivot_.x,
          anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x),
          anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, position 0
// and size 100, moving the edge from -50 to -30 gives size 80 and position 10, so the far edge
// stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  SetSizeDelta(sizeDelta_ - d);
  SetAnchoredPosition(anchoredPosition_ + Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)});
}
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  SetSizeDelta(sizeDelta_ + d);
  SetAnchoredPosition(anchoredPosition_ + Vector2{d.x * pivot_.x, d.y * pivot_.y});
}

// The anchors already supply part of the size, so only the rest is stored: 350 across a fully
// stretched parent of 400 becomes -50.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect p = ParentRect();
  Vector2 sd = sizeDelta_;
  if (axis == 0)
    sd.x = size - p.width * (anchorMax_.x - anchorMin_.x);
  else
    sd.y = size - p.height * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(sd);
}

Rect RectTransform::ParentRect() const {
  Transform* p = parent();
  auto* pr = dynamic_cast<RectTransform*>(p);
  return pr ? pr->rect() : Rect{};
}

Rect RectTransform::rect() const {
  Rect p = ParentRect();
  const float w = p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  const float h = p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

// The pivot picks a point between the anchors. In a centred 400 x 200 parent, anchors (0,1)-(1,1),
// pivot (0.5,1) and position (0,-10) give (0,90).
Vector2 RectTransform::PivotInParent(const Rect& p) const {
  Vector2 min{p.x + p.width * anchorMin_.x, p.y + p.height * anchorMin_.y};
  Vector2 max{p.x + p.width * anchorMax_.x, p.y + p.height * anchorMax_.y};
  return Lerp(min, max, pivot_) + anchoredPosition_;
}

Vector3 RectTransform::localPosition() const {
  Vector2 p = PivotInParent(ParentRect());
  return {p.x, p.y, z_};
}

// Shifts the anchored position by the distance still missing, so anchors, pivot and size stay as
// they are.
void RectTransform::SetLocalPosition(Vector3 p) {
  Vector2 now = PivotInParent(ParentRect());
  z_ = p.z;
  anchoredPosition_ = anchoredPosition_ + (Vector2{p.x, p.y} - now);
  MarkChanged();  // always: re-setting the same position marks a change of draw order
}

Matrix4 RectTransform::LocalMatrix() const {
  return Matrix4::TRS(localPosition(), localEulerAngles(), localScale());
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto c = GetLocalCorners();
  Matrix4 m = LocalToWorld();
  for (auto& v : c) v = m.MultiplyPoint(v);
  return c;
}

}  // namespace engine
