/*
 * Works out a canvas's scale from the window and the reference resolution, and lays the rectangle
 * of a root canvas over the window in world units. Setters raise version_ when a value changes,
 * and those that affect the scale also refresh the rectangle at once. Awake puts the canvas in a
 * shared live list, which RefreshAll and ActiveSorted walk, and OnDestroy takes it out.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/live_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {
LiveList<Canvas>& Live() {
  static LiveList<Canvas> list;
  return list;
}
}  // namespace

void Canvas::SetSortOrder(int order) {
  if (order != sortOrder_) sortOrder_ = order, ++version_;
}
void Canvas::SetReferenceResolution(Vector2 r) {
  // scaleFactor divides by both sides, so a size that is not positive is ignored.
  if (r.x <= 0 || r.y <= 0 || r == referenceResolution_) return;
  referenceResolution_ = r;
  ++version_;
  Refresh();
}
void Canvas::SetMatchWidthOrHeight(float m) {
  m = std::clamp(m, 0.0f, 1.0f);
  if (m != match_) match_ = m, ++version_, Refresh();
}

void Canvas::SetScreenMatchMode(ScreenMatchMode mode) {
  if (mode != matchMode_) matchMode_ = mode, ++version_, Refresh();
}

Vector2 Canvas::size() const {
  const float s = scaleFactor();
  return {Screen::width() / s, Screen::height() / s};
}

float Canvas::scaleFactor() const {
  // The smaller ratio makes the whole reference area fit. A 960x1080 window against 1920x1080
  // gives min(0.5, 1) = 0.5, so the canvas becomes 1920x2160.
  if (matchMode_ == ScreenMatchMode::Expand)
    return std::min(Screen::width() / referenceResolution_.x,
                    Screen::height() / referenceResolution_.y);
  // Blending logarithms treats halving and doubling evenly: ratios 0.5 and 2 at match 0.5 give 2^0
  // = 1, where a plain average would give 1.25.
  const float lw = std::log2(Screen::width() / referenceResolution_.x);
  const float lh = std::log2(Screen::height() / referenceResolution_.y);
  return std::exp2(lw + (lh - lw) * match_);
}

RectTransform* Canvas::rectTransform() const {
  return RectOf(gameObject());
}

void Canvas::Refresh() {
  RectTransform* rt = rectTransform();
  if (!rt || gameObject()->parent()) return;  // a nested canvas lives in its parent's space
  const float s = scaleFactor();
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({Screen::width() / s, Screen::height() / s});
  rt->SetAnchoredPosition({0, 0});
  // Window pixels per reference pixel, divided by window pixels per world unit.
  const float unitsPerRefPixel = s / Camera::pixelsPerUnit();
  const Vector3 scale{unitsPerRefPixel, unitsPerRefPixel, unitsPerRefPixel};
  if (!(rt->localScale() == scale)) rt->SetLocalScale(scale);
}

void Canvas::Awake() {
  UIRenderer::EnsureHooked();
  EventSystem::EnsureHooked();
  serial_ = Live().Add(this);
  Refresh();
}

void Canvas::OnDestroy() {
  Live().Remove(this);
}

std::vector<Canvas*> Canvas::ActiveSorted() {
  std::vector<Canvas*> out;
  for (auto& ref : Live().entries())
    if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && !c->gameObject()->parent())
      out.push_back(c);
  // The serial from Awake breaks ties between equal sort orders.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortOrder_ != b->sortOrder_) return a->sortOrder_ < b->sortOrder_;
    return a->serial_ < b->serial_;
  });
  return out;
}

void Canvas::RefreshAll() {
  for (auto& ref : Live().entries())
    if (Canvas* c = ref.get()) c->Refresh();
}

// Walks on to the root without stopping at the first match, so the outermost canvas wins, in line
// with ActiveSorted leaving out nested ones.
Canvas* Canvas::Of(const GameObject* o) {
  Canvas* found = nullptr;
  for (; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

Canvas* CreateCanvas(std::string name, int sortOrder) {
  GameObject* o = CreateUIObject(std::move(name));
  Canvas* c = o->AddComponent<Canvas>();
  c->SetSortOrder(sortOrder);
  return c;
}

}  // namespace engine
