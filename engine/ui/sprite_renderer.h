#pragma once
// A picture drawn in the world rather than on a canvas, in the same units (100 reference pixels
// per unit, origin at the screen centre). World sprites draw by sorting order and then in order
// of creation, behind every canvas whose sort order is at least theirs. A sprite that is a
// raycast target takes taps on its rectangle like a widget.
#include <cstdint>

#include "engine/assets/sprites.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr s);
  Color color() const { return color_; }
  void SetColor(Color c);
  // Size in world units; by default the picture's pixels over 100.
  Vector2 size() const;
  void SetSize(Vector2 s);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  // Whether a point in the object's local space lies on the sprite.
  bool HitTest(Vector2 local) const;
  std::uint64_t version() const { return version_; }

  // Geometry in local world units, centred on the object.
  const Mesh& CachedMesh(float pixelsPerUnit);

  void Awake() override;
  void OnDestroy() override;
  // Active renderers in draw order.
  static std::vector<SpriteRenderer*> ActiveSorted();

 private:
  SpritePtr sprite_;
  Color color_ = Color::White();
  Vector2 size_{-1, -1};
  int sortingOrder_ = 0;
  bool raycastTarget_ = false;
  std::uint64_t version_ = 1, builtVersion_ = 0, serial_ = 0;
  float builtScale_ = 0;
  Mesh mesh_;
};

}  // namespace engine
