/*
 * Builds the triangles of a graphic and keeps them until they go stale. Setters and mesh modifiers
 * only raise a version number; the work waits for CachedMesh, which compares version, rectangle
 * and pixel scale with those of the last build, then has Populate fill the mesh and the enabled
 * modifiers alter it. AddQuad and AddFan append at most one part a call.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.h"

namespace engine {

void Mesh::AddQuad(const TexturePtr& texture, const Vector2 (&c)[4], const Vector2 (&uv)[4],
                   Color color) {
  MeshPart part;
  part.texture = texture;
  for (int i = 0; i < 4; ++i) part.vertices.push_back({c[i], color, uv[i]});
  part.indices = {0, 1, 2, 0, 2, 3};
  parts.push_back(std::move(part));
}

void Mesh::AddFan(const TexturePtr& texture, const std::vector<Vector2>& points,
                  const std::vector<Vector2>& uvs, Color color) {
  // Points that (nearly) repeat the one before are dropped: an outline whose straight side has
  // no length gives two ends a hair apart, and the sliver between their triangles shows as a
  // dashed line where the colour is translucent.
  auto same = [](Vector2 a, Vector2 b) {
    // The tolerance grows with the coordinates, as float rounding does: 0.0001 near the origin,
    // 0.2 at 2000.
    const float scale = std::max({1.0f, std::fabs(a.x), std::fabs(a.y)});
    return std::fabs(a.x - b.x) <= 1e-4f * scale && std::fabs(a.y - b.y) <= 1e-4f * scale;
  };
  MeshPart part;
  part.texture = texture;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!part.vertices.empty() && same(points[i], part.vertices.back().position)) continue;
    // An outline that closes on its first point would otherwise end in a triangle without area.
    if (i + 1 == points.size() && part.vertices.size() > 1 &&
        same(points[i], part.vertices.front().position))
      continue;
    // i counts the points as given, so each uv stays with its point after a drop.
    part.vertices.push_back({points[i], color, i < uvs.size() ? uvs[i] : Vector2{}});
  }
  if (part.vertices.size() < 3) return;
  for (int i = 1; i + 1 < static_cast<int>(part.vertices.size()); ++i) {
    part.indices.push_back(0);
    part.indices.push_back(i);
    part.indices.push_back(i + 1);
  }
  parts.push_back(std::move(part));
}

void MeshModifier::OnEnable() {
  SetGraphicDirty();
}
void MeshModifier::OnDisable() {
  SetGraphicDirty();
}
void MeshModifier::SetGraphicDirty() {
  if (gameObject())
    if (auto* g = gameObject()->GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Graphic::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  Changed();
}

void Graphic::SetAlpha(float a) {
  Color c = color_;
  c.a = a;
  SetColor(c);
}

const Mesh& Graphic::CachedMesh(float pixelScale) {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  if (builtVersion_ == version_ && builtRect_ == r && builtScale_ == pixelScale) return mesh_;
  // Noted before Populate runs, so a change made during the build leaves version_ ahead and the
  // next call builds again.
  builtVersion_ = version_;
  builtRect_ = r;
  builtScale_ = pixelScale;
  mesh_.Clear();
  ++RenderStats::Get().meshBuilds;
  Populate(mesh_, pixelScale);
  for (auto* m : gameObject()->GetComponents<MeshModifier>())
    if (m->isActiveAndEnabled()) m->ModifyMesh(mesh_);
  return mesh_;
}

// Only the rectangle counts here: a point that the mesh leaves uncovered still hits.
bool Graphic::HitTest(Vector2 p) const {
  RectTransform* rt = rectTransform();
  return rt && rt->rect().Contains(p);
}

}  // namespace engine
