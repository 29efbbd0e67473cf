#pragma once
// The one component through which the app shows advertisements. It drives two networks side
// by side (the first: banner, main and exit interstitials, rewarded and app-open ads; the
// second: the placements "banner", "video" and "rewardedVideo") once the consent flow allows
// ad requests. It never decides when an interstitial is due: callers ask the readiness
// properties and goodTimeToShowInterstitial(), ask for an ad, and go on when the close event or
// the reward callback arrives. Every ShowInterstitial is followed by exactly one
// onInterstitialClosed, shown or not.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "platform/ads/ad_networks.h"

namespace varnel {

class GoogleMobileAdsConsentController;

class AdsManager : public engine::Component {
 public:
  using RewardAdLoaded = std::function<void(bool succes)>;
  using RewardAdCallback = std::function<void(bool completed, int amount)>;

  static constexpr double GOOD_TIME_FOR_INTERSTITIAL = 60.0;
  static constexpr const char* TAVOBANNER = "banner";
  static constexpr const char* TAVOVIDEO = "video";
  static constexpr const char* TAVOREWARDVIDEO = "rewardedVideo";

  static engine::Ref<AdsManager> instance;
  // Told whether a rewarded ad can be shown; the menu subscribes and unsubscribes itself.
  static engine::Event<bool> onRewardAdLoadedEvent;
  // The one pending reward callback: the last one given to ShowRewardVideo.
  static RewardAdCallback _rewardAdCallback;
  static engine::Event<> onInterstitialClosed;
  static engine::Event<> onAppOpenClosed;

  // Makes the ad manager of the process on a kept object, with its consent controller; the
  // existing one when there is one already.
  static AdsManager* Create();

  // First call: starts the consent flow; later calls: re-read the switches and set up once.
  void StartAdManager();

  void ShowBanner();
  void HideBanner();
  bool showingBannerAd() const { return _showingBannerAd; }

  bool interstitialAdReady() const;
  bool goodTimeToShowInterstitial() const;
  void ShowInterstitial(bool forceLoadTavoAd);
  bool androidExitInterstitialAdReady() const;
  void ShowAndroidExitInterstitial();

  bool rewardVideoReady() const;
  void ShowRewardVideo(RewardAdCallback callback);

  bool appOpenAdReady() const { return adsOn() && mAppLaunchAdReady; }
  void showAppOpenAd(std::shared_ptr<platform::FullScreenAd> ad = nullptr);

  bool IsPrivacyButtonDisplyRequired() const;
  void OnPrivacyOptionButtonClicked();

  // The native advertisement of the dialogs: nothing is shown for it.
  void ShowNativeAd() {}
  void HideNativeAd() {}

  // State, named as the design names it.
  std::shared_ptr<platform::FullScreenAd> _interstitial;
  std::shared_ptr<platform::FullScreenAd> _exitInterstitialAndroid;
  std::unique_ptr<platform::BannerView> _bannerView;
  std::shared_ptr<platform::FullScreenAd> _rewardBasedVideo;
  std::shared_ptr<platform::FullScreenAd> mAppOpenAd;
  std::shared_ptr<platform::FullScreenAd> _appOpenAd;
  bool mTavoInterReady = false;
  bool mTavoRewardReady = false;
  bool _didInitializeAdsManager = false;
  double _tavoBannerWait = 0.5;
  double mLastInterShownTime = 0;  // unscaled seconds when an interstitial was last asked for
  bool _admobBannerLoaded = false;
  bool _showingBannerAd = false;
  bool _adsEnabled = true;
  bool _useTestAds = false;
  std::string _androidBannerID, _androidInterstitialID, _androidExitInterstitialID,
      _androidRewardID;
  std::string _androidAppOpenAdID = "varnel-app-open";
  engine::Ref<GoogleMobileAdsConsentController> _consentController;
  bool mAppLaunchAdReady = false;
  bool _didConsentGDPRMessage = false;

  void Awake() override;
  void OnDestroy() override;

  // Forgets the process's ad manager and its events (tests).
  static void ResetForTests();

 private:
  // The switches of a call: the skin's ad flag and the mode in use (off or simulated).
  void ReadSwitches();
  // Ads are on and the networks are there: the readiness properties are false otherwise, so
  // nothing offers an ad that cannot play.
  bool adsOn() const;
  // Ads are on and the consent allows requests.
  bool CanRequest() const;
  void InitialiseAdsManager();
  void Init();
  void RequestBanner();
  engine::Routine RequestTavoBannerAd();
  void ShowTavoBannerAd();
  void RequestInterstitial();
  void RequestAppOpen();
  void RequestAndroidExitInterstitial();
  void RequestRewardBasedVideo();
  void LoadTavoPlacement(const char* placement);
  void CheckForRewardAd();
  bool CanShow(const std::shared_ptr<platform::FullScreenAd>& ad) const;
  void ShowMainInterstitial();
  // Shows a second-network placement; its listener answers once.
  void ShowTavoPlacement(const char* placement);
  void ShowTavoInterstitial();
  void ShowFirstReward();
  void ShowTavoReward();
  void OnInterstitialAdClosed();
  // Every path that shows no interstitial, or whose interstitial did not play to a close,
  // ends here: the wait overlay, then the one close event 2 s later.
  void CloseInterstitialLater();
  void OnAppOpenClosedOrFailed();
  void OnTavoShowComplete(const std::string& placement, platform::ShowCompletionState state);
  void OnTavoShowFailure(const std::string& placement);
};

}  // namespace varnel
