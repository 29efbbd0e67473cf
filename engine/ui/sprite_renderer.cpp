/*
 * Draws sprites in the world as single quads and keeps the live ones in one shared list. Awake
 * registers a renderer and OnDestroy removes it; ActiveSorted reads the list in drawing order.
 * Setters raise version_ on a real change, and CachedMesh rebuilds when that or the scale differs
 * from the last build.
 */
#include "engine/ui/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/live_list.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {
LiveList<SpriteRenderer>& Live() {
  static LiveList<SpriteRenderer> list;
  return list;
}
}  // namespace

void SpriteRenderer::SetSprite(SpritePtr s) {
  if (s != sprite_) sprite_ = std::move(s), ++version_;
}
void SpriteRenderer::SetColor(Color c) {
  if (!(c == color_)) color_ = c, ++version_;
}
Vector2 SpriteRenderer::size() const {
  // A negative x means no size was set, so the sprite's own size counts at 100 pixels per unit:
  // 256 x 128 becomes 2.56 x 1.28.
  if (size_.x >= 0) return size_;
  return sprite_ ? Vector2{sprite_->width() / 100.0f, sprite_->height() / 100.0f} : Vector2{1, 1};
}
void SpriteRenderer::SetSize(Vector2 s) {
  if (!(s == size_)) size_ = s, ++version_;
}
void SpriteRenderer::SetSortingOrder(int order) {
  if (order != sortingOrder_) sortingOrder_ = order, ++version_;
}

// Expects p relative to the sprite's centre; points on the edge count as hits.
bool SpriteRenderer::HitTest(Vector2 p) const {
  const Vector2 s = size();
  return p.x >= -s.x / 2 && p.x <= s.x / 2 && p.y >= -s.y / 2 && p.y <= s.y / 2;
}

const Mesh& SpriteRenderer::CachedMesh(float ppu) {
  if (builtVersion_ == version_ && builtScale_ == ppu) return mesh_;
  builtVersion_ = version_;
  builtScale_ = ppu;
  mesh_.Clear();
  ++RenderStats::Get().meshBuilds;
  const Vector2 s = size();
  TexturePtr tex = sprite_ ? sprite_->TextureFor(static_cast<int>(std::ceil(s.x * ppu)),
                                                 static_cast<int>(std::ceil(s.y * ppu)))
                           : nullptr;
  const Vector2 corners[4] = {
      {-s.x / 2, -s.y / 2}, {-s.x / 2, s.y / 2}, {s.x / 2, s.y / 2}, {s.x / 2, -s.y / 2}};
  // The lower corners take v = 1, so v runs downwards through the picture.
  const Vector2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  mesh_.AddQuad(tex, corners, uvs, color_);
  return mesh_;
}

void SpriteRenderer::Awake() {
  UIRenderer::EnsureHooked();
  serial_ = Live().Add(this);
}

void SpriteRenderer::OnDestroy() {
  Live().Remove(this);
}

std::vector<SpriteRenderer*> SpriteRenderer::ActiveSorted() {
  std::vector<SpriteRenderer*> out;
  for (auto& r : Live().entries())
    if (SpriteRenderer* s = r.get(); s && s->isActiveAndEnabled()) out.push_back(s);
  // Equal orders fall back to the creation serial, so later sprites come later in the result.
  std::stable_sort(out.begin(), out.end(), [](SpriteRenderer* a, SpriteRenderer* b) {
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
    return a->serial_ < b->serial_;
  });
  return out;
}

}  // namespace engine
