/*
 * Finds screens and windows by id in the controller's two lists and drives their show and close
 * calls. Changing screens is sequential, since the new one is shown from the completion callback
 * of the old one's close, while a window change starts both moves together. What is open now is
 * read from the shared Game::activeScreen and Game::activeWindow. InitApp has to run before the
 * two hide-all methods, because their loops are bounded by the counts it stores.
 */
#include "game/ui/ui_controller.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "game/ui/panel_parts.h"
#include "game/core/game.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_links.h"
#include "platform/localization_table.h"

namespace varnel {

void UIController::OnEnable() {
  // The handler captures this, so the token is kept for OnDisable to remove it; a disabled
  // controller hears no state changes.
  stateToken_ = Game::onUIStateChangedEvent.Subscribe([this](UIScreens s) { OnUIStateChanged(s); });
}

void UIController::OnDisable() {
  Game::onUIStateChangedEvent.Unsubscribe(stateToken_);
  stateToken_ = 0;
}

void UIController::LateUpdate() {
  if (engine::Input::ConsumeBack()) HandleBack();
}

void UIController::InitApp() {
  // Stored before the hide calls below, which would visit nothing while the counts are still 0.
  _screensCount = screens.size();
  _windowsCount = windows.size();
  platform::LocalizationTable::Shared().Initialise(engine::Paths::AssetsDir());
  HideAllScreens();
  HideAllWindows(true);
}

UIScreen* UIController::GetScreen(UIScreens screenName) const {
  for (const auto& s : screens)
    if (s && s->screenName == screenName) return s.get();
  return nullptr;
}

UIWindow* UIController::GetWindow(UIWindows windowName) const {
  for (const auto& w : windows)
    if (w && w->windowName == windowName) return w.get();
  return nullptr;
}

void UIController::ShowScreen(UIScreens screenName, Callback onBegin, Callback onComplete,
                              bool forceClose) {
  engine::Ref<UIScreen> target(GetScreen(screenName));
  if (UIScreen* active = Game::activeScreen.get()) {
    // The target is looked up first but tested again when the close completes. If the close is
    // dropped, its completion never runs and the target is not shown either. An id with no screen
    // still closes the active one.
    active->CloseScreen(forceClose, nullptr, [target, onBegin, onComplete] {
      if (target) target->ShowScreen(onBegin, onComplete);
    });
    return;
  }
  if (target) target->ShowScreen(onBegin, onComplete);
}

void UIController::HideScreen(UIScreens state, bool forceClose, Callback onBegin,
                              Callback onComplete) {
  if (UIScreen* screen = GetScreen(state)) {
    screen->CloseScreen(forceClose, std::move(onBegin), std::move(onComplete));
  } else if (onComplete) {
    // With no such screen there is nothing to begin, so only onComplete runs; HideWindow runs both
    // callbacks in that case.
    onComplete();
  }
}

void UIController::ShowWindow(UIWindows windowName, Callback onBegin, Callback onComplete,
                              bool /*forceClose*/) {
  // The old window's close and the new window's show start in the same frame.
  if (UIWindow* active = Game::activeWindow.get()) active->CloseWindow(false);
  // An unlisted id still closes the old window, and neither callback runs.
  if (UIWindow* window = GetWindow(windowName))
    window->ShowWindow(std::move(onBegin), std::move(onComplete));
}

void UIController::HideWindow(UIWindows windowName, Callback onBegin, Callback onComplete) {
  if (UIWindow* window = GetWindow(windowName)) {
    window->CloseWindow(false, std::move(onBegin), std::move(onComplete));
    return;
  }
  if (onBegin) onBegin();
  if (onComplete) onComplete();
}

void UIController::HideAllScreens() {
  // The smaller of the two sizes keeps the index inside a list that has shrunk since InitApp. With
  // a count of 2 and a list grown to 3, the third entry is not visited.
  const std::size_t n = std::min(_screensCount, screens.size());
  for (std::size_t i = 0; i < n; ++i)
    if (UIScreen* s = screens[i].get(); s && s->IsActive()) s->CloseScreen(true);
}

void UIController::HideAllWindows(bool forceClose) {
  const std::size_t n = std::min(_windowsCount, windows.size());
  for (std::size_t i = 0; i < n; ++i)
    if (UIWindow* w = windows[i].get(); w && w->IsActive()) w->CloseWindow(forceClose);
}

engine::GameObject* UIController::AddScreen(engine::GameObject* root, const char* name,
                                            UIScreens id, float slide, bool showBannerAd) {
  engine::GameObject* o = panel::Stretched(name, root);
  o->AddComponent<engine::CanvasGroup>();
  auto* screen = o->AddComponent<UIScreen>();
  screen->screenName = id;
  screen->panelEntryPos = {0, -slide};
  screen->panelExitPos = {0, slide};
  screen->showBannerAd = showBannerAd;
  // A screen added before InitApp is counted there and closed with the others.
  screens.emplace_back(screen);
  return o;
}

bool UIController::IsAnyWindowOpen() const {
  for (const auto& w : windows)
    if (w && w->IsActive()) return true;
  return false;
}

bool UIController::CheckIfConnectedToInternet(bool showDialog, Callback noInternetCallback) {
  const bool connected = Game::isConnectedToInternet();
  if (!connected && showDialog) {
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION),
                    Game::GetLocTxt(LKeys::OK), [noInternetCallback](bool, bool) {
                      if (noInternetCallback) noInternetCallback();
                    });
  }
  return connected;
}

bool UIController::CheckIfLoggedInToCurrentSession(bool showDialog, Callback loginCallback) {
  const UILinks& links = UILinks::Get();
  // A hook that is not set counts as not logged in.
  const bool loggedIn = links.loggedInToCurrentSession && links.loggedInToCurrentSession();
  if (!loggedIn && showDialog) {
    const LKeys message =
        Game::isConnectedToInternet() ? LKeys::NOTLOGGEDINMESSAGERETRY : LKeys::NOTLOGGEDINMESSAGE;
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(message),
                    Game::GetLocTxt(LKeys::OK), [loginCallback](bool, bool) {
                      // Connectivity is asked again when the dialog closes, so it may differ from
                      // the answer that chose the message. The lambda holds only its own copy of
                      // loginCallback and not the controller, which the scene load can replace.
                      if (Game::isConnectedToInternet())
                        engine::SceneManager::LoadScene(Game::INTROSCENENAME);
                      if (loginCallback) loginCallback();
                    });
  }
  return loggedIn;
}

}  // namespace varnel
