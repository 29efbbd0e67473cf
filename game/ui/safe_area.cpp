/*
 * Fits interface parts to the current screen. One component turns the device's safe area into
 * panel anchors and repeats this only when the area, screen size or orientation changes; the other
 * two act on being enabled, copying the orientation's table settings or setting a scroll view's
 * position.
 */
#include "game/ui/safe_area.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/game.h"
#include "platform/device_facts.h"

namespace varnel {

void SafeArea::Awake() {
  _panel = engine::Ref<engine::RectTransform>(engine::RectOf(gameObject()));
  if (!_panel) {
    VLOG_WARN("Cannot apply safe area - no RectTransform found on " << gameObject()->name());
    engine::Destroy(gameObject());
    return;
  }
  Refresh();
}

void SafeArea::Refresh() {
  if (!_panel) return;
  const engine::Rect area = platform::DeviceFacts::SafeArea();
  const engine::Vector2 size{static_cast<float>(engine::Screen::width()),
                             static_cast<float>(engine::Screen::height())};
  const bool portrait = Game::isPortrait();
  // The applied_ flag keeps the initial stored values from passing for an earlier result.
  if (applied_ && area == _lastSafeArea && size == _lastScreenSize && portrait == _lastOrientation)
    return;
  // A zero-sized area (a window being created or minimised) would collapse the panel.
  if (area.width <= 0 || area.height <= 0 || size.x <= 0 || size.y <= 0) return;
  // Stored only past the size check, so a skipped area is tried again on the next call.
  _lastSafeArea = area;
  _lastScreenSize = size;
  _lastOrientation = portrait;
  applied_ = true;
  ApplySafeArea(area);
}

void SafeArea::ApplySafeArea(engine::Rect r) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // An axis that doesn't conform spans the full screen, giving anchors 0 and 1.
  if (!_conformX) r.x = 0, r.width = w;
  if (!_conformY) r.y = 0, r.height = h;
  // Anchors are fractions of the screen: y = 100 and height 1800 on a 2000 high screen give 0.05
  // and 0.95.
  _panel->SetAnchors({r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h});
}

void TableLayoutGroupDuelLayout::OnEnable() {
  auto* table = gameObject()->GetComponent<engine::TableLayoutGroup>();
  if (!table) return;
  const TableValues& v = Game::isPortrait() ? portraitSetting : landscapeSetting;
  table->columnWidths.assign(v.columnSizes.begin(), v.columnSizes.end());
  table->columnSpacing = static_cast<float>(v.columnSpace);
  table->rowSpacing = static_cast<float>(v.rowSpace);
  table->minimumRowHeight = static_cast<float>(v.rowHeight);
  table->Rebuild();
}

void ResetScrollView::OnEnable() {
  engine::ScrollRect* view =
      scrollRect ? scrollRect.get() : gameObject()->GetComponent<engine::ScrollRect>();
  if (!view) return;
  view->SetVerticalNormalizedPosition(0);
  view->SetHorizontalNormalizedPosition(0);
}

}  // namespace varnel
