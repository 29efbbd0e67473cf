#pragma once
// Small helpers the table uses over the engine's widgets: texts of labels, colours of
// graphics, interactable buttons, and builders of widgets placed in world units (100 reference
// pixels each), the units the table's layout and moves are written in.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

namespace varnel {

inline constexpr float kPixelsPerUnit = 100.f;

// The table's palette: its dark panels, gold figures and the ink on white bubbles.
inline constexpr engine::Color kTablePanel{0.07f, 0.11f, 0.15f, 0.94f};
inline constexpr engine::Color kTableGold{0.96f, 0.77f, 0.26f, 1};
inline constexpr engine::Color kTableInk{0.12f, 0.13f, 0.16f, 1};

// The text of an object's label; empty when it has none.
std::string TextOf(const engine::GameObject* object);
void SetText(engine::GameObject* object, std::string_view text);
// The colour of an object's image or label.
void SetColor(engine::GameObject* object, engine::Color color);
void SetInteractable(engine::GameObject* object, bool interactable);
// Active in the hierarchy with an interactable button.
bool IsInteractable(const engine::GameObject* object);
void SetActive(engine::GameObject* object, bool active);

// "#rrggbb" to a colour; white when it does not parse.
engine::Color HexColor(std::string_view hex);

// A UI object at `at` (world units from the parent's centre) of `size` world units.
engine::GameObject* UIObject(const char* name, engine::GameObject* parent, engine::Vector3 at,
                             engine::Vector2 size = {0, 0});
// An image filling its object: a plain colour with rounded corners (radius in world units),
// or the named picture tinted by the colour.
engine::Image* AddImage(engine::GameObject* object, engine::Color color, float cornerRadius = 0,
                        std::string_view sprite = {});
engine::Label* AddLabel(engine::GameObject* object, std::string_view text, float fontSize,
                        engine::Color color = engine::Color::White(), bool bold = false);
engine::Button* AddButton(engine::GameObject* object, std::function<void()> onClick = {});
void SetOnClick(engine::GameObject* object, std::function<void()> onClick);

// The table's own pictures (ring, card back pattern, the Dunlo emblem), registered once.
void RegisterTableSprites();

}  // namespace varnel
