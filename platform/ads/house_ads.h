#pragma once
// What the simulated networks show: house advertisements of our own, drawn by the game's UI.
// The game installs a presenter at boot; without one (platform tests, tools) a view is
// unattended and simply runs its full length.
#include <functional>
#include <optional>
#include <string>

#include "platform/ads/ad_networks.h"

namespace platform {

enum class HouseAdKind { Interstitial, AppOpen, Rewarded };

struct HouseAdRequest {
  std::string network;  // which network shows it ("first" or "second")
  HouseAdKind kind = HouseAdKind::Interstitial;
  // Seconds before the close button appears (interstitial and app-open ads).
  double closeAfterSeconds = 5;
  // Length of a rewarded view's countdown; the reward is earned only when it reaches zero.
  double rewardSeconds = 10;
};

struct ConsentFormRequest {
  bool privacyOptions = false;        // the options form (a choice was made before)
  std::optional<bool> currentChoice;  // the stored choice, if any
};

class HouseAdPresenter {
 public:
  virtual ~HouseAdPresenter() = default;
  // Shows a full-screen creative; `closed(watchedToEnd)` once the viewer closes it. For a
  // rewarded view `earned` is called the moment its countdown reaches zero.
  virtual void ShowFullScreen(const HouseAdRequest& request, std::function<void()> earned,
                              std::function<void(bool watchedToEnd)> closed) = 0;
  virtual void ShowBanner(const std::string& network, AdSize size) = 0;
  virtual void HideBanner(const std::string& network) = 0;
  // Asks the player; `answered(choice)` with true (consent), false (no consent) or nothing
  // (dismissed without a choice).
  virtual void ShowConsentForm(const ConsentFormRequest& request,
                               std::function<void(std::optional<bool> choice)> answered) = 0;
};

class HouseAds {
 public:
  // The presenter stays owned by the caller; null removes it.
  static void SetPresenter(HouseAdPresenter* presenter);
  static HouseAdPresenter* Presenter();
};

}  // namespace platform
