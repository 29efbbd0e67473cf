#include "game/table/table_widgets.h"

#include <string>

#include "game/ui/ui_style.h"

namespace varnel {

void TableButton::OnPointerClick(engine::PointerEventData& /*data*/) {
  if (interactable && onClick) onClick();
}

std::string TextOf(const engine::GameObject* object) {
  if (!object) return {};
  auto* g = object->GetComponent<TableGraphic>();
  return g ? g->text : std::string();
}

void SetText(engine::GameObject* object, std::string_view text) {
  if (!object) return;
  if (auto* g = object->GetComponent<TableGraphic>()) g->text = std::string(text);
}

void SetColor(engine::GameObject* object, engine::Color color) {
  if (!object) return;
  if (auto* g = object->GetComponent<TableGraphic>()) g->color = color;
}

void SetInteractable(engine::GameObject* object, bool interactable) {
  if (!object) return;
  if (auto* b = object->GetComponent<TableButton>()) b->interactable = interactable;
}

bool IsInteractable(const engine::GameObject* object) {
  if (!object || !object->activeInHierarchy()) return false;
  auto* b = object->GetComponent<TableButton>();
  return b && b->interactable;
}

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

engine::Color HexColor(std::string_view hex) {
  return ParseHexColor(hex).value_or(engine::Color::White());
}

}  // namespace varnel
