/*
 * Hands the style's clip to the player, and moves it to an end frame on enable or disable if
 * flagged.
 */
#include "game/ui/ui_flash_animation.h"

namespace varnel {

void UIFlashAnimation::Awake() {
  // A player assigned beforehand is kept.
  if (!clip) clip = gameObject()->GetComponent<FlashClipPlayer>();
  UIFramework::Awake();
}

void UIFlashAnimation::Start() {
  const FlashStyle* entry = style ? style->currentStyle() : nullptr;
  if (!entry || !clip) return;
  clip->SetClip(entry->_clip);
  clip->SetSequence(animationKey);
}

void UIFlashAnimation::OnEnable() {
  if (resetToStartOnEnable && clip) clip->GotoFirstFrame();
}

void UIFlashAnimation::OnDisable() {
  if (jumpToEndFrameOnDisable && clip) clip->GotoLastFrame();
}

}  // namespace varnel
