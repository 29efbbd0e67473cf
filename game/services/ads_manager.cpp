/*
 * Runs banners, interstitials, rewarded ads and the app-open ad over two ad networks, reached as
 * AdServices::First and AdServices::Second. StartAdManager gathers consent, and
 * InitialiseAdsManager then configures both networks and requests the first ads. A show call picks
 * a network from Game's priority settings and from what is ready; the outcome reaches the game
 * through static events or the reward callback, often after a short delay. Network callbacks hold
 * an engine::Ref and test it first, because an answer can arrive after the manager is gone.
 */
#include "game/services/ads_manager.h"

#include <cmath>

#include "engine/core/routine.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/services/ads_settings.h"
#include "game/services/banner_size.h"
#include "game/services/google_mobile_ads_consent_controller.h"
#include "game/services/house_ad_layer.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_links.h"
#include "platform/ads/house_ads.h"
#include "platform/ads/simulated_ad_networks.h"

namespace varnel {

using platform::AdServices;
using platform::FullScreenAd;

engine::Ref<AdsManager> AdsManager::instance;
engine::Event<bool> AdsManager::onRewardAdLoadedEvent;
AdsManager::RewardAdCallback AdsManager::_rewardAdCallback;
engine::Event<> AdsManager::onInterstitialClosed;
engine::Event<> AdsManager::onAppOpenClosed;

namespace {

// Unscaled time, so pausing or slowing the game does not stretch the wait between interstitials.
double Now() {
  return engine::Time::unscaledTime();
}

// Null while there is no skin set; ReadSwitches then turns ads off and RewardCoins gives 0.
const GameData* CurrentGameData() {
  const GameSkins* skins = GameSkinData::gameSkin();
  return skins ? &skins->currentGameData() : nullptr;
}

int RewardCoins() {
  const GameData* data = CurrentGameData();
  return data ? data->rewardAdCoins() : 0;
}

void ShowPleaseWait() {
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
}

// The events start with an empty handler in them, so raising them never fails.
void SeedEvents() {
  // The empty() tests keep repeated calls from stacking placeholders. onRewardAdLoadedEvent gets
  // none, because CheckForRewardAd takes an empty event to mean that nobody is listening.
  if (AdsManager::onInterstitialClosed.empty()) AdsManager::onInterstitialClosed.Subscribe([] {});
  if (AdsManager::onAppOpenClosed.empty()) AdsManager::onAppOpenClosed.Subscribe([] {});
}

}  // namespace

AdsManager* AdsManager::Create() {
  if (instance) return instance.get();
  engine::GameObject* object = engine::GameObject::Create("AdsManager");
  // Added before the manager, whose Awake looks the controller up on this same object.
  object->AddComponent<GoogleMobileAdsConsentController>();
  auto* manager = object->AddComponent<AdsManager>();
  HouseAdLayer::Create();
  return manager;
}

void AdsManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
  SeedEvents();
  // The first interstitial of a run is due at once.
  mLastInterShownTime = Now() - GOOD_TIME_FOR_INTERSTITIAL;
  _consentController = gameObject()->GetComponent<GoogleMobileAdsConsentController>();
  UILinks& links = UILinks::Get();
  // The hooks look at instance on each call and capture nothing, so a call made while there is no
  // manager does nothing.
  links.showBanner = [] {
    if (instance) instance->ShowBanner();
  };
  links.hideBanner = [] {
    if (instance) instance->HideBanner();
  };
  links.showingBannerAd = [] { return instance && instance->showingBannerAd(); };
}

void AdsManager::OnDestroy() {
  // A destroyed duplicate must leave the reference and the hooks of the live manager in place.
  if (instance.get() != this) return;
  instance.reset();
  UILinks& links = UILinks::Get();
  links.showBanner = nullptr;
  links.hideBanner = nullptr;
  links.showingBannerAd = nullptr;
}

// Clears the static state that would carry over from one test to the next. The seeding comes last
// because Clear also removes the placeholder handlers.
void AdsManager::ResetForTests() {
  if (instance) engine::Destroy(instance->gameObject());
  instance.reset();
  if (HouseAdLayer::instance) engine::Destroy(HouseAdLayer::instance->gameObject());
  HouseAdLayer::instance.reset();
  HouseAdLayer::autopilot = false;
  platform::HouseAds::SetPresenter(nullptr);
  onRewardAdLoadedEvent.Clear();
  _rewardAdCallback = nullptr;
  onInterstitialClosed.Clear();
  onAppOpenClosed.Clear();
  SeedEvents();
}

// Ads need both the game data's switch and the Sim mode; without game data both flags end up
// false.
void AdsManager::ReadSwitches() {
  const GameData* data = CurrentGameData();
  _adsEnabled = data && data->_useAds && AdsSettings::mode() == platform::AdsMode::Sim;
  _useTestAds = data && data->_useTestAds;
}

// The base of the other checks: CanRequest adds consent, CanShow adds a loaded ad that can still
// play. The methods that use First() and Second() without a null test rely on this check having
// passed earlier.
bool AdsManager::adsOn() const {
  return _adsEnabled && AdServices::installed();
}

bool AdsManager::CanRequest() const {
  return adsOn() && _consentController && _consentController->CanRequestAds();
}

bool AdsManager::CanShow(const std::shared_ptr<FullScreenAd>& ad) const {
  return adsOn() && ad && ad->CanShowAd();
}

// ---- start-up ----

void AdsManager::StartAdManager() {
  ReadSwitches();
  // The first call with ads on only asks for consent and returns; initialisation follows from the
  // callback. A later call reaches the last line, which initialises if that has not happened and
  // requests are allowed by then.
  if (!_didConsentGDPRMessage) {
    // With ads off nothing is asked: no consent dialog, no request.
    if (!adsOn() || !_consentController) return;
    // Set before the question is asked, so a second call while it is still open does not ask
    // again.
    _didConsentGDPRMessage = true;
    engine::Ref<AdsManager> self(this);
    // The callback's text is ignored; CanRequestAds alone decides whether to go on.
    _consentController->GatherConsent([self](const std::string&) {
      if (self && self->_consentController && self->_consentController->CanRequestAds())
        self->InitialiseAdsManager();
    });
    return;
  }
  if (!_didInitializeAdsManager && CanRequest()) InitialiseAdsManager();
}

void AdsManager::InitialiseAdsManager() {
  // Read again because the consent answer may come long after StartAdManager read the switches.
  ReadSwitches();
  if (_didInitializeAdsManager || !adsOn()) return;
  // Set before the requests go out, so a further call cannot start a second round of them or a
  // second repeating check.
  _didInitializeAdsManager = true;
  Init();
  RequestBanner();
  StartCoroutine(RequestTavoBannerAd(), "RequestTavoBannerAd");
  RequestInterstitial();
  RequestAppOpen();
  RequestAndroidExitInterstitial();
  RequestRewardBasedVideo();
}

void AdsManager::Init() {
  if (const GameData* data = CurrentGameData()) {
    _androidBannerID = data->_androidBannerID;
    _androidInterstitialID = data->_androidInterstitialID;
    _androidExitInterstitialID = data->_androidExitInterstitialID;
    _androidRewardID = data->_androidRewardID;
  }
  // Runs after the ids are copied from the game data and overwrites them. Both kinds of
  // interstitial share one test unit.
  if (_useTestAds) {
    _androidBannerID = platform::MobileAdsNetwork::kTestBannerUnit;
    _androidInterstitialID = platform::MobileAdsNetwork::kTestInterstitialUnit;
    _androidExitInterstitialID = platform::MobileAdsNetwork::kTestInterstitialUnit;
    _androidRewardID = platform::MobileAdsNetwork::kTestRewardedUnit;
  }
  // The ad handlers change this component and open dialogs, so their events are asked for on the
  // main thread, and before the network starts.
  AdServices::First()->SetRaiseAdEventsOnMainThread(true);
  AdServices::First()->Initialize(nullptr);
  engine::Ref<AdsManager> self(this);
  const GameData* data = CurrentGameData();
  // The two video placements are loaded from the success callback, since they need an initialised
  // network. The banner does not use this callback; RequestTavoBannerAd polls for the same state.
  AdServices::Second()->Initialize(data ? data->_tavoAdAppIDAndroid : std::string(), _useTestAds,
                                   {[self] {
                                      if (!self) return;
                                      self->LoadTavoPlacement(TAVOVIDEO);
                                      self->LoadTavoPlacement(TAVOREWARDVIDEO);
                                    },
                                    nullptr});
  // The first check comes after 1 s and the following ones 5 s apart, so listeners hear about an
  // ad that became ready or was used up without the load handlers having to tell them.
  InvokeRepeating("CheckForRewardAd", 1.0, 5.0, [this] { CheckForRewardAd(); });
}

// Asks the second network for a placement and records the answer in its ready flag, which is all
// the show methods look at. Anything other than TAVOVIDEO is counted as the rewarded placement, so
// a third placement would need its own flag.
void AdsManager::LoadTavoPlacement(const char* placement) {
  if (!CanRequest()) return;
  engine::Ref<AdsManager> self(this);
  // The string_view makes this a comparison of text and not of pointers.
  const bool video = std::string_view(placement) == TAVOVIDEO;
  AdServices::Second()->Load(placement,
                             {[self, video](const std::string&) {
                                if (!self) return;
                                (video ? self->mTavoInterReady : self->mTavoRewardReady) = true;
                              },
                              [self, video](const std::string&, const std::string&) {
                                if (!self) return;
                                (video ? self->mTavoInterReady : self->mTavoRewardReady) = false;
                              }});
}

// ---- banners ----

void AdsManager::RequestBanner() {
  // An existing view is kept, so a repeated request does not create a second banner.
  if (!CanRequest() || _bannerView) return;
  const platform::AdSize size =
      BannerSizeFor(CurrentBannerScreen(), Game::useAdaptiveBanner, *AdServices::First());
  _bannerView =
      AdServices::First()->CreateBanner(_androidBannerID, size, platform::AdPosition::Bottom);
  engine::Ref<AdsManager> self(this);
  // Both handlers are attached before LoadAd, so a quick answer is not missed.
  _bannerView->onBannerAdLoaded = [self] {
    if (!self) return;
    self->_admobBannerLoaded = true;
    // Loading can finish well after the request. If the main menu is on screen by then, the banner
    // is hidden again.
    if (Game::uiScreen() == UIScreens::MainMenuScreen) self->HideBanner();
  };
  _bannerView->onBannerAdLoadFailed = [self](const std::string&) {
    if (self) self->_admobBannerLoaded = false;
  };
  _bannerView->LoadAd();
  // Shown at once, unless the title data switched banners off.
  if (Game::showBanner) {
    _bannerView->Show();
  } else {
    _bannerView->Hide();
  }
}

engine::Routine AdsManager::RequestTavoBannerAd() {
  while (!AdServices::Second() || !AdServices::Second()->IsInitialized())
    co_await engine::Seconds(_tavoBannerWait);
  // Tested after the wait, because ads or consent may have changed while the network was starting.
  if (!CanRequest()) co_return;
  AdServices::Second()->BannerSetPosition(platform::BannerPosition::BottomCenter);
  AdServices::Second()->BannerLoad(TAVOBANNER, nullptr, nullptr);
}

// Shows one network's banner and hides the other's, since both sit at the bottom of the screen.
// With admobBannerPriority 1 the first network wins if its banner has loaded and the second is the
// fallback; with another value the order is reversed. _showingBannerAd is set even when neither
// has loaded, so it records that a banner is wanted, not that one is visible.
void AdsManager::ShowBanner() {
  if (!adsOn() || !Game::showBanner) return;
  _showingBannerAd = true;
  platform::PlacementAdsNetwork* second = AdServices::Second();
  const bool firstLoaded = _bannerView && _admobBannerLoaded;
  if (Game::admobBannerPriority == 1) {
    if (firstLoaded) {
      _bannerView->Show();
      second->BannerHide();
    } else {
      if (_bannerView) _bannerView->Hide();
      ShowTavoBannerAd();
    }
    return;
  }
  if (second->BannerIsLoaded()) {
    ShowTavoBannerAd();
    if (_bannerView) _bannerView->Hide();
  } else if (firstLoaded) {
    _bannerView->Show();
    second->BannerHide();
  } else {
    second->BannerHide();
  }
}

void AdsManager::ShowTavoBannerAd() {
  platform::PlacementAdsNetwork* second = AdServices::Second();
  second->BannerSetPosition(platform::BannerPosition::BottomCenter);
  if (second->BannerIsLoaded()) second->BannerShow(TAVOBANNER);
}

// Hides both banners without asking which one is up. The first network's view is kept, so a later
// ShowBanner needs no new request.
void AdsManager::HideBanner() {
  if (!adsOn()) return;
  if (_bannerView) _bannerView->Hide();
  AdServices::Second()->BannerHide();
  _showingBannerAd = false;
}

// ---- interstitials ----

bool AdsManager::interstitialAdReady() const {
  return adsOn() && (CanShow(_interstitial) || mTavoInterReady);
}

bool AdsManager::goodTimeToShowInterstitial() const {
  if (!interstitialAdReady()) return false;
  // A tiny allowance so that exactly 60 s counts on any clock.
  return Now() - mLastInterShownTime + 1e-9 >= GOOD_TIME_FOR_INTERSTITIAL;
}

// The second network has no exit ad of its own; its ordinary video counts for both uses.
bool AdsManager::androidExitInterstitialAdReady() const {
  return adsOn() && (CanShow(_exitInterstitialAndroid) || mTavoInterReady);
}

void AdsManager::RequestInterstitial() {
  // The old ad is released even when no new one may be requested. The slot then stays empty, and
  // CanShow false, until a load delivers an ad.
  if (_interstitial) _interstitial->Destroy();
  _interstitial.reset();
  if (!CanRequest()) return;
  engine::Ref<AdsManager> self(this);
  AdServices::First()->LoadInterstitial(
      _androidInterstitialID, [self](std::shared_ptr<FullScreenAd> ad, const std::string&) {
        if (self && ad) self->_interstitial = std::move(ad);
      });
}

void AdsManager::RequestAndroidExitInterstitial() {
  if (!CanRequest()) return;
  engine::Ref<AdsManager> self(this);
  AdServices::First()->LoadInterstitial(
      _androidExitInterstitialID, [self](std::shared_ptr<FullScreenAd> ad, const std::string&) {
        if (self && ad) self->_exitInterstitialAndroid = std::move(ad);
      });
}

// Needs a loaded _interstitial; both callers test CanShow first.
void AdsManager::ShowMainInterstitial() {
  // The handlers are attached per show, so one show answers once.
  engine::Ref<AdsManager> self(this);
  // Shared by the two handlers. Whichever runs first sets it, and the exchange makes the other
  // return, so one show does not raise onInterstitialClosed twice.
  auto answered = std::make_shared<bool>(false);
  _interstitial->onAdFullScreenContentClosed = [self, answered] {
    if (!self || std::exchange(*answered, true)) return;
    self->OnInterstitialAdClosed();
  };
  _interstitial->onAdFullScreenContentFailed = [self, answered](const std::string&) {
    if (!self || std::exchange(*answered, true)) return;
    // A failed ad cannot play again: a new one is asked for once the close event is out.
    self->CloseInterstitialLater();
    // CloseInterstitialLater raises its event after 2 s, so 2.5 s leaves half a second between the
    // event and the new request.
    ExtensionUtils::InvokeDelayed(
        self.get(),
        [self] {
          if (self) self->RequestInterstitial();
        },
        2.5f);
  };
  _interstitial->Show();
}

// A game flow can wait for onInterstitialClosed after this call: a shown ad raises it when it
// closes or fails, and with ads off or nothing ready the last line raises it. Example with
// admobPriority 1, no force and only the second network ready: the first three tests fail and the
// fourth shows its video.
void AdsManager::ShowInterstitial(bool forceLoadTavoAd) {
  if (adsOn() && Game::showInterstial) {
    // Taken before an ad is chosen, so the waiting time restarts even if none turns out to be
    // ready.
    mLastInterShownTime = Now();
    const bool mainReady = CanShow(_interstitial);
    if (forceLoadTavoAd && mTavoInterReady) return ShowTavoInterstitial();
    if (Game::admobPriority == 1 && mainReady) return ShowMainInterstitial();
    if (Game::admobPriority == 0 && mTavoInterReady) return ShowTavoInterstitial();
    if (mainReady) return ShowMainInterstitial();
    if (mTavoInterReady) return ShowTavoInterstitial();
  }
  CloseInterstitialLater();
}

// Unlike ShowInterstitial, this raises no close event when ads are off or nothing is ready, so a
// caller must not wait for one. The dedicated exit ad is used only when admobPriority is 1;
// otherwise the ordinary interstitials stand in.
void AdsManager::ShowAndroidExitInterstitial() {
  if (!adsOn()) return;
  mLastInterShownTime = Now();
  if (Game::admobPriority == 1 && CanShow(_exitInterstitialAndroid)) {
    // The exit interstitial has no close handling: the quit question follows on its own.
    _exitInterstitialAndroid->Show();
  } else if (Game::admobPriority == 0 && mTavoInterReady) {
    ShowTavoInterstitial();
  } else if (CanShow(_interstitial)) {
    ShowMainInterstitial();
  } else if (mTavoInterReady) {
    ShowTavoInterstitial();
  }
}

// Raises the close event 0.3 s after the ad closes and requests the next ad 0.5 s later, so 0.8 s
// after the close. The loading screen is put up first to cover the gap.
void AdsManager::OnInterstitialAdClosed() {
  ShowPleaseWait();
  engine::Ref<AdsManager> self(this);
  ExtensionUtils::InvokeDelayed(
      this,
      [self] {
        if (!self) return;
        onInterstitialClosed.Raise();
        ExtensionUtils::InvokeDelayed(
            self.get(),
            [self] {
              if (self) self->RequestInterstitial();
            },
            0.5f);
      },
      0.3f);
}

// The common ending when no ad was shown, when one failed, and after the second network's video: a
// loading screen, then the close event 2 s later.
void AdsManager::CloseInterstitialLater() {
  ShowPleaseWait();
  ExtensionUtils::InvokeDelayed(
      this, [] { onInterstitialClosed.Raise(); }, 2.0f);
}

// Shows either placement of the second network. The shared flag lets only the first answer
// through, complete or failed, and the name handed back decides whether it is treated as an
// interstitial or a reward.
void AdsManager::ShowTavoPlacement(const char* placement) {
  engine::Ref<AdsManager> self(this);
  auto answered = std::make_shared<bool>(false);
  platform::PlacementShowListener listener;
  listener.onShowComplete = [self, answered](const std::string& shown,
                                             platform::ShowCompletionState state) {
    if (self && !std::exchange(*answered, true)) self->OnTavoShowComplete(shown, state);
  };
  listener.onShowFailure = [self, answered](const std::string& shown, const std::string&) {
    if (self && !std::exchange(*answered, true)) self->OnTavoShowFailure(shown);
  };
  AdServices::Second()->Show(placement, std::move(listener));
}

void AdsManager::ShowTavoInterstitial() {
  ShowTavoPlacement(TAVOVIDEO);
}

// ---- rewarded ads ----

bool AdsManager::rewardVideoReady() const {
  return adsOn() && (CanShow(_rewardBasedVideo) || mTavoRewardReady);
}

void AdsManager::RequestRewardBasedVideo() {
  if (_rewardBasedVideo) _rewardBasedVideo->Destroy();
  _rewardBasedVideo.reset();
  if (!CanRequest()) return;
  engine::Ref<AdsManager> self(this);
  AdServices::First()->LoadRewarded(_androidRewardID,
                                    [self](std::shared_ptr<FullScreenAd> ad, const std::string&) {
                                      if (self && ad) self->_rewardBasedVideo = std::move(ad);
                                    });
}

// The callback is stored before an ad is chosen and replaces one left from an earlier call. If no
// ad is ready it is not called, and listeners of onRewardAdLoadedEvent are told false instead.
// With ads off the call ends before anything is stored.
void AdsManager::ShowRewardVideo(RewardAdCallback callback) {
  if (!adsOn()) return;
  _rewardAdCallback = std::move(callback);
  const bool firstReady = CanShow(_rewardBasedVideo);
  if (Game::admobPriority == 1 && firstReady) return ShowFirstReward();
  if (Game::admobPriority == 0 && mTavoRewardReady) return ShowTavoReward();
  if (firstReady) return ShowFirstReward();
  if (mTavoRewardReady) return ShowTavoReward();
  onRewardAdLoadedEvent.Raise(false);
}

void AdsManager::ShowFirstReward() {
  engine::Ref<AdsManager> self(this);
  // The local copy keeps the ad alive through Show, even if a handler that runs meanwhile resets
  // _rewardBasedVideo.
  std::shared_ptr<FullScreenAd> ad = _rewardBasedVideo;
  // Closing only requests the next ad, whether or not the player earned anything; payment happens
  // in the callback given to Show.
  ad->onAdFullScreenContentClosed = [self] {
    if (self) self->RequestRewardBasedVideo();
  };
  ad->onAdFullScreenContentFailed = [self, ad](const std::string&) {
    if (!self) return;
    onRewardAdLoadedEvent.Raise(self->CanShow(ad));
    self->RequestRewardBasedVideo();
  };
  ad->Show([] {
    // Paid at once, and only once: the slot is emptied before the call.
    RewardAdCallback pay = std::exchange(_rewardAdCallback, nullptr);
    if (pay) pay(true, RewardCoins());
  });
}

void AdsManager::ShowTavoReward() {
  ShowTavoPlacement(TAVOREWARDVIDEO);
}

// Ends a view on the second network. A video used as an interstitial raises the close event
// whatever its state, while a rewarded one pays only when the state is Completed, so a skipped
// view is reloaded but brings no coins.
void AdsManager::OnTavoShowComplete(const std::string& placement,
                                    platform::ShowCompletionState state) {
  if (placement == TAVOVIDEO) {
    // A played placement must be loaded again before it can play (the design kept the flag
    // set and never reloaded, so every later attempt failed behind a 2 s wait).
    mTavoInterReady = false;
    LoadTavoPlacement(TAVOVIDEO);
    CloseInterstitialLater();
    return;
  }
  if (placement != TAVOREWARDVIDEO) return;
  // Loaded again after every view, watched or skipped, for the same reason.
  mTavoRewardReady = false;
  LoadTavoPlacement(TAVOREWARDVIDEO);
  if (state != platform::ShowCompletionState::Completed) return;
  ShowPleaseWait();
  ExtensionUtils::InvokeDelayed(
      this,
      [] {
        DialogBox::HideLoadingScreen();
        // The slot keeps its callback on this network.
        if (_rewardAdCallback) _rewardAdCallback(true, RewardCoins());
      },
      0.6f);
}

// A failed interstitial still leads to the close event, so a waiting game flow goes on. A failed
// rewarded video raises nothing here; the next CheckForRewardAd reports the lowered flag.
void AdsManager::OnTavoShowFailure(const std::string& placement) {
  if (placement == TAVOVIDEO) {
    mTavoInterReady = false;
    CloseInterstitialLater();
  } else if (placement == TAVOREWARDVIDEO) {
    mTavoRewardReady = false;
  }
}

// Listeners get the present state on each check, changed or not, so they must cope with the same
// value arriving repeatedly.
void AdsManager::CheckForRewardAd() {
  if (onRewardAdLoadedEvent.empty()) return;
  onRewardAdLoadedEvent.Raise(rewardVideoReady());
}

// ---- app-open ad ----

void AdsManager::RequestAppOpen() {
  if (mAppOpenAd) mAppOpenAd->Destroy();
  mAppOpenAd.reset();
  if (!CanRequest()) return;
  engine::Ref<AdsManager> self(this);
  AdServices::First()->LoadAppOpen(
      _useTestAds ? std::string(platform::MobileAdsNetwork::kTestAppOpenUnit) : _androidAppOpenAdID,
      platform::ScreenOrientation::PortraitUpsideDown,
      [self](std::shared_ptr<FullScreenAd> ad, const std::string& error) {
        if (!self) return;
        // An error text and a missing ad both count as a failed load, and the ready flag goes
        // down.
        if (!error.empty() || !ad) {
          self->mAppLaunchAdReady = false;
          return;
        }
        self->mAppOpenAd = ad;
        self->mAppLaunchAdReady = true;
        // Attached when the ad arrives and not when it is shown, so showAppOpenAd only has to call
        // Show.
        ad->onAdFullScreenContentClosed = [self] {
          if (self) self->OnAppOpenClosedOrFailed();
        };
        ad->onAdFullScreenContentFailed = [self](const std::string&) {
          if (self) self->OnAppOpenClosedOrFailed();
        };
      });
}

// Without an argument the loaded ad is used; with neither, nothing is shown and no close event
// follows. The ready flag drops after Show because the ad has then been used.
void AdsManager::showAppOpenAd(std::shared_ptr<FullScreenAd> ad) {
  if (!ad) ad = mAppOpenAd;
  if (!ad) return;
  _appOpenAd = ad;
  ad->Show();
  mAppLaunchAdReady = false;
}

void AdsManager::OnAppOpenClosedOrFailed() {
  ShowPleaseWait();
  ExtensionUtils::InvokeDelayed(
      this, [] { onAppOpenClosed.Raise(); }, 0.3f);
}

// ---- consent ----

bool AdsManager::IsPrivacyButtonDisplyRequired() const {
  return _consentController && _consentController->privacyOptionsRequired();
}

void AdsManager::OnPrivacyOptionButtonClicked() {
  if (_consentController) _consentController->ShowPrivacyOptionsForm(nullptr);
}

}  // namespace varnel
