#include "game/ui/portrait_arrangement.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "game/core/game.h"

namespace varnel {

namespace {
constexpr float kPortraitWidth = 1080;
constexpr float kMargin = 30;
}  // namespace

float PortraitArrangement::FitWidth(float width) {
  return width > 0 ? std::min(1.0f, (kPortraitWidth - 2 * kMargin) / width) : 1.0f;
}

void PortraitArrangement::Update() {
  if (Game::isPortrait() != portrait_)
    Arrange();
  else if (arrangeEveryFrame && portrait_ && onArrange)
    onArrange(true);
}

void PortraitArrangement::Arrange() {
  engine::RectTransform* rect = engine::RectOf(gameObject());
  if (!rect) return;
  const bool portrait = Game::isPortrait();
  // The landscape values are the ones the part was built with, read before it first moves.
  if (!captured_) {
    captured_ = true;
    landscapePosition_ = rect->anchoredPosition();
    landscapeSize_ = rect->sizeDelta();
    landscapeScale_ = rect->localScale().x;
  }
  portrait_ = portrait;
  if (portraitPosition)
    rect->SetAnchoredPosition(portrait ? *portraitPosition : landscapePosition_);
  if (portraitSize) rect->SetSizeDelta(portrait ? *portraitSize : landscapeSize_);
  // A part that keeps its scale is left to whatever animates it (a button's pop on showing).
  if (portraitScale != 1) {
    const float scale = portrait ? portraitScale : landscapeScale_;
    rect->SetLocalScale({scale, scale, 1});
  }
  if (onArrange) onArrange(portrait);
}

PortraitArrangement* ArrangeForPortrait(engine::GameObject* object) {
  if (auto* existing = object->GetComponent<PortraitArrangement>()) return existing;
  return object->AddComponent<PortraitArrangement>();
}

}  // namespace varnel
