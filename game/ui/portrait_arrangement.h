#pragma once
// A part of a screen drawn for landscape, arranged again in a portrait window: its place, scale
// and size there (a portrait canvas is 1080 reference pixels wide), and back again when the
// window turns to landscape (a desktop window may be resized either way while it shows).
#include <functional>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace varnel {

class PortraitArrangement : public engine::Component {
 public:
  // Unset: the part keeps what it has in landscape.
  std::optional<engine::Vector2> portraitPosition;
  std::optional<engine::Vector2> portraitSize;
  float portraitScale = 1;
  // Runs after each arrangement, for a group of parts arranged together; with
  // arrangeEveryFrame also every frame in portrait, for groups whose members come and go.
  std::function<void(bool portrait)> onArrange;
  bool arrangeEveryFrame = false;

  // The scale at which a part `width` wide fits a portrait canvas with a margin on both sides.
  static float FitWidth(float width);

  void OnEnable() override { Arrange(); }
  void Update() override;
  // Arranges the part now for the window's orientation.
  void Arrange();

 private:
  bool captured_ = false;
  bool portrait_ = false;
  engine::Vector2 landscapePosition_, landscapeSize_;
  float landscapeScale_ = 1;
};

// Adds the arrangement to `object` (or returns the one it has).
PortraitArrangement* ArrangeForPortrait(engine::GameObject* object);

}  // namespace varnel
