#pragma once
// A full-page view. It slides and fades in from panelEntryPos and out to panelExitPos; while
// one of these navigation tweens runs it holds the app's one UI-tween lock (Game::tweeningUI),
// and a show or an animated close that arrives while the lock is set is dropped.
#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/core/enums.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

namespace varnel {

// The lock as a navigation tween holds it: taken when the tween starts, given back when it
// ends or when its owner dies with the tween still running.
class UILockHolder {
 public:
  void Take();
  void Give();
  // Releases the lock if this holder took it and has not given it back.
  void Drop();

 private:
  bool held_ = false;
};

// The rect and the fade group of a panel's object, looked up once.
class PanelLook {
 public:
  engine::RectTransform* Rect(engine::GameObject* owner);
  engine::CanvasGroup* Group(engine::GameObject* owner);

 private:
  engine::Ref<engine::RectTransform> rect_;
  engine::Ref<engine::CanvasGroup> group_;
  bool lookedUp_ = false;
};

class UIScreen : public engine::Component {
 public:
  using ScreenTweenCallback = std::function<void()>;

  static constexpr float SCREENANIMATIONTIME = 0.4f;
  static constexpr float kExitTime = 0.2f;

  UIScreens screenName = UIScreens::SplashScreen;
  engine::Vector2 panelEntryPos;
  engine::Vector2 panelExitPos;
  bool hasEntryAnimation = true;
  bool hasExitAnimation = true;
  bool showBannerAd = true;

  void ShowScreen(ScreenTweenCallback onBegin = nullptr, ScreenTweenCallback onComplete = nullptr);
  void CloseScreen(bool forceClose, ScreenTweenCallback onBegin = nullptr,
                   ScreenTweenCallback onComplete = nullptr);
  // The banner rule of the screen.
  void InitScreen();
  void ResetScreen();

  UIScreens ScreenName() const { return screenName; }
  bool hasBannerAd() const { return showBannerAd; }
  static bool tweening();
  static void SetTweening(bool value);
  // The object exists and is itself switched on.
  bool IsActive() const;

  void OnDestroy() override { lock_.Drop(); }

 private:
  engine::RectTransform* myRect() { return look_.Rect(gameObject()); }
  engine::CanvasGroup* canvasGroup() { return look_.Group(gameObject()); }

  PanelLook look_;
  UILockHolder lock_;
};

}  // namespace varnel
