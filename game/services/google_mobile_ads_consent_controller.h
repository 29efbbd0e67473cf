#pragma once
// Runs the first network's consent flow: it updates the consent information, shows the consent
// form when one is required and no choice is stored, keeps the privacy-options button's state
// and reports errors through an optional popup. Lives on the ad manager's object.
#include <functional>
#include <string>

#include "engine/core/object.h"

namespace engine {
class Label;
}

namespace varnel {

class UIButton;

class GoogleMobileAdsConsentController : public engine::Component {
 public:
  // Receives an error message, or an empty text when there was none.
  using OnComplete = std::function<void(const std::string& error)>;

  static constexpr const char* kPrivacyErrorToast = "Could not show Privacy option. Try agin later";

  // Each optional, set in the scene.
  engine::Ref<UIButton> _privacyButton;
  engine::Ref<engine::GameObject> _errorPopup;
  engine::Ref<engine::Label> _errorText;

  bool CanRequestAds() const;
  bool privacyOptionsRequired() const;
  void GatherConsent(OnComplete onComplete);
  void ShowPrivacyOptionsForm(OnComplete onComplete);

  void Start() override;

 private:
  OnComplete WithErrorPopup(OnComplete onComplete);
  void UpdatePrivacyButton();
  void UpdateErrorPopup(const std::string& message);
};

}  // namespace varnel
