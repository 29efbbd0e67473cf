#pragma once
// Colour effects for labels, applied glyph by glyph each time the label's mesh is rebuilt.
// A glyph quad's vertices come top-left, top-right, bottom-right, bottom-left, at the quad
// positions (0, 1), (1, 1), (1, 0), (0, 0); each vertex colour is multiplied by the effect's.
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace varnel {

// A two-colour gradient across each character, turned by m_angle degrees: at 0 each character
// runs from m_color2 at its bottom to m_color1 at its top.
class UITextGradient : public engine::MeshModifier {
 public:
  engine::Color m_color1 = engine::Color::White();
  engine::Color m_color2 = engine::Color::White();
  float m_angle = 0;

  void ModifyMesh(engine::Mesh& mesh) override;
  // The colour at quad position p.
  engine::Color ColorAt(engine::Vector2 p) const;
};

// Each corner of every character takes its own colour, blended across the character.
class UITextCornersGradient : public engine::MeshModifier {
 public:
  engine::Color m_topLeftColor = engine::Color::White();
  engine::Color m_topRightColor = engine::Color::White();
  engine::Color m_bottomRightColor = engine::Color::White();
  engine::Color m_bottomLeftColor = engine::Color::White();

  void ModifyMesh(engine::Mesh& mesh) override;
  engine::Color ColorAt(engine::Vector2 p) const;
};

}  // namespace varnel
