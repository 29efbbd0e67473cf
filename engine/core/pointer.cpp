/*
 * Sends down, up and click to the nearest handlers at or above a target, sharing one event object.
 */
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
  // Down and up handlers may disable or move objects, so the click goes out only if the same
  // object still answers.
  if (clickTarget && GetEventHandler<IPointerClickHandler>(target) == clickTarget)
    ExecuteEvent<IPointerClickHandler>(clickTarget, [&](auto& h) { h.OnPointerClick(data); });
}

}  // namespace engine
