#pragma once
// The banner size rule: a full banner on screens above 6.5 inches, the standard one below,
// and on portrait screens with adaptive banners on, the network's adaptive banner for the
// safe area's width.
#include "platform/ads/ad_networks.h"

namespace varnel {

struct BannerScreen {
  int widthPx = 0;
  int heightPx = 0;
  double dpi = 96;           // 96 when the device does not know
  int safeAreaWidthPx = 0;   // 0: the screen's width
  double scaleFactor = 1.0;  // device pixels per device-independent pixel
  platform::ScreenOrientation orientation = platform::ScreenOrientation::LandscapeLeft;
};

platform::AdSize BannerSizeFor(const BannerScreen& screen, bool useAdaptiveBanner,
                               const platform::MobileAdsNetwork& network);
// The facts of the screen the game runs on.
BannerScreen CurrentBannerScreen();

}  // namespace varnel
