#pragma once
// A button inside a vertical list that also hands its drags to the list, so the list scrolls
// when a drag starts on one of its buttons.
#include "engine/core/pointer.h"
#include "game/ui/ui_button.h"

namespace engine {
class ScrollRect;
}

namespace varnel {

class UIChatPresetButton : public UIButton,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
 public:
  engine::Ref<engine::ScrollRect> _scrollRect;

  void OnBeginDrag(engine::PointerEventData&) override {}
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData&) override {}
};

}  // namespace varnel
