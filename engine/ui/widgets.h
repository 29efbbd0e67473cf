#pragma once
// Interactive widgets: buttons, toggles and sliders. Each is interactable only when its own flag
// and every canvas group above it allow it. Pointer handlers are virtual so a styled button can
// add its own press animation and click timing.
#include <functional>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/pointer.h"
#include "engine/ui/graphic.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  // Own flag, canvas groups above, and active and enabled.
  bool IsInteractable() const;
  // The graphic that stands for the widget (its image); optional.
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
};

class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler {
 public:
  // The click list; raised by a click (down and up on the button) while interactable.
  Event<> onClick;
  Event<PointerEventData&> onPointerDown, onPointerUp, onPointerEnter, onPointerExit;

  void OnPointerDown(PointerEventData& d) override;
  void OnPointerUp(PointerEventData& d) override;
  void OnPointerEnter(PointerEventData& d) override;
  void OnPointerExit(PointerEventData& d) override;
  void OnPointerClick(PointerEventData& d) override;
  // Raises the click list as a click would.
  void Press();

  bool pressed() const { return pressed_; }
  bool pointerInside() const { return inside_; }

 private:
  bool pressed_ = false;
  bool inside_ = false;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Event<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // Shown while on (a check mark).
  void SetGraphic(Graphic* g);
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_.get(); }
  void OnPointerClick(PointerEventData& d) override;
  void Awake() override { ApplyGraphic(); }

 private:
  void Set(bool on, bool notify);
  void ApplyGraphic();
  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
};

// At most one toggle of the group is on; with allowSwitchOff false, one always is.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
};

// A widget set by where it is pressed or dragged (sliders, scroll bars).
class PointerValueWidget : public Selectable, public IPointerDownHandler, public IDragHandler {
 public:
  void OnPointerDown(PointerEventData& d) override;
  void OnDrag(PointerEventData& d) override;

 protected:
  virtual void FromPointer(const PointerEventData& d) = 0;
};

class Slider : public PointerValueWidget {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetRange(float min, float max);
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool w);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d);
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  // The fill (its anchors follow the value) and the handle (its anchors sit at the value).
  void SetFillRect(RectTransform* rt);
  void SetHandleRect(RectTransform* rt);

 protected:
  void FromPointer(const PointerEventData& d) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fill_, handle_;
};

}  // namespace engine
