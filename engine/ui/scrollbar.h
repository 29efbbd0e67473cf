#pragma once
// A scroll bar: a handle whose position along the bar is the value (0..1) and whose length is
// the visible share of the content. Pressing or dragging on the bar moves the handle; a scroll
// view it is attached to follows it, and it follows the scroll view.
#include "engine/core/event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace engine {

class Scrollbar : public PointerValueWidget {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The handle's share of the bar, 0..1.
  float size() const { return size_; }
  void SetSize(float s);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d);
  // The handle: its anchors span the part of its parent's rectangle the value selects.
  void SetHandleRect(RectTransform* rt);

 protected:
  void FromPointer(const PointerEventData& d) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  float value_ = 0, size_ = 0.2f;
  Direction direction_ = Direction::BottomToTop;
  Ref<RectTransform> handle_;
};

}  // namespace engine
