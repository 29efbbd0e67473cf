#pragma once
// A pop-up panel over a screen, shown and closed with a slide and a fade under the same
// UI-tween lock as the screens.
#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/core/enums.h"
#include "game/ui/ui_screen.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace varnel {

class UIWindow : public engine::Component {
 public:
  using WindowTweenCallback = std::function<void()>;

  static constexpr float WINDOWANIMATIONTIME = 0.5f;
  static constexpr float kFadeOutTime = 0.4f;

  UIWindows windowName = UIWindows::GuestLoginWindow;
  engine::Vector2 panelEntryPos;
  engine::Vector2 panelExitPos;
  bool showBannerAd = true;

  void ShowWindow(WindowTweenCallback onBegin = nullptr, WindowTweenCallback onComplete = nullptr);
  void CloseWindow(bool forceClose, WindowTweenCallback onBegin, WindowTweenCallback onComplete);
  void CloseWindow(bool forceClose) { CloseWindow(forceClose, nullptr, nullptr); }
  // Shows the banner when the window wants one, else hides it.
  void InitWindow();

  UIWindows WindowName() const { return windowName; }
  bool hasBannerAd() const { return showBannerAd; }
  static bool tweening() { return UIScreen::tweening(); }
  static void SetTweening(bool value) { UIScreen::SetTweening(value); }
  bool IsActive() const;

  void OnDestroy() override { lock_.Drop(); }

 private:
  engine::RectTransform* myTrans() { return look_.Rect(gameObject()); }
  engine::CanvasGroup* canvasGroup() { return look_.Group(gameObject()); }
  // The banner follows the active screen's wish, hidden when there is no active screen.
  static void BannerOfActiveScreen();

  PanelLook look_;
  bool shown_ = false;  // opened since it was last closed (for the "window" trace)
  UILockHolder lock_;
};

}  // namespace varnel
