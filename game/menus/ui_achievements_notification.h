#pragma once
// The toast that announces a completed achievement: it drops in from above the top edge with a
// bounce, a shine runs across it, and it rises away again a few seconds later. A completion
// while it shows starts it again with the new title and icon.
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class Label;
class RectTransform;
}  // namespace engine

namespace varnel {

class Achievement;
class FlashClipPlayer;

class UIAchievementsNotification : public engine::Component {
 public:
  static constexpr const char* kFlashClip = "AchievementFlash";

  engine::Ref<engine::RectTransform> _achievementsRoot;
  engine::Ref<engine::Label> _achievementsNameLabel;
  engine::Ref<engine::Image> _icon;
  engine::Ref<FlashClipPlayer> _flashAnimation;
  float _hideDelay = 3.0f;
  float _hideYPosition = 200.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnAchievementComplete(const Achievement& achievement);

 private:
  void Hide();

  std::uint64_t completeToken_ = 0;
  engine::TweenHandle move_;
};

// A canvas of its own above the scene's windows, holding the toast; in every scene where an
// achievement can complete.
UIAchievementsNotification* BuildAchievementsNotification();

}  // namespace varnel
