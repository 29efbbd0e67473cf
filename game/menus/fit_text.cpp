/*
 * Shrinks a label's font from maxSize in steps of 2 until its text fits the rect or minSize is
 * reached, and repeats this only when the text or the rect's size has changed.
 */
#include "game/menus/fit_text.h"

#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace varnel {

void FitText::LateUpdate() {
  auto* label = gameObject()->GetComponent<engine::Label>();
  auto* rect = engine::RectOf(gameObject());
  if (!label || !rect) return;
  if (label->text() == fitted_ && rect->width() == fittedWidth_ && rect->height() == fittedHeight_)
    return;
  Fit();
}

void FitText::Fit() {
  auto* label = gameObject()->GetComponent<engine::Label>();
  auto* rect = engine::RectOf(gameObject());
  if (!label || !rect) return;
  // Recorded before the empty-rect return, so a rect without area is not tried again every frame.
  fitted_ = label->text();
  fittedWidth_ = rect->width();
  fittedHeight_ = rect->height();
  if (fittedWidth_ <= 0 || fittedHeight_ <= 0) return;
  float size = maxSize;
  for (;;) {
    label->SetFontSize(size);
    const engine::Vector2 need = label->PreferredSize(label->wrap() ? fittedWidth_ : 0);
    if ((need.x <= fittedWidth_ && need.y <= fittedHeight_) || size <= minSize) break;
    size -= 2;
  }
}

}  // namespace varnel
