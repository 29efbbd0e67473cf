#pragma once
// The house advertisements of the simulated networks and the consent form, drawn by the game's
// own UI on a canvas above everything else: a strip at the bottom for banners, a full-screen
// panel for interstitial and app-open ads (its close button appears after a few seconds) and
// for rewarded ads (a countdown that pays only when it runs to the end; closing earlier skips
// the reward), and the consent question. It is the presenter the simulated networks draw with.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "platform/ads/house_ads.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace varnel {

class HouseAdLayer : public engine::Component, public platform::HouseAdPresenter {
 public:
  // Shown banners are drawn this many reference pixels per banner pixel.
  static constexpr float kBannerScale = 1.0f;
  // Seconds the autopilot waits before it taps what a player would tap.
  static constexpr double kAutopilotDelay = 0.5;

  // The autopilot closes house ads and consents, the way a player would (through the hit test).
  static bool autopilot;

  static engine::Ref<HouseAdLayer> instance;
  // A tap the way a finger gives it: down and up at the element's centre, through the hit test.
  static void TapThroughHitTest(engine::GameObject* o);
  // Makes the kept layer (the existing one when there is one).
  static HouseAdLayer* Create();

  void ShowFullScreen(const platform::HouseAdRequest& request, std::function<void()> earned,
                      std::function<void(bool watchedToEnd)> closed) override;
  void ShowBanner(const std::string& network, platform::AdSize size) override;
  void HideBanner(const std::string& network) override;
  void ShowConsentForm(const platform::ConsentFormRequest& request,
                       std::function<void(std::optional<bool> choice)> answered) override;

  bool showingFullScreen() const { return view_.has_value(); }
  bool showingConsentForm() const { return static_cast<bool>(formAnswered_); }
  bool showingBanner() const;
  bool showingBanner(const std::string& network) const;
  // The parts a player taps, for tests and the autopilot.
  engine::GameObject* closeButton() const { return closeButton_.get(); }
  engine::GameObject* consentButton() const { return consentYes_.get(); }
  engine::GameObject* declineButton() const { return consentNo_.get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct View {
    platform::HouseAdRequest request;
    std::function<void()> earned;
    std::function<void(bool)> closed;
    double shownAt = 0;
    bool rewardEarned = false;
  };
  void Build();
  void CloseView();
  void AnswerForm(std::optional<bool> choice);
  void RunAutopilot(double now);

  std::optional<View> view_;
  std::function<void(std::optional<bool>)> formAnswered_;
  double formShownAt_ = 0;
  double lastAutopilotTap_ = -1e9;
  std::map<std::string, engine::Ref<engine::GameObject>> banners_;
  engine::Ref<engine::GameObject> fullScreen_, closeButton_, consentForm_, consentYes_, consentNo_;
  engine::Ref<engine::Label> adTitle_, adBody_, adTag_, countdown_, formTitle_, formBody_;
  engine::Ref<engine::GameObject> progress_;
  engine::Ref<engine::Image> progressFill_;
};

}  // namespace varnel
