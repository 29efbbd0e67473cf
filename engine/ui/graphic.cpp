#include "engine/ui/graphic.h"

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
  if (points.size() < 3) return;
  MeshPart part;
  part.texture = texture;
  for (std::size_t i = 0; i < points.size(); ++i)
    part.vertices.push_back({points[i], color, i < uvs.size() ? uvs[i] : Vector2{}});
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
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

bool Graphic::HitTest(Vector2 p) const {
  RectTransform* rt = rectTransform();
  return rt && rt->rect().Contains(p);
}

}  // namespace engine
