/*
 * Slides and fades a pop-up window in and out, and switches the banner between what the window
 * wants and what the active screen wants. Both directions are refused while the tween lock shared
 * with the screens is held, except for a forced close; the slide takes the lock when it starts and
 * gives it back when it completes. A close that is forced, or that finds the window inactive or
 * without a rectangle, skips the animation. The tween callbacks hold a Ref and do nothing once the
 * window is gone.
 */
#include "game/ui/ui_window.h"

#include <string>

#include "engine/core/trace.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/ui/ui_links.h"
#include "game/ui/ui_sound.h"

namespace varnel {

bool UIWindow::IsActive() const {
  return gameObject() && gameObject()->activeSelf();
}

void UIWindow::InitWindow() {
  if (showBannerAd)
    UILinks::ShowBanner();
  else
    UILinks::HideBanner();
}

void UIWindow::BannerOfActiveScreen() {
  UIScreen* screen = Game::activeScreen.get();
  if (screen && screen->showBannerAd)
    UILinks::ShowBanner();
  else
    UILinks::HideBanner();
}

void UIWindow::ShowWindow(WindowTweenCallback onBegin, WindowTweenCallback onComplete) {
  if (tweening()) return;
  if (auto* group = canvasGroup()) {
    PlayOneShot(AudioClips::Slide);
    group->SetAlpha(0);
    engine::tween::Alpha(group, 1, WINDOWANIMATIONTIME).From(0.0f).SetEase(engine::Ease::OutCirc);
  }
  engine::Ref<UIWindow> self(this);
  auto begin = [self, onBegin] {
    if (!self) return;
    self->gameObject()->SetActive(true);
    self->InitWindow();
    if (onBegin) onBegin();
    self->lock_.Take();
  };
  auto complete = [self, onComplete] {
    if (!self) return;
    self->lock_.Give();
    self->shown_ = true;
    engine::Trace::Emit("window", std::string(EnumName(self->windowName)) + " open");
    if (onComplete) onComplete();
  };
  if (engine::RectTransform* rect = myTrans()) {
    engine::tween::MoveAnchored(rect, {0, 0}, WINDOWANIMATIONTIME)
        .From(panelEntryPos)
        .SetEase(engine::Ease::OutCirc)
        .OnStart(begin)
        .OnComplete(complete);
  } else {
    // With no rectangle to slide, both steps run inside this call, so onComplete is called before
    // activeWindow is set below.
    begin();
    complete();
  }
  Game::activeWindow = this;
  InitWindow();
}

void UIWindow::CloseWindow(bool forceClose, WindowTweenCallback onBegin,
                           WindowTweenCallback onComplete) {
  if (tweening() && !forceClose) return;
  engine::RectTransform* rect = myTrans();
  if (!forceClose && IsActive() && rect) {
    if (auto* group = canvasGroup()) {
      group->SetAlpha(1);
      engine::tween::Alpha(group, 0, kFadeOutTime).From(1.0f).SetEase(engine::Ease::InCirc);
    }
    engine::Ref<UIWindow> self(this);
    // A caller that passes onComplete gets no collection from this method, on either path.
    const bool collect = !onComplete;
    engine::tween::MoveAnchored(rect, panelExitPos, WINDOWANIMATIONTIME)
        .From(engine::Vector2{0, 0})
        .SetEase(engine::Ease::InCirc)
        .OnStart([self, onBegin] {
          if (!self) return;
          BannerOfActiveScreen();
          if (onBegin) onBegin();
          self->lock_.Take();
        })
        .OnComplete([self, onComplete] {
          if (!self) return;
          self->lock_.Give();
          self->gameObject()->SetActive(false);
          self->shown_ = false;
          engine::Trace::Emit("window", std::string(EnumName(self->windowName)) + " closed");
          if (onComplete) onComplete();
        });
    if (collect) Game::GCCollect();
    return;
  }
  BannerOfActiveScreen();
  // A forced close can arrive in mid-tween, so the shared flag is cleared here. onBegin is not
  // called on this path.
  SetTweening(false);
  gameObject()->SetActive(false);
  // shown_ is set when the entry completes, so a window that never got that far logs no close
  // here.
  if (shown_) engine::Trace::Emit("window", std::string(EnumName(windowName)) + " closed");
  shown_ = false;
  if (onComplete)
    onComplete();
  else
    Game::GCCollect();
}

}  // namespace varnel
