#pragma once
// Something drawn on a canvas: a rectangle's image or text. The geometry is built in the
// rectangle's local space and kept until the graphic, its rectangle or its pixel scale changes,
// so an unchanged graphic costs nothing but its transformation when the draw list is rebuilt.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct MeshPart {
  TexturePtr texture;
  std::vector<Vertex> vertices;  // local reference pixels
  std::vector<int> indices;
};

struct Mesh {
  std::vector<MeshPart> parts;
  // A quad; corners bottom-left, top-left, top-right, bottom-right with their uvs.
  void AddQuad(const TexturePtr& texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4],
               Color color);
  // A convex polygon as a fan around its first point.
  void AddFan(const TexturePtr& texture, const std::vector<Vector2>& points,
              const std::vector<Vector2>& uvs, Color color);
  void Clear() { parts.clear(); }
};

// Changes a graphic's mesh after it is built (text gradients, per-glyph effects). Glyph quads
// come with their vertices in the order top-left, top-right, bottom-right, bottom-left.
class MeshModifier : public Component {
 public:
  virtual void ModifyMesh(Mesh& mesh) = 0;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void SetGraphicDirty();
};

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c);
  void SetAlpha(float a);
  // A picture that looks the same at any angle (a plain ring): turning it alone, as a spinning
  // indicator does, draws nothing new.
  bool rotationInvariant() const { return rotationInvariant_; }
  void SetRotationInvariant(bool v) { rotationInvariant_ = v; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  std::uint64_t version() const { return version_; }
  // Asks for the geometry to be rebuilt on the next draw.
  void SetVerticesDirty() { ++version_; }
  RectTransform* rectTransform() const { return RectOf(gameObject()); }

  // Fills mesh in local space; pixelScale is window pixels per local unit, for rasterising
  // text and vector pictures at the size drawn.
  virtual void Populate(Mesh& mesh, float pixelScale) = 0;
  // The cached geometry, rebuilt when stale.
  const Mesh& CachedMesh(float pixelScale);
  // Whether a point in local space hits this graphic (its rectangle by default).
  virtual bool HitTest(Vector2 localPoint) const;
  // Graphics that draw nothing but take hits (an invisible tap area).
  virtual bool drawsNothing() const { return false; }

  void OnEnable() override { SetVerticesDirty(); }
  void OnDisable() override { SetVerticesDirty(); }

 protected:
  void Changed() { ++version_; }

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  bool rotationInvariant_ = false;
  std::uint64_t version_ = 1;
  std::uint64_t builtVersion_ = 0;
  Rect builtRect_;
  float builtScale_ = 0;
  Mesh mesh_;
};

// Draws nothing and takes every hit on its rectangle.
class TransparentGraphic : public Graphic {
 public:
  void Populate(Mesh&, float) override {}
  bool drawsNothing() const override { return true; }
};

}  // namespace engine
