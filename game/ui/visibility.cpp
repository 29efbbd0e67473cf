/*
 * Sets an object's active state once, in Awake, from the current skin's row and this build's
 * platform, or from a service switch. Where no row or platform entry applies, the object keeps the
 * state it had.
 */
#include "game/ui/visibility.h"

#include "game/ui/ui_style.h"

namespace varnel {

void PlatformSpecificVisibility::Awake() {
  if (_skinVisibilityData.empty()) return;
  const auto index = CurrentSkinIndex();
  if (!index || *index < 0 || static_cast<std::size_t>(*index) >= _skinVisibilityData.size())
    return;
  const SkinVisibilityData& row = _skinVisibilityData[static_cast<std::size_t>(*index)];
  // A hidden row wins over its platform entries, which are then not read.
  if (!row._isVisible) {
    gameObject()->SetActive(false);
    return;
  }
  if (row._platformData.empty()) {
    gameObject()->SetActive(true);
    return;
  }
  for (const PlatformData& p : row._platformData) {
    if (p._platform == kThisPlatform) {
      gameObject()->SetActive(p._isVisible);
      return;
    }
  }
}

void ServiceSpecificVisibility::Awake() {
  gameObject()->SetActive(service.visible && IsServiceEnabled(service.service));
}

}  // namespace varnel
