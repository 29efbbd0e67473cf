#pragma once
// The advertising services the ad manager drives: the first network (banner, interstitials,
// rewarded and app-open ads, each a loaded object with its own events), the second network
// (named placements loaded and shown through listeners) and the first network's consent
// service. Every callback arrives on the main thread. An error is a message; an empty message
// means there was none.
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct AdSize {
  int width = 320;
  int height = 50;
  bool adaptive = false;
  bool operator==(const AdSize&) const = default;
  static AdSize Banner() { return {320, 50, false}; }
  static AdSize FullBanner() { return {468, 60, false}; }
};

enum class AdPosition { Bottom };
enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait, PortraitUpsideDown };

// ---- The first network ----

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual AdSize size() const = 0;

  std::function<void()> onBannerAdLoaded;
  std::function<void(const std::string& error)> onBannerAdLoadFailed;
};

// A loaded interstitial, rewarded or app-open ad. It shows once.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  // onUserEarnedReward is called for a rewarded ad watched to the end, before it closes.
  virtual void Show(std::function<void()> onUserEarnedReward = nullptr) = 0;
  // Detaches every handler and releases the ad; no event follows.
  virtual void Destroy() = 0;

  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(const std::string& error)> onAdFullScreenContentFailed;
};

// Answers a load: the ad, or none with the error.
using FullScreenAdLoaded =
    std::function<void(std::shared_ptr<FullScreenAd> ad, const std::string& error)>;

class MobileAdsNetwork {
 public:
  virtual ~MobileAdsNetwork() = default;
  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual void LoadInterstitial(const std::string& unitId, FullScreenAdLoaded callback) = 0;
  virtual void LoadRewarded(const std::string& unitId, FullScreenAdLoaded callback) = 0;
  virtual void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                           FullScreenAdLoaded callback) = 0;
  // The anchored adaptive banner for a width in device-independent pixels.
  virtual AdSize AnchoredAdaptiveBanner(ScreenOrientation orientation, int widthDp) const = 0;

  // The network's published test units, used in place of the configured ones in test mode.
  static constexpr const char* kTestBannerUnit = "test-banner";
  static constexpr const char* kTestInterstitialUnit = "test-interstitial";
  static constexpr const char* kTestRewardedUnit = "test-rewarded";
  static constexpr const char* kTestAppOpenUnit = "test-app-open";
};

// ---- The second network ----

enum class ShowCompletionState { Completed, Skipped, Unknown };
enum class BannerPosition { BottomCenter };

struct PlacementInitListener {
  std::function<void()> onInitComplete;
  std::function<void(const std::string& error)> onInitFailed;
};

struct PlacementLoadListener {
  std::function<void(const std::string& placement)> onLoaded;
  std::function<void(const std::string& placement, const std::string& error)> onFailedToLoad;
};

struct PlacementShowListener {
  std::function<void(const std::string& placement)> onShowStart;
  std::function<void(const std::string& placement)> onShowClick;
  std::function<void(const std::string& placement, ShowCompletionState state)> onShowComplete;
  std::function<void(const std::string& placement, const std::string& error)> onShowFailure;
};

class PlacementAdsNetwork {
 public:
  virtual ~PlacementAdsNetwork() = default;
  virtual void Initialize(const std::string& gameId, bool testMode,
                          PlacementInitListener listener) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void Load(const std::string& placement, PlacementLoadListener listener) = 0;
  virtual void Show(const std::string& placement, PlacementShowListener listener) = 0;

  virtual void BannerSetPosition(BannerPosition position) = 0;
  virtual void BannerLoad(const std::string& placement, std::function<void()> onLoad,
                          std::function<void(const std::string& error)> onError) = 0;
  virtual bool BannerIsLoaded() const = 0;
  virtual void BannerShow(const std::string& placement) = 0;
  virtual void BannerHide() = 0;
};

// ---- The consent service ----

enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

using ConsentCallback = std::function<void(const std::string& error)>;

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  virtual void Update(bool tagForUnderAgeOfConsent, ConsentCallback callback) = 0;
  virtual bool CanRequestAds() const = 0;
  virtual PrivacyOptionsRequirementStatus PrivacyOptionsRequirement() const = 0;
  virtual void LoadAndShowConsentFormIfRequired(ConsentCallback callback) = 0;
  virtual void ShowPrivacyOptionsForm(ConsentCallback callback) = 0;
};

}  // namespace platform
