#include "engine/core/pointer.h"

namespace engine {

void DeliverTapSkippingHitTest(GameObject* target) {
  if (!target || !target->activeInHierarchy()) return;
  PointerEventData data;
  GameObject* downTarget = GetEventHandler<IPointerDownHandler>(target);
  GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(target);
  data.pointerPress = clickTarget ? clickTarget : downTarget;
  if (downTarget)
    ExecuteEvent<IPointerDownHandler>(downTarget, [&](auto& h) { h.OnPointerDown(data); });
  GameObject* upTarget = GetEventHandler<IPointerUpHandler>(target);
  if (upTarget) ExecuteEvent<IPointerUpHandler>(upTarget, [&](auto& h) { h.OnPointerUp(data); });
  if (clickTarget && GetEventHandler<IPointerClickHandler>(target) == clickTarget)
    ExecuteEvent<IPointerClickHandler>(clickTarget, [&](auto& h) { h.OnPointerClick(data); });
}

void DeliverDrag(GameObject* target, Vector2 delta) {
  if (!target || !target->activeInHierarchy()) return;
  GameObject* dragTarget = GetEventHandler<IDragHandler>(target);
  if (!dragTarget) return;
  PointerEventData data;
  data.pointerDrag = dragTarget;
  data.dragging = true;
  if (GameObject* begin = GetEventHandler<IBeginDragHandler>(target))
    ExecuteEvent<IBeginDragHandler>(begin, [&](auto& h) { h.OnBeginDrag(data); });
  data.delta = delta;
  data.position = delta;
  ExecuteEvent<IDragHandler>(dragTarget, [&](auto& h) { h.OnDrag(data); });
  data.delta = {};
  if (GameObject* end = GetEventHandler<IEndDragHandler>(target))
    ExecuteEvent<IEndDragHandler>(end, [&](auto& h) { h.OnEndDrag(data); });
}

}  // namespace engine
