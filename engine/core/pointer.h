#pragma once
// Pointer events delivered to components. The event system (hit testing) and the headless
// host's taps by object path both deliver through these interfaces.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct PointerEventData {
  Vector2 position;  // reference pixels of the canvas the target lives on, or window pixels
  Vector2 pressPosition;
  Vector2 delta;
  int pointerId = 0;
  Ref<GameObject> pointerPress;  // the object that got the down
  Ref<GameObject> pointerDrag;   // the object receiving the drag
  Ref<GameObject> pointerEnter;
  bool dragging = false;
  bool used = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

// The nearest object, from start up through its parents, with an active and enabled
// component implementing Handler.
template <class Handler>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->parent()) {
    for (auto& c : o->components()) {
      if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return o;
    }
  }
  return nullptr;
}

// Calls fn on every active and enabled Handler of target; false when it has none.
template <class Handler, class Fn>
bool ExecuteEvent(GameObject* target, Fn&& fn) {
  if (!target) return false;
  Ref<GameObject> guard(target);
  std::vector<Ref<Component>> comps;
  for (auto& c : target->components()) comps.emplace_back(c.get());
  bool any = false;
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<Handler*>(c)) {
      fn(*h);
      any = true;
    }
    if (!guard) break;
  }
  return any;
}

// Down, up and click delivered straight to the handlers the object and its parents offer, with
// no hit test: nothing in front of it, no modal and no canvas group can stop it. Taps as a
// person makes them go through the event system (EventSystem::Tap).
void DeliverTapSkippingHitTest(GameObject* target);

}  // namespace engine
