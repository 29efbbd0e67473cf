/*
 * Keeps two arrangements of the table's objects and applies the one that matches the window.
 * Place, Size and Row only record entries; Apply writes them to the rect transforms, and Update
 * calls it when the orientation changes. An entry recorded after an Apply therefore waits for the
 * next one.
 */
#include "game/table/table_layout.h"

#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/table/table_widgets.h"

namespace varnel {

void TableLayout::Place(engine::GameObject* object, engine::Vector3 landscape,
                        engine::Vector3 portrait, float portraitScale) {
  placements_.push_back({object, {landscape, portrait}, {1, portraitScale}});
}

void TableLayout::Size(engine::GameObject* object, engine::Vector2 landscape,
                       engine::Vector2 portrait) {
  sizes_.push_back({object, {landscape, portrait}});
}

void TableLayout::Row(std::vector<engine::Ref<engine::GameObject>> slots, float landscapeWidth,
                      float portraitWidth) {
  rows_.push_back({std::move(slots), {landscapeWidth, portraitWidth}});
}

void TableLayout::Apply(bool portrait) {
  portrait_ = portrait;
  applied_ = true;
  // Index 0 of each recorded pair is landscape, 1 is portrait.
  const int k = portrait ? 1 : 0;
  for (const Placement& p : placements_) {
    // An object may be gone by now, so its reference is tested before use.
    engine::RectTransform* rt = p.object ? engine::RectOf(p.object.get()) : nullptr;
    if (!rt) continue;
    rt->SetAnchoredPosition({p.at[k].x * kPixelsPerUnit, p.at[k].y * kPixelsPerUnit});
    rt->SetLocalScale({p.scale[k], p.scale[k], 1});
  }
  for (const Sizing& s : sizes_) {
    if (engine::RectTransform* rt = s.object ? engine::RectOf(s.object.get()) : nullptr)
      rt->SetSizeDelta(s.size[k] * kPixelsPerUnit);
  }
  for (const SlotRow& row : rows_) {
    const std::size_t n = row.slots.size();
    // Five slots over a width of 8 give a step of 2 and x at -4, -2, 0, 2 and 4.
    const float step = n > 1 ? row.width[k] / static_cast<float>(n - 1) : 0;
    for (std::size_t i = 0; i < n; ++i) {
      engine::RectTransform* rt = row.slots[i] ? engine::RectOf(row.slots[i].get()) : nullptr;
      if (!rt) continue;
      const float x = -row.width[k] / 2 + step * static_cast<float>(i);
      // Only x changes, so a height set by a placement above survives.
      rt->SetAnchoredPosition({x * kPixelsPerUnit, rt->anchoredPosition().y});
    }
  }
}

void TableLayout::OnEnable() {
  Apply(Game::isPortrait());
}

void TableLayout::Update() {
  if (const bool portrait = Game::isPortrait(); !applied_ || portrait != portrait_) Apply(portrait);
}

}  // namespace varnel
