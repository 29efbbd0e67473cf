/*
 * Plays out ad loads, ad views and the consent flow in simulation, with chance and waiting both
 * supplied by one AdSimRuntime. A load draws its fill when it is asked for and answers later
 * through AdSimRuntime::After, so the order of requests decides who gets which random number.
 * Full-screen shows of both networks meet in RunView, which hands them to the installed presenter
 * or just waits out their length. Callbacks hold weak tokens, because a network, ad or banner may
 * be gone when its answer comes due. The second network has to finish Initialize before its Load
 * can fill, and AdServices at the end owns whichever services are in use.
 */
#include "platform/ads/simulated_ad_networks.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "platform/ads/house_ads.h"

namespace platform {

namespace {

// These names go to the presenter with full-screen requests and banner calls and say which network
// is speaking.
constexpr const char* kFirstNetwork = "first";
constexpr const char* kSecondNetwork = "second";
// Both networks wait this long before answering Initialize.
constexpr double kInitSeconds = 0.25;

// Runs a view: the presenter's creative when one is installed, else an unattended view of
// its full length. `earned` fires when a rewarded countdown completes; `closed` once, with
// whether the view ran to its end. A forced view mode overrides what the viewer did.
void RunView(const std::shared_ptr<AdSimRuntime>& runtime, const HouseAdRequest& request,
             AdViewMode mode, std::function<void()> earned,
             std::function<void(bool watched)> closed) {
  // On the heap because onEarned is copied, into onClosed and into the presenter or the timer. The
  // copies must share one flag, or a reward could be paid once per copy.
  auto earnedOnce = std::make_shared<bool>(false);
  auto onEarned = [earned, earnedOnce, mode] {
    if (*earnedOnce || mode == AdViewMode::Skipped) return;
    *earnedOnce = true;
    if (earned) earned();
  };
  auto onClosed = [onEarned, closed, mode](bool watched) {
    // A forced completion pays the reward here, before closed, even if the viewer left early. If
    // the countdown already paid it, the shared flag turns this call into a no-op.
    if (mode == AdViewMode::Completed) {
      onEarned();
      watched = true;
    } else if (mode == AdViewMode::Skipped) {
      watched = false;
    }
    closed(watched);
  };
  // Looked up at show time, so a presenter installed after the ad was loaded is still used.
  if (HouseAdPresenter* presenter = HouseAds::Presenter()) {
    presenter->ShowFullScreen(request, onEarned, onClosed);
    return;
  }
  // A rewarded view with rewardSeconds = 10 lasts 10 seconds whatever closeAfterSeconds says; the
  // other kinds use closeAfterSeconds.
  const double length =
      request.kind == HouseAdKind::Rewarded ? request.rewardSeconds : request.closeAfterSeconds;
  runtime->After(length, [onEarned, onClosed, rewarded = request.kind == HouseAdKind::Rewarded] {
    // The reward comes before the close. In Skipped mode onEarned returns at once and onClosed
    // turns this true into false, so the unattended path needs no mode check of its own.
    if (rewarded) onEarned();
    onClosed(true);
  });
}

// A full-screen ad that plays once. It must be owned by a shared_ptr, as LoadFullScreen does,
// because Show relies on weak_from_this and its callbacks fall silent without a shared owner.
class SimFullScreenAd : public FullScreenAd, public std::enable_shared_from_this<SimFullScreenAd> {
 public:
  SimFullScreenAd(HouseAdKind kind, const AdNetworkSim& config,
                  std::shared_ptr<AdSimRuntime> runtime)
      : kind_(kind), config_(config), runtime_(std::move(runtime)) {}

  // A show that fails by chance or by forced mode leaves shown_ false, so the same ad may be tried
  // again.
  bool CanShowAd() const override { return !shown_ && !destroyed_; }

  void Show(std::function<void()> onUserEarnedReward) override {
    std::weak_ptr<SimFullScreenAd> weak = weak_from_this();
    // The order of the tests matters to the random stream: an ad that cannot show, or a forced
    // failure, returns before Chance and uses up no number.
    if (!CanShowAd() || config_.view == AdViewMode::Failed ||
        runtime_->Chance(config_.failureRate)) {
      const char* reason = shown_ ? "the ad was already shown" : "the ad failed to show";
      // The failure goes through the runtime's clock even with no delay. The handler is looked up
      // when the call comes due, so one assigned just after Show is still heard.
      runtime_->After(0, [weak, reason] {
        auto self = weak.lock();
        if (self && !self->destroyed_ && self->onAdFullScreenContentFailed)
          self->onAdFullScreenContentFailed(reason);
      });
      return;
    }
    // Set before the view starts, so a Show made from one of its callbacks is refused.
    shown_ = true;
    HouseAdRequest request{kFirstNetwork, kind_, config_.closeAfterSeconds, config_.rewardSeconds};
    // The view holds the ad weakly: an ad dropped by its owner in mid-view reports neither reward
    // nor close. The close handler ignores the watched flag, since on this network the reward
    // callback carries that news.
    RunView(
        runtime_, request, config_.view,
        [weak, earned = std::move(onUserEarnedReward)] {
          auto self = weak.lock();
          if (self && !self->destroyed_ && earned) earned();
        },
        [weak](bool) {
          auto self = weak.lock();
          if (self && !self->destroyed_ && self->onAdFullScreenContentClosed)
            self->onAdFullScreenContentClosed();
        });
  }

  // destroyed_ is needed besides clearing the handlers, because the reward callback is held by the
  // running view and not by this object.
  void Destroy() override {
    destroyed_ = true;
    onAdFullScreenContentClosed = nullptr;
    onAdFullScreenContentFailed = nullptr;
  }

 private:
  HouseAdKind kind_;
  AdNetworkSim config_;
  std::shared_ptr<AdSimRuntime> runtime_;
  bool shown_ = false;
  bool destroyed_ = false;
};

// A banner is drawn once it is both loaded and visible, whichever happens last: LoadAd's answer
// draws if Show came earlier, and Show draws if the load came earlier.
class SimBannerView : public BannerView {
 public:
  SimBannerView(AdSize size, const AdNetworkSim& config, std::shared_ptr<AdSimRuntime> runtime)
      : size_(size), config_(config), runtime_(std::move(runtime)) {}
  ~SimBannerView() override { Destroy(); }

  void LoadAd() override {
    std::weak_ptr<int> alive = alive_;
    const bool fills = runtime_->Chance(config_.FillOf("banner"));
    runtime_->After(config_.loadLatencySeconds, [this, alive, fills] {
      // The token has to be tested first, as reading destroyed_ through a dead view would be
      // undefined behaviour.
      if (alive.expired() || destroyed_) return;
      // The newest answer wins: a reload without fill clears an earlier success, and Show then
      // draws nothing until another load fills.
      loaded_ = fills;
      if (fills && onBannerAdLoaded) onBannerAdLoaded();
      if (!fills && onBannerAdLoadFailed) onBannerAdLoadFailed("no fill");
      // Comes after the callbacks, so a handler that calls Hide keeps the banner from being drawn.
      if (loaded_ && visible_) Draw();
    });
  }
  // A banner shows as soon as it is loaded while it is meant to be visible.
  void Show() override {
    visible_ = true;
    if (loaded_) Draw();
  }
  void Hide() override {
    visible_ = false;
    if (HouseAdPresenter* presenter = HouseAds::Presenter()) presenter->HideBanner(kFirstNetwork);
  }
  void Destroy() override {
    // Lets the destructor follow an explicit Destroy without a second HideBanner, which could take
    // down a banner that a newer view shows under the same network name.
    if (destroyed_) return;
    Hide();
    destroyed_ = true;
    onBannerAdLoaded = nullptr;
    onBannerAdLoadFailed = nullptr;
  }
  AdSize size() const override { return size_; }

 private:
  void Draw() {
    if (HouseAdPresenter* presenter = HouseAds::Presenter())
      presenter->ShowBanner(kFirstNetwork, size_);
  }
  AdSize size_;
  AdNetworkSim config_;
  std::shared_ptr<AdSimRuntime> runtime_;
  bool loaded_ = false;
  bool visible_ = false;
  bool destroyed_ = false;
  // Only the ownership matters, not the number: the token expires with the view, which pending
  // load answers check.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

// The two early returns take nothing from the stream, so moving a rate between 1 and 0.5 shifts
// the draws that follow. For a worked draw, 0x40000000 >> 8 is 4194304, which divided by 16777216
// gives 0.25: that passes p = 0.5 but not p = 0.25.
bool AdSimRuntime::Chance(double p) {
  if (p <= 0) return false;
  if (p >= 1) return true;
  // 24 bits of the stream, so the draw is exact in a float and never reaches 1.
  return static_cast<double>(rng_.NextU32() >> 8) / 16777216.0 < p;
}

void AdSimRuntime::After(double seconds, std::function<void()> action) {
  // An action that captures the runtime's own shared_ptr, as LoadFullScreen's does, keeps the
  // runtime alive and so passes this test.
  std::weak_ptr<int> alive = alive_;
  engine::DelayedCall(
      std::max(0.0, seconds),
      [alive, action = std::move(action)] {
        if (!alive.expired()) action();
      },
      true);
}

// ---- first network ----

void SimulatedMobileAds::Initialize(std::function<void()> onComplete) {
  // Captures nothing of the network, and loads here do not wait for it, unlike on the second
  // network.
  runtime_->After(kInitSeconds, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

// Creating the view is what counts as a load here; a later LoadAd on it does not raise the
// counter. The view copies the settings, so changes made through config() reach banners created
// afterwards.
std::unique_ptr<BannerView> SimulatedMobileAds::CreateBanner(const std::string&, AdSize size,
                                                             AdPosition) {
  ++loads_;
  return std::make_unique<SimBannerView>(size, config_, runtime_);
}

// The kind is both the key for the fill rate and the choice of creative; a name other than
// "rewarded" or "appOpen" gives an interstitial.
void SimulatedMobileAds::LoadFullScreen(const char* kind, FullScreenAdLoaded callback) {
  ++loads_;
  const bool fills = runtime_->Chance(config_.FillOf(kind));
  const std::string name = kind;
  const HouseAdKind creative = name == "rewarded"  ? HouseAdKind::Rewarded
                               : name == "appOpen" ? HouseAdKind::AppOpen
                                                   : HouseAdKind::Interstitial;
  // The answer owns what it needs: the network may be replaced before it arrives.
  runtime_->After(config_.loadLatencySeconds, [config = config_, runtime = runtime_, fills,
                                               creative, callback = std::move(callback)] {
    if (!callback) return;
    if (!fills) {
      // A null ad goes with a non-empty error and a real ad with an empty one, so callers may test
      // either.
      callback(nullptr, "no fill");
      return;
    }
    callback(std::make_shared<SimFullScreenAd>(creative, config, runtime), "");
  });
}

void SimulatedMobileAds::LoadInterstitial(const std::string&, FullScreenAdLoaded callback) {
  LoadFullScreen("interstitial", std::move(callback));
}

void SimulatedMobileAds::LoadRewarded(const std::string&, FullScreenAdLoaded callback) {
  LoadFullScreen("rewarded", std::move(callback));
}

void SimulatedMobileAds::LoadAppOpen(const std::string&, ScreenOrientation,
                                     FullScreenAdLoaded callback) {
  LoadFullScreen("appOpen", std::move(callback));
}

AdSize SimulatedMobileAds::AnchoredAdaptiveBanner(ScreenOrientation orientation,
                                                  int widthDp) const {
  // The height the adaptive format picks: about a seventh of a phone's width, within 50..90.
  const bool portrait = orientation == ScreenOrientation::Portrait ||
                        orientation == ScreenOrientation::PortraitUpsideDown;
  // In portrait, 360 wide gives 54, 320 gives 48 and is raised to 50, and 700 gives 105 and is cut
  // to 90. In landscape 800 gives 80. A zero or negative width ends at height 50 and width 1.
  const int height =
      std::clamp(static_cast<int>(std::lround(widthDp * (portrait ? 0.15 : 0.1))), 50, 90);
  return {std::max(widthDp, 1), height, true};
}

// ---- second network ----

void SimulatedPlacementAds::Initialize(const std::string&, bool, PlacementInitListener listener) {
  std::weak_ptr<int> alive = alive_;
  runtime_->After(kInitSeconds, [this, alive, listener = std::move(listener)] {
    if (alive.expired()) return;
    // Set before the listener runs, so it can call Load straight away and have a chance of a fill.
    initialized_ = true;
    if (listener.onInitComplete) listener.onInitComplete();
  });
}

// Looks up without inserting, so asking about an unknown placement adds no entry. Banner loads are
// counted here too.
int SimulatedPlacementAds::loads(const std::string& placement) const {
  auto it = loadCount_.find(placement);
  return it == loadCount_.end() ? 0 : it->second;
}

void SimulatedPlacementAds::Load(const std::string& placement, PlacementLoadListener listener) {
  ++loadCount_[placement];
  std::weak_ptr<int> alive = alive_;
  // Decided at the request: a load made before initialization stays unfilled even if that finishes
  // during the latency, and it draws no number.
  const bool fills = initialized_ && runtime_->Chance(config_.FillOf(placement));
  runtime_->After(
      config_.loadLatencySeconds, [this, alive, fills, placement, listener = std::move(listener)] {
        if (alive.expired()) return;
        // Recorded before the listener is told, so onLoaded may call Show directly. A reload
        // without fill replaces an earlier success.
        loaded_[placement] = fills;
        if (fills && listener.onLoaded) listener.onLoaded(placement);
        if (!fills && listener.onFailedToLoad)
          listener.onFailedToLoad(placement, initialized_ ? "NO_FILL" : "NOT_INITIALIZED");
      });
}

void SimulatedPlacementAds::Show(const std::string& placement, PlacementShowListener listener) {
  std::weak_ptr<int> alive = alive_;
  auto it = loaded_.find(placement);
  const bool ready = it != loaded_.end() && it->second;
  if (!ready || config_.view == AdViewMode::Failed || runtime_->Chance(config_.failureRate)) {
    // A failed show uses up the load as well, so the placement needs a new Load before it can
    // play.
    if (ready) it->second = false;
    const char* reason = ready ? "INTERNAL_ERROR" : "NOT_READY";
    runtime_->After(0, [alive, placement, reason, listener = std::move(listener)] {
      if (!alive.expired() && listener.onShowFailure) listener.onShowFailure(placement, reason);
    });
    return;
  }
  // A placement plays once per load.
  it->second = false;
  // Must come before RunView, both to precede the completion and because the listener is moved
  // into the closing callback.
  if (listener.onShowStart) listener.onShowStart(placement);
  HouseAdRequest request{
      kSecondNetwork,
      placement == "rewardedVideo" ? HouseAdKind::Rewarded : HouseAdKind::Interstitial,
      config_.closeAfterSeconds, config_.rewardSeconds};
  // No reward callback is passed: this network tells the caller through Completed or Skipped,
  // which RunView's watched flag decides.
  RunView(runtime_, request, config_.view, nullptr,
          [alive, placement, listener = std::move(listener)](bool watched) {
            if (alive.expired() || !listener.onShowComplete) return;
            listener.onShowComplete(
                placement, watched ? ShowCompletionState::Completed : ShowCompletionState::Skipped);
          });
}

void SimulatedPlacementAds::BannerLoad(const std::string& placement, std::function<void()> onLoad,
                                       std::function<void(const std::string&)> onError) {
  ++loadCount_[placement];
  std::weak_ptr<int> alive = alive_;
  // The rate is looked up under "banner", not under the placement, and bannerLoaded_ is one flag
  // shared by all placements.
  const bool fills = runtime_->Chance(config_.FillOf("banner"));
  runtime_->After(config_.loadLatencySeconds,
                  [this, alive, fills, onLoad = std::move(onLoad), onError = std::move(onError)] {
                    if (alive.expired()) return;
                    bannerLoaded_ = fills;
                    if (fills && onLoad) onLoad();
                    if (!fills && onError) onError("NO_FILL");
                  });
}

void SimulatedPlacementAds::BannerShow(const std::string&) {
  // A show without a loaded banner is not remembered, so the caller has to ask again once the load
  // has answered.
  if (!bannerLoaded_) return;
  if (HouseAdPresenter* presenter = HouseAds::Presenter())
    presenter->ShowBanner(kSecondNetwork, AdSize::Banner());
}

void SimulatedPlacementAds::BannerHide() {
  if (HouseAdPresenter* presenter = HouseAds::Presenter()) presenter->HideBanner(kSecondNetwork);
}

// ---- consent ----

std::optional<bool> SimulatedConsent::storedChoice() const {
  if (!store_ || !store_->HasKey(kConsentKey)) return std::nullopt;
  const std::string value = store_->GetString(kConsentKey);
  if (value == "granted") return true;
  if (value == "denied") return false;
  return std::nullopt;
}

void SimulatedConsent::Store(bool consent) {
  if (!store_) return;
  store_->SetString(kConsentKey, consent ? "granted" : "denied");
  if (!store_->Save()) VLOG_WARN("ads: the consent choice could not be saved");
}

void SimulatedConsent::Update(bool, ConsentCallback callback) {
  std::weak_ptr<int> alive = alive_;
  // Taken out when the update is requested, so a prepared error hits one Update and the next can
  // succeed.
  std::string error = std::exchange(nextUpdateError_, std::string());
  runtime_->After(latency_, [this, alive, error, callback = std::move(callback)] {
    if (alive.expired()) return;
    // A failed update leaves the flag as it was; an earlier success still counts.
    if (error.empty()) updated_ = true;
    if (callback) callback(error);
  });
}

bool SimulatedConsent::CanRequestAds() const {
  // A missing choice counts as a refusal. No Update is needed for this answer.
  return !required_ || storedChoice().value_or(false);
}

PrivacyOptionsRequirementStatus SimulatedConsent::PrivacyOptionsRequirement() const {
  if (!updated_) return PrivacyOptionsRequirementStatus::Unknown;
  return required_ ? PrivacyOptionsRequirementStatus::Required
                   : PrivacyOptionsRequirementStatus::NotRequired;
}

void SimulatedConsent::LoadAndShowConsentFormIfRequired(ConsentCallback callback) {
  std::weak_ptr<int> alive = alive_;
  HouseAdPresenter* presenter = HouseAds::Presenter();
  // Tests whether a choice exists, not what it is: a stored "denied" also skips the form.
  if (!required_ || storedChoice() || !presenter) {
    // Nothing to ask, or nobody to ask: a run without a screen requests no ads.
    runtime_->After(0, [alive, callback = std::move(callback)] {
      if (!alive.expired() && callback) callback("");
    });
    return;
  }
  ++formsShown_;
  presenter->ShowConsentForm({false, std::nullopt}, [this, alive, callback = std::move(callback)](
                                                        std::optional<bool> choice) {
    if (alive.expired()) return;
    // Stored before the callback, which can then ask CanRequestAds. A form closed without a choice
    // leaves the store untouched.
    if (choice) Store(*choice);
    if (callback) callback("");
  });
}

void SimulatedConsent::ShowPrivacyOptionsForm(ConsentCallback callback) {
  std::weak_ptr<int> alive = alive_;
  HouseAdPresenter* presenter = HouseAds::Presenter();
  // Unlike the form above, this one opens although a choice is stored, so that it can be changed,
  // but it needs a successful Update first.
  if (!presenter || !updated_) {
    runtime_->After(0, [alive, callback = std::move(callback)] {
      if (!alive.expired() && callback) callback("the privacy options form is not available");
    });
    return;
  }
  ++formsShown_;
  presenter->ShowConsentForm({true, storedChoice()}, [this, alive, callback = std::move(callback)](
                                                         std::optional<bool> choice) {
    if (alive.expired()) return;
    if (choice) Store(*choice);
    if (callback) callback("");
  });
}

// ---- the services in use ----

namespace {
struct Installed {
  std::unique_ptr<MobileAdsNetwork> first;
  std::unique_ptr<PlacementAdsNetwork> second;
  std::unique_ptr<ConsentService> consent;
};
Installed& Services() {
  // Built on first use, so it does not depend on the order in which other files' statics are
  // initialized.
  static Installed services;
  return services;
}
}  // namespace

// Replacing the services destroys the earlier ones, and pointers obtained from First, Second or
// Consent must not be used after that.
void AdServices::Install(std::unique_ptr<MobileAdsNetwork> first,
                         std::unique_ptr<PlacementAdsNetwork> second,
                         std::unique_ptr<ConsentService> consent) {
  Services() = {std::move(first), std::move(second), std::move(consent)};
}

void AdServices::InstallSimulated(const AdSimConfig& config, std::uint64_t seed,
                                  engine::PreferenceStore* store) {
  // One runtime for all three services: their draws interleave in a single stream, so a repeated
  // run needs the same seed and the same order of calls. The store is passed on as a plain pointer
  // and must outlive the consent service.
  auto runtime = std::make_shared<AdSimRuntime>(seed);
  Install(std::make_unique<SimulatedMobileAds>(config.first, runtime),
          std::make_unique<SimulatedPlacementAds>(config.second, runtime),
          std::make_unique<SimulatedConsent>(store, config.consentRequired,
                                             config.consentLatencySeconds, runtime));
}

// Answers still pending for the second network and the consent service are dropped through their
// expired tokens.
void AdServices::Reset() {
  Services() = {};
}
MobileAdsNetwork* AdServices::First() {
  return Services().first.get();
}
PlacementAdsNetwork* AdServices::Second() {
  return Services().second.get();
}
ConsentService* AdServices::Consent() {
  return Services().consent.get();
}

}  // namespace platform
