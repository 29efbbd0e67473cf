#pragma once
// Two simulated ad networks and a simulated consent service, so that every advertising path
// runs on a desktop and in tests. Loads answer after the configured latency and fill with the
// configured chance; a loaded ad fails to show with the configured chance; a shown ad is a
// house advertisement drawn by the installed presenter. Every draw comes from the networks' own
// random stream, never the game's, so a seeded game is the same with or without ads. Waits run
// on the engine's unscaled clock and survive scene loads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/random.h"
#include "engine/store/preference_store.h"
#include "platform/ads/ad_networks.h"
#include "platform/ads/ad_sim_config.h"

namespace platform {

// The random stream and the clock shared by the simulated services.
class AdSimRuntime {
 public:
  explicit AdSimRuntime(std::uint64_t seed) : rng_(seed ^ 0xad5eed0ddba11ULL) {}
  // True with chance p (never for p <= 0, always for p >= 1).
  bool Chance(double p);
  // Runs action after `seconds` of unscaled time, unless the runtime is gone by then.
  void After(double seconds, std::function<void()> action);

 private:
  engine::Rng rng_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class SimulatedMobileAds : public MobileAdsNetwork {
 public:
  SimulatedMobileAds(AdNetworkSim config, std::shared_ptr<AdSimRuntime> runtime)
      : config_(std::move(config)), runtime_(std::move(runtime)) {}

  void SetRaiseAdEventsOnMainThread(bool) override {}
  void Initialize(std::function<void()> onComplete) override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                           AdPosition position) override;
  void LoadInterstitial(const std::string& unitId, FullScreenAdLoaded callback) override;
  void LoadRewarded(const std::string& unitId, FullScreenAdLoaded callback) override;
  void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                   FullScreenAdLoaded callback) override;
  AdSize AnchoredAdaptiveBanner(ScreenOrientation orientation, int widthDp) const override;

  AdNetworkSim& config() { return config_; }
  const std::shared_ptr<AdSimRuntime>& runtime() const { return runtime_; }
  int loads() const { return loads_; }

 private:
  void LoadFullScreen(const char* kind, FullScreenAdLoaded callback);
  AdNetworkSim config_;
  std::shared_ptr<AdSimRuntime> runtime_;
  int loads_ = 0;
};

class SimulatedPlacementAds : public PlacementAdsNetwork {
 public:
  SimulatedPlacementAds(AdNetworkSim config, std::shared_ptr<AdSimRuntime> runtime)
      : config_(std::move(config)), runtime_(std::move(runtime)) {}

  void Initialize(const std::string& gameId, bool testMode,
                  PlacementInitListener listener) override;
  bool IsInitialized() const override { return initialized_; }
  void Load(const std::string& placement, PlacementLoadListener listener) override;
  void Show(const std::string& placement, PlacementShowListener listener) override;
  void BannerSetPosition(BannerPosition) override {}
  void BannerLoad(const std::string& placement, std::function<void()> onLoad,
                  std::function<void(const std::string& error)> onError) override;
  bool BannerIsLoaded() const override { return bannerLoaded_; }
  void BannerShow(const std::string& placement) override;
  void BannerHide() override;

  AdNetworkSim& config() { return config_; }
  // Loads asked for per placement, for tests.
  int loads(const std::string& placement) const;

 private:
  AdNetworkSim config_;
  std::shared_ptr<AdSimRuntime> runtime_;
  bool initialized_ = false;
  bool bannerLoaded_ = false;
  std::map<std::string, bool, std::less<>> loaded_;
  std::map<std::string, int, std::less<>> loadCount_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The consent service: the player's choice is kept in the preference store under
// kConsentKey ("granted" or "denied"). While consent is required and no choice is stored, no
// ad may be requested and the form asks for one.
class SimulatedConsent : public ConsentService {
 public:
  static constexpr const char* kConsentKey = "adsConsent";

  SimulatedConsent(engine::PreferenceStore* store, bool required, double latencySeconds,
                   std::shared_ptr<AdSimRuntime> runtime)
      : store_(store),
        required_(required),
        latency_(latencySeconds),
        runtime_(std::move(runtime)) {}

  void Update(bool tagForUnderAgeOfConsent, ConsentCallback callback) override;
  bool CanRequestAds() const override;
  PrivacyOptionsRequirementStatus PrivacyOptionsRequirement() const override;
  void LoadAndShowConsentFormIfRequired(ConsentCallback callback) override;
  void ShowPrivacyOptionsForm(ConsentCallback callback) override;

  std::optional<bool> storedChoice() const;
  // The next Update answers with this error (tests).
  void FailNextUpdate(std::string error) { nextUpdateError_ = std::move(error); }
  int formsShown() const { return formsShown_; }

 private:
  void Store(bool consent);
  engine::PreferenceStore* store_;
  bool required_;
  double latency_;
  std::shared_ptr<AdSimRuntime> runtime_;
  bool updated_ = false;
  std::string nextUpdateError_;
  int formsShown_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The services in use by this process; all empty while ads are off.
class AdServices {
 public:
  static void Install(std::unique_ptr<MobileAdsNetwork> first,
                      std::unique_ptr<PlacementAdsNetwork> second,
                      std::unique_ptr<ConsentService> consent);
  // Installs the simulated services for `config`, seeded by `seed`, keeping the consent choice
  // in `store`.
  static void InstallSimulated(const AdSimConfig& config, std::uint64_t seed,
                               engine::PreferenceStore* store);
  static void Reset();
  static bool installed() { return First() != nullptr; }
  static MobileAdsNetwork* First();
  static PlacementAdsNetwork* Second();
  static ConsentService* Consent();
};

}  // namespace platform
