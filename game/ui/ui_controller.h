#pragma once
// The navigation controller of a scene: it lists the scene's screens and windows, opens and
// closes them by their id, hands the back key to its subclass once a frame and offers the two
// guard checks with their standard dialogs. The menu and the game-scene HUD derive from it.
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/enums.h"
#include "game/ui/ui_screen.h"
#include "game/ui/ui_window.h"

namespace varnel {

class UIController : public engine::Component {
 public:
  using Callback = std::function<void()>;

  std::vector<engine::Ref<UIScreen>> screens;
  std::vector<engine::Ref<UIWindow>> windows;

  virtual void HandleBack() {}
  // Takes the list sizes, initialises the texts and closes every screen and window at once.
  virtual void InitApp();

  void ShowScreen(UIScreens screenName, Callback onBegin = nullptr, Callback onComplete = nullptr,
                  bool forceClose = false);
  void HideScreen(UIScreens state, bool forceClose = false, Callback onBegin = nullptr,
                  Callback onComplete = nullptr);
  void ShowWindow(UIWindows windowName, Callback onBegin = nullptr, Callback onComplete = nullptr,
                  bool forceClose = false);
  void HideWindow(UIWindows windowName, Callback onBegin = nullptr, Callback onComplete = nullptr);
  UIScreen* GetScreen(UIScreens screenName) const;
  UIWindow* GetWindow(UIWindows windowName) const;
  void HideAllScreens();
  void HideAllWindows(bool forceClose);
  bool IsAnyWindowOpen() const;
  // A screen of this controller filling root: it comes in from `slide` reference pixels below
  // and leaves as far above, behind a canvas group that holds input while it moves.
  engine::GameObject* AddScreen(engine::GameObject* root, const char* name, UIScreens id,
                                float slide, bool showBannerAd);

  // Whether the device is online; when it is not and showDialog is set, a one-button dialog
  // says so first, and whatever closes it runs noInternetCallback.
  bool CheckIfConnectedToInternet(bool showDialog, Callback noInternetCallback = nullptr);
  // Whether the backend session is logged in; when it is not and showDialog is set, a
  // one-button dialog says so, and whatever closes it reloads the intro scene (when online)
  // and then runs loginCallback.
  bool CheckIfLoggedInToCurrentSession(bool showDialog, Callback loginCallback = nullptr);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override { InitApp(); }
  // After the frame's updates, so the dialog layer has had its turn at the same press.
  void LateUpdate() override;

 protected:
  virtual void OnUIStateChanged(UIScreens /*state*/) {}

  std::size_t _screensCount = 0;
  std::size_t _windowsCount = 0;

 private:
  engine::Event<UIScreens>::Token stateToken_ = 0;
};

}  // namespace varnel
