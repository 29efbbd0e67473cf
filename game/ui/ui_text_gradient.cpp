/*
 * Tints label meshes by giving each glyph corner a colour and multiplying it into the vertex. Both
 * ModifyMesh methods hand their own ColorAt to Tint, which calls it with the quad position of each
 * vertex.
 */
#include "game/ui/ui_text_gradient.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace varnel {

namespace {
using engine::Color;
using engine::Vector2;

constexpr Vector2 kQuadPositions[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The counter runs on across parts, so corners line up only while each part holds whole quads of
// four vertices.
void Tint(engine::Mesh& mesh, const std::function<Color(Vector2)>& colorAt) {
  std::size_t i = 0;
  for (auto& part : mesh.parts)
    for (auto& v : part.vertices) v.color = Multiply(v.color, colorAt(kQuadPositions[i++ % 4]));
}
}  // namespace

Color UITextGradient::ColorAt(Vector2 p) const {
  const float a = m_angle * std::numbers::pi_v<float> / 180.0f;
  // Projects the offset from the centre onto the gradient's direction. At 0 degrees t is p.y, at
  // 90 it is p.x; at 45 the corner (1, 1) reaches about 1.21 and is clamped to 1.
  const float t =
      std::clamp(std::sin(a) * (p.x - 0.5f) + std::cos(a) * (p.y - 0.5f) + 0.5f, 0.0f, 1.0f);
  return Lerp(m_color2, m_color1, t);
}

void UITextGradient::ModifyMesh(engine::Mesh& mesh) {
  Tint(mesh, [this](Vector2 p) { return ColorAt(p); });
}

Color UITextCornersGradient::ColorAt(Vector2 p) const {
  const Color bottom = Lerp(m_bottomLeftColor, m_bottomRightColor, p.x);
  const Color top = Lerp(m_topLeftColor, m_topRightColor, p.x);
  return Lerp(bottom, top, p.y);
}

void UITextCornersGradient::ModifyMesh(engine::Mesh& mesh) {
  Tint(mesh, [this](Vector2 p) { return ColorAt(p); });
}

}  // namespace varnel
