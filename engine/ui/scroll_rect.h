#pragma once
// A scroll view: a content rectangle moved inside a masked viewport by dragging, with inertia
// and an elastic pull back at the ends. The normalised position runs from 0 (left, bottom) to
// 1 (right, top); setting it, and every movement, raises onValueChanged with the new position.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/pointer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"

namespace engine {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };

  Event<Vector2> onValueChanged;

  bool horizontal = false;
  bool vertical = true;
  Movement movementType = Movement::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  // A fling goes on at the content's mean speed over this last stretch of the drag, so one
  // quick last move does not throw it and a finger that stopped before lifting throws nothing.
  float flingWindow = 0.1f;
  float scrollSensitivity = 30;

  RectTransform* content() const { return content_.get(); }
  void SetContent(RectTransform* rt) { content_ = rt; }
  // The visible area; the scroll view's own rectangle unless set. It gets a mask.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* rt);

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  // Bars that show and set the position along each axis.
  void SetHorizontalScrollbar(Scrollbar* bar);
  void SetVerticalScrollbar(Scrollbar* bar);
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  void Awake() override;
  void LateUpdate() override;
  void OnBeginDrag(PointerEventData& d) override;
  void OnDrag(PointerEventData& d) override;
  void OnEndDrag(PointerEventData& d) override;
  void OnScroll(PointerEventData& d) override;

 private:
  struct Bounds {
    Vector2 min, max;
  };
  Bounds ContentBounds() const;         // in the viewport's space
  Vector2 Offset(Vector2 delta) const;  // how far the content would lie outside the viewport
  void MoveContentBy(Vector2 delta);
  void SetAxis(int axis, float value);
  void Changed();

  // The content's speed over the drag's last flingWindow seconds up to now.
  Vector2 DragVelocity(double now) const;

  void UpdateBars();
  void AttachBar(Ref<Scrollbar>& slot, Scrollbar* bar, int axis);

  Ref<RectTransform> content_, viewport_;
  Ref<Scrollbar> bars_[2];
  Event<float>::Subscription barSubscriptions_[2];
  bool updatingBars_ = false;
  Vector2 velocity_;
  Vector2 dragOffset_, contentStart_;
  bool dragging_ = false;
  struct DragSample {
    double time;
    Vector2 position;
  };
  std::vector<DragSample> samples_;  // where the drag moved the content, oldest first
  Vector2 lastPosition_{-1, -1};
};

}  // namespace engine
