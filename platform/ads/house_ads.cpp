/*
 * Keeps the one current presenter in a function-local static, null until SetPresenter is called,
 * without owning it.
 */
#include "platform/ads/house_ads.h"

namespace platform {

namespace {
HouseAdPresenter*& Current() {
  static HouseAdPresenter* presenter = nullptr;
  return presenter;
}
}  // namespace

void HouseAds::SetPresenter(HouseAdPresenter* presenter) {
  Current() = presenter;
}
HouseAdPresenter* HouseAds::Presenter() {
  return Current();
}

}  // namespace platform
