/*
 * Asks the platform's consent service for the user's choice and mirrors the result in the optional
 * button and popup. GatherConsent updates the consent information first and goes on to the form
 * only when that succeeded and ads still cannot be requested. The caller's callback is wrapped by
 * WithErrorPopup, and the service's callbacks hold a Ref to the component: once it is gone they
 * return without calling the caller.
 */
#include "game/services/google_mobile_ads_consent_controller.h"

#include "engine/ui/label.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_button.h"
#include "platform/ads/simulated_ad_networks.h"

namespace varnel {

namespace {
platform::ConsentService* Service() {
  return platform::AdServices::Consent();
}
}  // namespace

bool GoogleMobileAdsConsentController::CanRequestAds() const {
  return Service() && Service()->CanRequestAds();
}

bool GoogleMobileAdsConsentController::privacyOptionsRequired() const {
  return Service() && Service()->PrivacyOptionsRequirement() ==
                          platform::PrivacyOptionsRequirementStatus::Required;
}

void GoogleMobileAdsConsentController::Start() {
  if (_privacyButton) _privacyButton->ChangeButtonState(UIButton::ButtonState::Disabled);
  if (_errorPopup) _errorPopup->SetActive(false);
}

GoogleMobileAdsConsentController::OnComplete GoogleMobileAdsConsentController::WithErrorPopup(
    OnComplete onComplete) {
  engine::Ref<GoogleMobileAdsConsentController> self(this);
  // The caller hears the result first, then the popup is updated; the Ref is tested after the
  // callback, which may have destroyed the component.
  return [self, onComplete = std::move(onComplete)](const std::string& error) {
    if (onComplete) onComplete(error);
    if (self) self->UpdateErrorPopup(error);
  };
}

void GoogleMobileAdsConsentController::GatherConsent(OnComplete onComplete) {
  OnComplete done = WithErrorPopup(std::move(onComplete));
  // With no service there is nothing to ask, so the caller gets an empty error at once, inside
  // this call.
  if (!Service()) {
    done("");
    return;
  }
  engine::Ref<GoogleMobileAdsConsentController> self(this);
  Service()->Update(false, [self, done](const std::string& error) {
    if (!self) return;
    // Done before the error test, so the button follows the service after a failed update too.
    self->UpdatePrivacyButton();
    if (!error.empty()) {
      done(error);
      return;
    }
    if (self->CanRequestAds()) {
      done("");
      return;
    }
    Service()->LoadAndShowConsentFormIfRequired([self, done](const std::string& formError) {
      if (!self) return;
      self->UpdatePrivacyButton();
      done(formError);
    });
  });
}

void GoogleMobileAdsConsentController::ShowPrivacyOptionsForm(OnComplete onComplete) {
  OnComplete done = WithErrorPopup(std::move(onComplete));
  if (!Service()) {
    done("");
    return;
  }
  engine::Ref<GoogleMobileAdsConsentController> self(this);
  Service()->ShowPrivacyOptionsForm([self, done](const std::string& error) {
    if (!self) return;
    self->UpdatePrivacyButton();
    done(error);
  });
}

void GoogleMobileAdsConsentController::UpdatePrivacyButton() {
  if (!_privacyButton) return;
  _privacyButton->ChangeButtonState(privacyOptionsRequired() ? UIButton::ButtonState::Enabled
                                                             : UIButton::ButtonState::Disabled);
}

void GoogleMobileAdsConsentController::UpdateErrorPopup(const std::string& message) {
  // Successful completions arrive here as well, with an empty text.
  if (message.empty()) return;
  if (_errorText) _errorText->SetText(message);
  if (_errorPopup) DialogBox::ShowToastMessage(kPrivacyErrorToast, 2.0f);
}

}  // namespace varnel
