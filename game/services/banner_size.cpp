/*
 * Chooses a banner size from screen facts: portrait screens with adaptive banners on ask the
 * network, and all others are judged by their physical diagonal.
 */
#include "game/services/banner_size.h"

#include <cmath>

#include "engine/core/screen.h"

namespace varnel {

platform::AdSize BannerSizeFor(const BannerScreen& screen, bool useAdaptiveBanner,
                               const platform::MobileAdsNetwork& network) {
  const bool portrait = screen.orientation == platform::ScreenOrientation::Portrait ||
                        screen.orientation == platform::ScreenOrientation::PortraitUpsideDown;
  if (useAdaptiveBanner && portrait) {
    const int width = screen.safeAreaWidthPx > 0 ? screen.safeAreaWidthPx : screen.widthPx;
    const double scale = screen.scaleFactor > 0 ? screen.scaleFactor : 1.0;
    // The network is given device-independent pixels: 1080 px at a scale of 3 becomes a width of
    // 360.
    return network.AnchoredAdaptiveBanner(screen.orientation, static_cast<int>(width / scale));
  }
  const double dpi = screen.dpi > 0 ? screen.dpi : 96;
  // The diagonal in inches: 1334 by 750 px at 326 dpi is about 4.7, which gets the standard
  // banner.
  const double inches = std::hypot(screen.widthPx / dpi, screen.heightPx / dpi);
  return inches > 6.5 ? platform::AdSize::FullBanner() : platform::AdSize::Banner();
}

BannerScreen CurrentBannerScreen() {
  BannerScreen screen;
  screen.widthPx = engine::Screen::width();
  screen.heightPx = engine::Screen::height();
  screen.safeAreaWidthPx = screen.widthPx;
  // A square window counts as landscape. The dpi and scale factor keep their defaults of 96 and
  // 1.0.
  screen.orientation = screen.heightPx > screen.widthPx
                           ? platform::ScreenOrientation::Portrait
                           : platform::ScreenOrientation::LandscapeLeft;
  return screen;
}

}  // namespace varnel
