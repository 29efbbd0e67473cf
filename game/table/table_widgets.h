#pragma once
// The table's own minimal widgets: a coloured shape or a line of text, and a tappable button.
// They carry what the table decides (texts, colours, which buttons take taps) so the round runs
// and is tested headless; the renderer draws them from these fields.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/pointer.h"

namespace varnel {

class TableGraphic : public engine::Component {
 public:
  enum class Shape { Text, Rect, RoundRect, Circle, Ring };

  TableGraphic() = default;
  TableGraphic(Shape shape, engine::Vector2 size, engine::Color color)
      : shape(shape), size(size), color(color) {}

  Shape shape = Shape::Text;
  engine::Vector2 size{1, 1};  // world units
  engine::Color color = engine::Color::White();
  std::string text;
  float fontSize = 0.4f;   // world units
  float fillAmount = 1.f;  // the share of a ring drawn (turn timer fill)
};

class TableButton : public engine::Component, public engine::IPointerClickHandler {
 public:
  explicit TableButton(std::function<void()> onClick = {}) : onClick(std::move(onClick)) {}
  void OnPointerClick(engine::PointerEventData& data) override;

  bool interactable = true;
  std::function<void()> onClick;
};

// The text of an object's TableGraphic; empty when it has none.
std::string TextOf(const engine::GameObject* object);
void SetText(engine::GameObject* object, std::string_view text);
void SetColor(engine::GameObject* object, engine::Color color);
void SetInteractable(engine::GameObject* object, bool interactable);
bool IsInteractable(const engine::GameObject* object);
void SetActive(engine::GameObject* object, bool active);

// "#rrggbb" to a colour; white when it does not parse.
engine::Color HexColor(std::string_view hex);

}  // namespace varnel
