/*
 * Shows the outcome of a game by playing an entrance sequence once and then a looping one. The
 * clips are computed poses instead of stored frames, and Init finds them by name, so RegisterClips
 * has to run before it.
 */
#include "game/menus/ui_game_over_panel.h"

#include <cmath>
#include <memory>

#include "game/ui/flash_clip_player.h"

namespace varnel {

namespace {

// Poses of the emblem on the clip's frames: a scale and a turn about the view axis.
void Pose(engine::GameObject* target, float scale, float degrees) {
  if (!target) return;
  target->transform()->SetLocalScale({scale, scale, 1});
  target->transform()->SetLocalEulerAngles({0, 0, degrees});
}

// The entrance must end on the pose where the loop begins, or the emblem would jump at the change.
std::shared_ptr<FlashClip> MakeClip(const char* name, const char* once, const char* loop,
                                    bool won) {
  auto clip = std::make_shared<FlashClip>();
  clip->name = name;
  clip->sequences = {{once, 18, 30}, {loop, 60, 30}};
  clip->showFrame = [once = std::string(once), won](engine::GameObject* target,
                                                    const FlashClip::Sequence& sequence,
                                                    int frame) {
    // Runs from 0 on frame 0 to 1 on the last frame; a sequence needs at least two frames, or this
    // divides by zero.
    const float t = static_cast<float>(frame) / static_cast<float>(sequence.frameCount - 1);
    if (sequence.name == once) {
      // In: a spring up for the win, a drop that lands askew for the loss.
      if (won) {
        // The scale goes from 0.2 through 0.75 at t = 0.5 to 1, where the sine term is back at 0.
        Pose(target, 0.2f + 0.8f * t + 0.15f * std::sin(t * 3.14159f), 0);
      } else {
        Pose(target, 1.0f, -14.0f * t);
      }
      return;
    }
    // One full sine period, so the last frame meets the first. The win scales between 0.95 and
    // 1.05, the loss turns between -17 and -11 degrees.
    const float wave = std::sin(t * 2 * 3.14159f);
    if (won) {
      Pose(target, 1.0f + 0.05f * wave, 0);
    } else {
      Pose(target, 1.0f, -14.0f + 3.0f * wave);
    }
  };
  return clip;
}

}  // namespace

void UIGameOverPanel::RegisterClips() {
  FlashClips::Register(MakeClip(kWinClip, "win_once", "win_after_once_loop", true));
  FlashClips::Register(MakeClip(kLoseClip, "lost_once", "lost_loop", false));
}

void UIGameOverPanel::Awake() {
  if (winAnimationScreen) winAnimationScreen->SetActive(false);
  if (looseAnimationScreen) looseAnimationScreen->SetActive(false);
}

void UIGameOverPanel::Init(bool won) {
  if (winAnimationScreen) winAnimationScreen->SetActive(won);
  if (looseAnimationScreen) looseAnimationScreen->SetActive(!won);
  FlashClipPlayer* player = won ? winAnimation.get() : loseAnimation.get();
  if (!player) return;
  const char* once = won ? "win_once" : "lost_once";
  const char* loop = won ? "win_after_once_loop" : "lost_loop";
  player->SetClip(won ? kWinClip : kLoseClip);
  player->SetSequence(once);
  player->SetLoopMode(FlashClipPlayer::LoopMode::Once);
  std::uint64_t& token = won ? winStopped_ : loseStopped_;
  // Drops the handler of an earlier Init, so repeated calls leave one subscription per player.
  player->onStopped.Unsubscribe(token);
  engine::Ref<FlashClipPlayer> ref(player);
  token = player->onStopped.Subscribe([ref, loop] {
    // Ignores a stop raised while the loop sequence is already set, so the change happens once.
    if (!ref || ref->sequence() == loop) return;
    ref->SetSequence(loop);
    ref->SetLoopMode(FlashClipPlayer::LoopMode::Loop);
    ref->Play(true);
  });
  player->Play(true);
}

}  // namespace varnel
