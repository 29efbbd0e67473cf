/*
 * Turns a drag on the button into scrolling of its list.
 */
#include "game/ui/ui_chat_preset_button.h"

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/scroll_rect.h"

namespace varnel {

void UIChatPresetButton::OnDrag(engine::PointerEventData& data) {
  engine::ScrollRect* list = _scrollRect.get();
  if (!list || engine::Screen::height() <= 0) return;
  // Dragging up lowers the position: a tenth of the height in a 0.02 s frame gives 0.1 * -2 =
  // -0.2.
  const double step =
      (data.delta.y / engine::Screen::height()) * (engine::Time::deltaTime() * -100.0);
  list->SetVerticalNormalizedPosition(list->verticalNormalizedPosition() +
                                      static_cast<float>(step));
}

}  // namespace varnel
