#pragma once
// How the navigation reaches the parts of the app that sit above it: the ad manager's banner,
// the card table's share-code panel and the backend layer's login flag. Each is empty until
// its owner installs it; an empty link counts as "that part does not exist".
#include <functional>

namespace varnel {

struct UILinks {
  std::function<void()> showBanner;
  std::function<void()> hideBanner;
  std::function<bool()> showingBannerAd;
  std::function<bool()> shareRoomCodePanelShowing;
  std::function<bool()> loggedInToCurrentSession;
  // Opens the private table's invite-friends window (the game scene's HUD installs it).
  std::function<void()> showInviteFriendsPanel;

  static UILinks& Get();
  static void Reset() { Get() = UILinks{}; }

  static void ShowBanner() {
    if (Get().showBanner) Get().showBanner();
  }
  static void HideBanner() {
    if (Get().hideBanner) Get().hideBanner();
  }
  static bool adManagerExists() { return static_cast<bool>(Get().showBanner); }
};

}  // namespace varnel
