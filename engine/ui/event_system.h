#pragma once
// Delivers the frame's pointer events to the widgets: hit tests from the front (later canvases
// and later siblings first) against graphics that are raycast targets, skipping subtrees whose
// canvas group does not block raycasts and anything outside its mask. The up goes to the
// element that got the down; a click needs the up over the same element; a drag goes to the
// nearest drag handler (the scroll view beneath a button), and once it starts the press is
// cancelled so the button does not click.
#include <cstdint>
#include <optional>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/pointer.h"

namespace engine {

class RectTransform;

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& data) = 0;
};

class EventSystem {
 public:
  // The frame's input step; installed when the first canvas wakes.
  static void Process();
  static void EnsureHooked();

  // The front-most raycast target at a window pixel, or nullptr.
  static GameObject* Raycast(Vector2 screenPixel);

  // A window pixel where a finger on `target` lands on it through the hit test: its centre when
  // nothing covers it there, else the first uncovered point of a grid over its rectangle. A hit
  // counts when it is the target, inside it, or reaches the same click handler. Empty when the
  // target is hidden, off the window, covered (a modal, another element) or takes no hits.
  static std::optional<Vector2> TapPoint(GameObject* target);
  // A window pixel where a finger pressed on `target` is dragged by the drag handler that the
  // target reaches (the scroll view under a list's rows), through the hit test; empty when no
  // point of it gets there.
  static std::optional<Vector2> DragPoint(GameObject* target);
  // A pointer down and up at a window pixel, handled by the next frame's input step the way a
  // finger's would be.
  static void QueueTap(Vector2 screenPixel);
  // TapPoint and QueueTap together; false, and nothing queued, when no point of it takes a tap.
  static bool Tap(GameObject* target);

  // The focused element (an input field being edited), or nullptr.
  static GameObject* selected();
  static void SetSelected(GameObject* object);

  // Window pixels the pointer must travel before a press becomes a drag.
  static float dragThreshold();
  static void SetDragThreshold(float pixels);

  static void Reset();
};

// A window pixel in the local space of a rectangle, and a window-pixel movement likewise.
Vector2 ScreenToLocal(const RectTransform* rt, Vector2 screenPixel);
Vector2 ScreenDeltaToLocal(const RectTransform* rt, Vector2 screenDelta);

}  // namespace engine
