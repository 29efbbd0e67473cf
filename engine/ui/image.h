#pragma once
// A picture or a plain colour on a rectangle: simple, sliced (the picture's border kept at its
// own size), or filled horizontally, vertically or radially up to a fill amount; optionally with
// rounded corners. Tint and alpha come from the colour.
#include <string>

#include "engine/assets/sprites.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite);
  // By resource name; an unknown name leaves no picture (plain colour).
  void SetSprite(std::string_view name);
  Type type() const { return type_; }
  void SetType(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top,
  // 3 left, turning clockwise unless SetFillClockwise(false).
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool cw);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float a);
  float cornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(float r);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v);

  void Populate(Mesh& mesh, float pixelScale) override;

 private:
  SpritePtr sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;
  float cornerRadius_ = 0;
  bool preserveAspect_ = false;
};

}  // namespace engine
