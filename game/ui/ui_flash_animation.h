#pragma once
// Plays the skin's vector animation on the clip player beside it: the clip comes from the
// style's entry when the component starts, the sequence from animationKey.
#include <memory>
#include <string>

#include "game/ui/flash_clip_player.h"
#include "game/ui/ui_framework.h"
#include "game/ui/ui_style.h"

namespace varnel {

class UIFlashAnimation : public UIFramework {
 public:
  std::shared_ptr<const UIFlashStyle> style;
  engine::Ref<FlashClipPlayer> clip;
  std::string animationKey;
  bool jumpToEndFrameOnDisable = false;
  bool resetToStartOnEnable = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace varnel
