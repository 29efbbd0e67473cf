/*
 * Builds the achievement toast and moves it in and out of view. A completed achievement fills in
 * the name and icon, starts the slide in and schedules Hide; the end of the slide plays the band
 * of light, and Hide slides the toast back. There is one toast, so a new achievement takes over
 * the one on show. The move_ handle holds the current slide, which is killed before another
 * starts.
 */
#include "game/menus/ui_achievements_notification.h"

#include <algorithm>

#include "engine/tween/tween_targets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/menus/menu_widgets.h"
#include "game/services/achievements_handler.h"
#include "game/ui/flash_clip_player.h"
#include "game/ui/ui_root_scaler.h"
#include "platform/localization_table.h"

namespace varnel {

namespace {

using engine::Color;
using engine::GameObject;
using namespace menu;

constexpr float kWidth = 920;
constexpr float kHeight = 150;
constexpr int kShineFrames = 24;

// A band of light crossing the toast from left to right, fading in and out.
void RegisterFlashClip() {
  // Clips are found by name in a shared registry, so building a second toast must not register
  // this one again.
  if (FlashClips::Find(UIAchievementsNotification::kFlashClip)) return;
  auto clip = std::make_shared<FlashClip>();
  clip->name = UIAchievementsNotification::kFlashClip;
  clip->sequences.push_back({"shine", kShineFrames, 30});
  clip->showFrame = [](GameObject* target, const FlashClip::Sequence&, int frame) {
    if (!target) return;
    // Dividing by 23, one less than the frame count, makes the last frame reach exactly 1, so the
    // band travels the full way from x -460 to 460.
    const float t = static_cast<float>(frame) / (kShineFrames - 1);
    engine::RectOf(target)->SetAnchoredPosition({-kWidth / 2 + t * kWidth, 0});
    // The opacity is 0 at both ends and peaks at 0.45 halfway; at a quarter of the way it is
    // 0.225.
    if (auto* image = target->GetComponent<engine::Image>())
      image->SetColor({1, 1, 1, 0.45f * std::min(t, 1 - t) * 2});
  };
  FlashClips::Register(std::move(clip));
}

}  // namespace

// Puts the toast at its hidden position before the first achievement, so it isn't seen at rest
// until then.
void UIAchievementsNotification::Awake() {
  if (_achievementsRoot) _achievementsRoot->SetAnchoredPosition({0, _hideYPosition});
}

void UIAchievementsNotification::OnEnable() {
  engine::Ref<UIAchievementsNotification> self(this);
  completeToken_ =
      AchievementsHandler::onAchievementComplete.Subscribe([self](const Achievement& achievement) {
        if (self) self->OnAchievementComplete(achievement);
      });
}

void UIAchievementsNotification::OnDisable() {
  if (completeToken_) AchievementsHandler::onAchievementComplete.Unsubscribe(completeToken_);
  // Cleared so that a second disable doesn't unsubscribe an old token.
  completeToken_ = 0;
}

void UIAchievementsNotification::OnAchievementComplete(const Achievement& achievement) {
  if (_achievementsNameLabel)
    _achievementsNameLabel->SetText(
        platform::LocalizationTable::Shared().Lookup(achievement.achievementTitle()));
  if (_icon) _icon->SetSprite(std::string_view(achievement.icon()));
  engine::RectTransform* root = _achievementsRoot.get();
  if (!root) return;
  // Both belong to the toast being replaced. Its slide would compete with the new one for the same
  // position, and its pending Hide would take the new toast away too early.
  move_.Kill();
  CancelInvoke("Hide");
  engine::Ref<FlashClipPlayer> flash = _flashAnimation;
  move_ = engine::tween::MoveAnchored(root, {0, 0}, 1.0)
              .From(engine::Vector2{0, _hideYPosition})
              .SetEase(engine::Ease::OutBounce)
              .SetDelay(0.2)
              .OnComplete([flash] {
                if (flash) flash->Play(true);
              });
  // The delay counts from now, not from the end of the slide, which takes 1.2 seconds with its own
  // delay. With a _hideDelay of 4 the toast lands at 1.2, starts back at 4.2 and so rests for 3
  // seconds.
  Invoke("Hide", _hideDelay, [this] { Hide(); });
}

void UIAchievementsNotification::Hide() {
  engine::RectTransform* root = _achievementsRoot.get();
  if (!root) return;
  move_.Kill();
  move_ = engine::tween::MoveAnchored(root, {0, _hideYPosition}, 1.0)
              .From(engine::Vector2{0, 0})
              .SetEase(engine::Ease::OutBounce)
              .SetDelay(0.2);
}

UIAchievementsNotification* BuildAchievementsNotification() {
  // Registered first, so that the clip name given to the player below can be found.
  RegisterFlashClip();
  engine::Canvas* canvas = engine::CreateCanvas("AchievementsNotificationCanvas", 50);
  FitRootCanvasToAnyWindow(canvas, false);
  GameObject* top = Node("Toast", canvas->gameObject(), {kWidth, kHeight + 30});
  // With anchor and pivot at the top centre, a y of 0 puts the toast's top edge on the canvas's
  // top edge. That is the resting place both slides use.
  engine::RectOf(top)->SetAnchors({0.5f, 1}, {0.5f, 1});
  engine::RectOf(top)->SetPivot({0.5f, 1});
  auto* toast = top->AddComponent<UIAchievementsNotification>();
  toast->_achievementsRoot = engine::RectOf(top);

  GameObject* panel = Node("Panel", top, {kWidth, kHeight}, {0, -15});
  Fill(panel, {0.08f, 0.14f, 0.12f, 0.96f}, kHeight / 2)->SetRaycastTarget(false);
  // Cuts the band of light off at the panel. The band is 240 high against the panel's 150 and
  // tilted, so its ends would otherwise stick out.
  panel->AddComponent<engine::RectMask>();

  GameObject* badge = Node("Badge", panel, {116, 116}, {-kWidth / 2 + 80, 0});
  Fill(badge, {1.0f, 0.95f, 0.82f, 1}, 58)->SetRaycastTarget(false);
  GameObject* icon = Node("Icon", badge, {84, 84});
  toast->_icon = icon->AddComponent<engine::Image>();
  toast->_icon->SetRaycastTarget(false);

  GameObject* caption = Node("Caption", panel, {680, 44}, {60, 30});
  LocText(caption, LKeys::ACHIEVEMENTUNLOCKED, 30, {1, 1, 1, 0.75f}, engine::TextAlign::Left,
          false);
  GameObject* name = Node("Name", panel, {680, 64}, {60, -22});
  toast->_achievementsNameLabel = Text(name, "", 48, kGold, engine::TextAlign::Left);

  // It starts outside the panel and fully transparent, so nothing of it shows until the clip sets
  // its first frame.
  GameObject* shine = Node("Shine", panel, {120, kHeight * 1.6f}, {-kWidth, 0});
  Fill(shine, {1, 1, 1, 0}, 0)->SetRaycastTarget(false);
  shine->transform()->SetLocalEulerAngles({0, 0, -18});
  auto* flash = shine->AddComponent<FlashClipPlayer>();
  flash->SetClip(UIAchievementsNotification::kFlashClip);
  flash->SetSequence("shine");
  // One sweep for each time the slide in completes, not a repeating shine.
  flash->SetLoopMode(FlashClipPlayer::LoopMode::Once);
  toast->_flashAnimation = flash;
  return toast;
}

}  // namespace varnel
