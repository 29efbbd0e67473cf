/*
 * Shows and closes full-page screens, either at once or with a slide and fade. An animated change
 * takes the shared tween lock when its move starts and gives it back when the move completes, and
 * only then runs the caller's onComplete. Showing a screen also makes it the active one, updates
 * the UI state and settles the banner through UILinks.
 */
#include "game/ui/ui_screen.h"

#include "engine/tween/tween_targets.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/ui/ui_links.h"
#include "game/ui/ui_sound.h"

namespace varnel {

void UILockHolder::Take() {
  Game::tweeningUI = true;
  held_ = true;
}

void UILockHolder::Give() {
  Game::tweeningUI = false;
  held_ = false;
}

// Checking held_ keeps a dying screen from clearing a lock that another holder took.
void UILockHolder::Drop() {
  if (held_) Give();
}

bool UIScreen::tweening() {
  return Game::tweeningUI;
}
void UIScreen::SetTweening(bool value) {
  Game::tweeningUI = value;
}

bool UIScreen::IsActive() const {
  return gameObject() && gameObject()->activeSelf();
}

// A null owner leaves lookedUp_ false, so a later call tries again. After a real lookup the result
// is kept, even if the object has no fade group.
engine::RectTransform* PanelLook::Rect(engine::GameObject* owner) {
  if (!lookedUp_ && owner) {
    lookedUp_ = true;
    rect_ = engine::RectOf(owner);
    group_ = owner->GetComponent<engine::CanvasGroup>();
  }
  return rect_.get();
}

engine::CanvasGroup* PanelLook::Group(engine::GameObject* owner) {
  // Called for its lookup, which fills group_ too.
  Rect(owner);
  return group_.get();
}

void UIScreen::ShowScreen(ScreenTweenCallback onBegin, ScreenTweenCallback onComplete) {
  if (tweening()) return;
  engine::RectTransform* rect = myRect();
  // The collection is requested only when the caller passed no onComplete.
  const bool collect = !onComplete;
  if (!hasEntryAnimation) {
    SetTweening(false);
    if (rect) rect->SetAnchoredPosition({0, 0});
    gameObject()->SetActive(true);
    if (auto* group = canvasGroup()) group->SetAlpha(1);
    Game::SetUIState(screenName);
    if (onComplete) onComplete();
  } else {
    if (rect) rect->SetAnchoredPosition(panelEntryPos);
    if (auto* group = canvasGroup()) {
      group->SetAlpha(0);
      engine::tween::Alpha(group, 1, SCREENANIMATIONTIME).From(0.0f).SetEase(engine::Ease::OutCirc);
    }
    PlayOneShot(AudioClips::Slide);
    gameObject()->SetActive(true);
    // The tween can outlive the screen. The reference then tests false and the callbacks do
    // nothing; OnDestroy has already dropped the lock.
    engine::Ref<UIScreen> self(this);
    auto begin = [self, onBegin] {
      if (!self) return;
      self->InitScreen();
      self->lock_.Take();
      if (onBegin) onBegin();
    };
    auto complete = [self, onComplete] {
      if (!self) return;
      self->lock_.Give();
      // The UI state changes only once the slide has ended, while a screen without animation sets
      // it at once.
      Game::SetUIState(self->screenName);
      if (onComplete) onComplete();
    };
    if (rect) {
      engine::tween::MoveAnchored(rect, {0, 0}, SCREENANIMATIONTIME)
          .From(panelEntryPos)
          .SetEase(engine::Ease::OutCirc)
          .OnStart(begin)
          .OnComplete(complete);
    } else {
      // With no rect there is nothing to move, so both steps run back to back and the lock is free
      // again on return.
      begin();
      complete();
    }
  }
  Game::activeScreen = this;
  InitScreen();
  if (collect) Game::GCCollect();
}

void UIScreen::CloseScreen(bool forceClose, ScreenTweenCallback onBegin,
                           ScreenTweenCallback onComplete) {
  // A forced close always runs: it is how a stuck lock is cleared.
  if (tweening() && !forceClose) return;
  engine::RectTransform* rect = myRect();
  // Forced closes, inactive screens and those without a rect or exit animation take the immediate
  // path below, which does not call onBegin.
  if (hasExitAnimation && !forceClose && IsActive() && rect) {
    if (auto* group = canvasGroup()) {
      group->SetAlpha(1);
      engine::tween::Alpha(group, 0, kExitTime).From(1.0f).SetEase(engine::Ease::InCirc);
    }
    engine::Ref<UIScreen> self(this);
    const bool collect = !onComplete;
    engine::tween::MoveAnchored(rect, panelExitPos, kExitTime)
        .From(engine::Vector2{0, 0})
        .SetEase(engine::Ease::InCirc)
        .OnStart([self, onBegin] {
          if (!self) return;
          self->lock_.Take();
          if (onBegin) onBegin();
        })
        .OnComplete([self, onComplete] {
          if (!self) return;
          self->lock_.Give();
          self->gameObject()->SetActive(false);
          if (onComplete) onComplete();
        });
    if (collect) Game::GCCollect();
    return;
  }
  // Clears the shared flag whoever set it, which is what lets a forced close free a stuck lock.
  SetTweening(false);
  if (!hasExitAnimation) {
    if (auto* group = canvasGroup()) group->SetAlpha(0);
  }
  gameObject()->SetActive(false);
  if (onComplete)
    onComplete();
  else
    Game::GCCollect();
}

// Hides the banner on screens that do not want one. While the share-code panel is up, a visible
// banner is hidden and none is shown; otherwise the banner is shown. The links are tested before
// use, since calling an empty std::function throws.
void UIScreen::InitScreen() {
  if (!showBannerAd) {
    UILinks::HideBanner();
    return;
  }
  const UILinks& links = UILinks::Get();
  if (links.shareRoomCodePanelShowing && links.shareRoomCodePanelShowing()) {
    if (links.showingBannerAd && links.showingBannerAd()) UILinks::HideBanner();
    return;
  }
  UILinks::ShowBanner();
}

void UIScreen::ResetScreen() {
  if (auto* group = canvasGroup()) group->SetAlpha(0);
}

}  // namespace varnel
