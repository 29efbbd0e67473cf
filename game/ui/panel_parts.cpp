/*
 * Builds the pieces of a panel from small helpers that can be combined. Node and Stretched create
 * an object under a parent; Fill, Text and Styled each add one component to an existing object and
 * return it for further settings. Button joins these into a complete control.
 */
#include "game/ui/panel_parts.h"

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_text.h"

namespace varnel::panel {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

GameObject* Node(const char* name, GameObject* parent, Vector2 size, Vector2 position) {
  GameObject* o = engine::CreateUIObject(name, parent);
  auto* rt = engine::RectOf(o);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return o;
}

GameObject* Stretched(const char* name, GameObject* parent, float margin) {
  GameObject* o = engine::CreateUIObject(name, parent);
  auto* rt = engine::RectOf(o);
  // Anchors on opposite corners make the rectangle follow the parent's size, so the margins hold
  // when the parent is resized.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->Stretch(margin, margin, margin, margin);
  return o;
}

engine::Image* Fill(GameObject* o, Color color, float cornerRadius) {
  auto* image = o->AddComponent<engine::Image>();
  image->SetColor(color);
  image->SetCornerRadius(cornerRadius);
  return image;
}

engine::Label* Text(GameObject* o, float size, Color color, int fontStyle) {
  auto* label = o->AddComponent<engine::Label>();
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetFontStyle(fontStyle);
  label->SetAlignment(engine::TextAlign::Center);
  label->SetVerticalAlignment(engine::TextVAlign::Middle);
  label->SetRaycastTarget(false);
  return label;
}

// Adds a new UIText at each call, so call it once for a label.
UIText* Styled(engine::Label* label, const char* textStyle) {
  auto* text = label->gameObject()->AddComponent<UIText>();
  text->_style = SharedStyle<UITextStyle>(textStyle);
  return text;
}

// The label is written through `text` without a check, so the pointer must not be null. A null
// buttonStyle or textStyle skips that style, leaving the fill or the label's size and ink as set
// here.
UIButton* Button(const char* name, GameObject* parent, Vector2 size, Vector2 position,
                 const char* buttonStyle, const char* textStyle, Color ink, engine::Label** text) {
  GameObject* o = Node(name, parent, size, position);
  // A radius of half the height rounds the ends fully: a button 80 high gets 40.
  Fill(o, {0.18f, 0.58f, 0.30f, 1}, size.y / 2);
  auto* button = o->AddComponent<UIButton>();
  if (buttonStyle) button->_style = SharedStyle<UIButtonStyle>(buttonStyle);
  *text = Text(Stretched("Text", o), 40, ink, engine::kFontBold);
  if (textStyle) Styled(*text, textStyle);
  return button;
}

}  // namespace varnel::panel
