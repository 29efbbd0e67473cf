#pragma once
// Styled pictures: UIImage on a widget image, UISpriteRenderer on a picture drawn in the world,
// and the invisible tap area.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "game/ui/ui_framework.h"
#include "game/ui/ui_style.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

namespace varnel {

// The picture and colour a style gives: the atlas sprite the asset names when its type is
// Atlas, else the entry's own sprite; the entry's colour.
struct StyledPicture {
  std::string sprite;
  engine::Color color;
};
std::optional<StyledPicture> PictureOf(const UIImageStyle* style);

class UIImage : public UIFramework {
 public:
  std::shared_ptr<const UIImageStyle> _style;
  bool _overrideSprite = false;  // keep the scene's picture
  engine::Ref<engine::Image> _sprite;

  void Awake() override;
  void UpdateUI() override;
  void ApplyStyle();
};

// Styles itself only through UpdateUI.
class UISpriteRenderer : public UIFramework {
 public:
  std::shared_ptr<const UIImageStyle> _style;
  bool _overrideSprite = false;
  engine::Ref<engine::SpriteRenderer> _sprite;

  void Awake() override;
  void UpdateUI() override;
  void ApplyStyle();
};

// Draws nothing and takes every tap on its rectangle.
class UITransparentButton : public engine::TransparentGraphic {};

}  // namespace varnel
