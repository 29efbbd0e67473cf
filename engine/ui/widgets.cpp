/*
 * Applies pointer input and setter calls to buttons, toggles and sliders. Value changes in Toggle
 * and Slider meet in a private Set, which stores the state, refreshes the visuals and then, if
 * asked to notify, raises onValueChanged, so a widget's listeners see its updated state.
 * Interactability gates presses, clicks and drags, while the toggle and slider setters also work
 * on a disabled widget.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractableOf(gameObject());
}

// ---------------------------------------------------------------- Button

void Button::OnPointerDown(PointerEventData& d) {
  if (!IsInteractable()) return;
  pressed_ = true;
  onPointerDown.Raise(d);
}
// Clears the press even if the button was disabled after the down, but raises the event only for a
// down that was accepted.
void Button::OnPointerUp(PointerEventData& d) {
  const bool was = pressed_;
  pressed_ = false;
  if (was) onPointerUp.Raise(d);
}
void Button::OnPointerEnter(PointerEventData& d) {
  inside_ = true;
  onPointerEnter.Raise(d);
}
void Button::OnPointerExit(PointerEventData& d) {
  inside_ = false;
  onPointerExit.Raise(d);
}
void Button::OnPointerClick(PointerEventData&) {
  Press();
}
void Button::Press() {
  if (IsInteractable()) onClick.Raise();
}

// ---------------------------------------------------------------- Toggle

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}
void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ApplyGraphic();
}
void Toggle::SetGroup(ToggleGroup* group) {
  group_ = group;
  if (isOn_) Set(true, false);  // turns the others off
}

void Toggle::Set(bool on, bool notify) {
  ToggleGroup* group = group_.get();
  if (!on && group && !group->allowSwitchOff && isOn_) {
    // The last one on stays on unless the group allows none.
    bool other = false;
    for (Toggle* t : group->gameObject()->GetComponentsInChildren<Toggle>(true))
      if (t != this && t->group_.get() == group && t->isOn_) other = true;
    if (!other) return;
  }
  if (on == isOn_) return;
  isOn_ = on;
  ApplyGraphic();
  if (on && group) {
    for (Toggle* t : group->gameObject()->GetComponentsInChildren<Toggle>(true))
      if (t != this && t->group_.get() == group && t->isOn_) {
        // Written directly, so the others skip their own group check. If B is clicked while A is
        // on, B is already on here, A raises false, and B raises true last.
        t->isOn_ = false;
        t->ApplyGraphic();
        if (notify) t->onValueChanged.Raise(false);
      }
  }
  if (notify) onValueChanged.Raise(on);
}

void Toggle::ApplyGraphic() {
  if (Graphic* g = graphic_.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

// ---------------------------------------------------------------- Slider

void Slider::SetRange(float min, float max) {
  if (max < min) std::swap(min, max);
  min_ = min;
  max_ = max;
  // A value outside the new range is clamped and reported: value 0 with SetRange(10, 5) gives the
  // range 5 to 10 and raises 5.
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool w) {
  whole_ = w;
  Set(value_, true);
}
void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}
void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
}
void Slider::SetNormalizedValue(float t) {
  SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetFillRect(RectTransform* rt) {
  fill_ = rt;
  UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* rt) {
  handle_ = rt;
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  // std::clamp needs min_ <= max_, which SetRange keeps by swapping.
  v = std::clamp(v, min_, max_);
  if (whole_) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even when the value is unchanged, since a new range moves it: 5 sits at 0.5 in 0..10 but
  // at 0.25 in 0..20.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Raise(value_);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool vertical =
      direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  const bool reverse = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  auto set = [axis](Vector2 v, int a, float value) {
    (a == 0 ? v.x : v.y) = value;
    return v;
  };
  if (RectTransform* f = fill_.get()) {
    // Only the anchors along the slider's axis change. At t = 0.25 a reversed fill spans 0.75 to 1
    // and the handle sits at 0.75.
    Vector2 min = f->anchorMin(), max = f->anchorMax();
    min = set(min, axis, reverse ? 1 - t : 0);
    max = set(max, axis, reverse ? 1 : t);
    f->SetAnchors(min, max);
  }
  if (RectTransform* h = handle_.get()) {
    const float at = reverse ? 1 - t : t;
    h->SetAnchors(set(h->anchorMin(), axis, at), set(h->anchorMax(), axis, at));
  }
}

void Slider::FromPointer(const PointerEventData& d) {
  RectTransform* area = nullptr;
  // Measures against the fill's parent, because the fill's own anchors move with the value;
  // without such a parent the slider's own rect serves.
  if (RectTransform* f = fill_.get()) area = dynamic_cast<RectTransform*>(f->parent());
  if (!area) area = RectOf(gameObject());
  if (!area) return;
  Vector2 p = ScreenToLocal(area, d.position);
  Rect r = area->rect();
  const bool vertical =
      direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  const bool reverse = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  // With r.x = -100 and width 200, a pointer at -50 gives 0.25, or 0.75 when reversed. Past either
  // end, SetNormalizedValue clamps the result.
  float t = vertical ? (r.height > 0 ? (p.y - r.y) / r.height : 0)
                     : (r.width > 0 ? (p.x - r.x) / r.width : 0);
  if (reverse) t = 1 - t;
  SetNormalizedValue(t);
}

void PointerValueWidget::OnPointerDown(PointerEventData& d) {
  if (IsInteractable()) FromPointer(d);
}
// Checked again on each drag event, so disabling the widget mid-drag stops further changes.
void PointerValueWidget::OnDrag(PointerEventData& d) {
  if (IsInteractable()) FromPointer(d);
}

}  // namespace engine
