/*
 * Holds a value and a handle size, both kept in 0..1, and shows them through the handle's anchors.
 * Value changes pass through Set, which clamps, moves the handle and then notifies. FromPointer
 * does the reverse of UpdateVisuals, turning a pointer position into a value.
 */
#include "engine/ui/scrollbar.h"

#include <algorithm>

#include "engine/ui/event_system.h"

namespace engine {

namespace {
bool Vertical(Scrollbar::Direction d) {
  return d == Scrollbar::Direction::BottomToTop || d == Scrollbar::Direction::TopToBottom;
}
bool Reversed(Scrollbar::Direction d) {
  return d == Scrollbar::Direction::RightToLeft || d == Scrollbar::Direction::TopToBottom;
}
}  // namespace

void Scrollbar::SetValue(float v) {
  Set(v, true);
}
void Scrollbar::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Scrollbar::SetSize(float s) {
  size_ = std::clamp(s, 0.0f, 1.0f);
  UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* rt) {
  handle_ = rt;
  UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
  v = std::clamp(v, 0.0f, 1.0f);
  // Compared after clamping, so setting 1.5 on a bar already at 1 raises nothing.
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Raise(value_);
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handle_.get();
  if (!h) return;
  const int axis = Vertical(direction_) ? 1 : 0;
  const float t = Reversed(direction_) ? 1 - value_ : value_;
  // The handle travels only over what its size leaves free: size 0.2 and value 0.5 span 0.4 to
  // 0.6.
  const float start = (1 - size_) * t;
  Vector2 min = h->anchorMin(), max = h->anchorMax();
  (axis == 0 ? min.x : min.y) = start;
  (axis == 0 ? max.x : max.y) = start + size_;
  h->SetAnchors(min, max);
}

void Scrollbar::FromPointer(const PointerEventData& d) {
  RectTransform* area = nullptr;
  if (RectTransform* h = handle_.get()) area = dynamic_cast<RectTransform*>(h->parent());
  if (!area) area = RectOf(gameObject());
  if (!area) return;
  const Vector2 p = ScreenToLocal(area, d.position);
  const Rect r = area->rect();
  const bool vertical = Vertical(direction_);
  const float length = vertical ? r.height : r.width;
  const float room = length * (1 - size_);
  // A handle that fills the bar has nowhere to go, and the division below needs room.
  if (room <= 0) return;
  // The handle's centre goes under the pointer.
  const float along = (vertical ? p.y - r.y : p.x - r.x) - length * size_ / 2;
  // On a bar 100 long with size 0.2, a pointer at 50 gives 40 / 80 = 0.5.
  float t = std::clamp(along / room, 0.0f, 1.0f);
  if (Reversed(direction_)) t = 1 - t;
  SetValue(t);
}

}  // namespace engine
