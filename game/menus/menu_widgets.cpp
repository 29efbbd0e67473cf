/*
 * Assembles the menu's controls and window frames out of engine nodes and components. Button and
 * TextButton share Base, which makes the body and an empty caption node, and then label that node
 * through LocText or Text. WindowFrame uses the same pieces to lay out backdrop, panel, header and
 * close button, and leaves a child named Body that BodyOf finds again by that name. Click handlers
 * go through OnClick, which ties them to an owner's lifetime.
 */
#include "game/menus/menu_widgets.h"

#include <algorithm>

#include "engine/assets/fonts.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/ui/fit_text.h"
#include "game/ui/portrait_arrangement.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_text.h"
#include "game/ui/ui_window.h"

namespace varnel::menu {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

engine::Label* Text(GameObject* o, const std::string& text, float size, Color color,
                    engine::TextAlign align, bool bold) {
  auto* label = o->AddComponent<engine::Label>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetFontStyle(bold ? engine::kFontBold : engine::kFontRegular);
  label->SetAlignment(align);
  label->SetVerticalAlignment(engine::TextVAlign::Middle);
  label->SetWrap(false);  // one line that shrinks to fit; paragraphs ask for wrapping
  label->SetRaycastTarget(false);
  o->AddComponent<FitText>()->maxSize = size;
  return label;
}

engine::Label* LocText(GameObject* o, LKeys key, float size, Color color, engine::TextAlign align,
                       bool bold) {
  engine::Label* label = Text(o, Game::GetLocTxt(key), size, color, align, bold);
  o->AddComponent<UIText>();
  // The text above is resolved once; the stored key is what lets it be looked up again after a
  // language change.
  o->AddComponent<UILocalizedText>()->key = key;
  return label;
}

namespace {

struct Look {
  const char* style;  // a shared button style, or none for a plain colour
  Color color;
  Color ink;
};

// Primary and Secondary take their look from a shared style over a white fill; the other three
// have no style and show the colour given here.
Look LookOf(ButtonLook look) {
  switch (look) {
    case ButtonLook::Primary:
      return {"PrimaryButton", Color::White(), Color::White()};
    case ButtonLook::Secondary:
      return {"SecondaryButton", Color::White(), kInk};
    case ButtonLook::Gold:
      return {nullptr, kGold, kInk};
    case ButtonLook::Light:
      return {nullptr, Color::White(), kInk};
    case ButtonLook::Dark:
      return {nullptr, {0.10f, 0.16f, 0.14f, 0.92f}, Color::White()};
  }
  return {nullptr, Color::White(), kInk};
}

// Returns the button and, through caption, an empty stretched node that the caller has to label;
// caption must not be null.
UIButton* Base(GameObject* parent, const char* name, Vector2 size, Vector2 position,
               ButtonLook look, GameObject** caption) {
  const Look l = LookOf(look);
  GameObject* o = Node(name, parent, size, position);
  Fill(o, l.color, size.y / 2);
  auto* button = o->AddComponent<UIButton>();
  button->_hasAnimationOnEnable = false;
  if (l.style) button->_style = SharedStyle<UIButtonStyle>(l.style);
  *caption = Stretched("Text", o);
  // A third of the height, at most 20: a button 45 high gets 15, one 84 high gets 20 instead of
  // 28.
  const float margin = std::min(size.y / 3, 20.0f);
  engine::RectOf(*caption)->Stretch(margin, 4, margin, 4);
  return button;
}

}  // namespace

UIButton* Button(GameObject* parent, const char* name, LKeys key, Vector2 size, Vector2 position,
                 ButtonLook look, float fontSize) {
  GameObject* caption = nullptr;
  UIButton* button = Base(parent, name, size, position, look, &caption);
  LocText(caption, key, fontSize, LookOf(look).ink);
  return button;
}

UIButton* TextButton(GameObject* parent, const char* name, const std::string& text, Vector2 size,
                     Vector2 position, ButtonLook look, float fontSize) {
  GameObject* caption = nullptr;
  UIButton* button = Base(parent, name, size, position, look, &caption);
  Text(caption, text, fontSize, LookOf(look).ink);
  return button;
}

UIButton* IconButton(GameObject* parent, const char* name, const std::string& glyph, LKeys caption,
                     Vector2 position, Color color) {
  GameObject* o = Node(name, parent, {150, 150}, position);
  Fill(o, color, 75);
  auto* button = o->AddComponent<UIButton>();
  button->_hasAnimationOnEnable = false;
  GameObject* face = Node("Glyph", o, {96, 96});
  // A slash marks a sprite name such as "ui/coin"; without one the string is drawn as text, so a
  // text glyph must not contain a slash.
  if (glyph.find('/') != std::string::npos) {
    face->AddComponent<engine::Image>()->SetSprite(std::string_view(glyph));
    face->GetComponent<engine::Image>()->SetRaycastTarget(false);
    face->SetTag(Game::TAG_NONBUTTONCHILDTAG);
  } else {
    Text(face, glyph, 64, Color::White());
  }
  // Narrower than the buttons' spacing, so that neighbouring captions never touch.
  GameObject* label = Node("Caption", o, {176, 64}, {0, -116});
  LocText(label, caption, 28, Color::White())->SetWrap(true);
  return button;
}

// A text field with its placeholder text.
engine::InputField* Field(GameObject* parent, const char* name, Vector2 size, Vector2 position,
                          LKeys placeholder, float fontSize, bool multiLine) {
  GameObject* o = Node(name, parent, size, position);
  Fill(o, kPanelRule, 22);  // the rim
  // Inset by 4 with a radius 4 smaller, so the rim keeps an even width round the corners; taps
  // pass through to the node that carries the InputField.
  Fill(Stretched("Inner", o, 4), Color::White(), 18)->SetRaycastTarget(false);
  GameObject* textNode = Stretched("Text", o);
  engine::Label* text =
      Text(textNode, "", fontSize, kInk,
           multiLine ? engine::TextAlign::Left : engine::TextAlign::Center, false);
  text->SetMargins({20, 10, 20, 10});
  if (multiLine) {
    text->SetWrap(true);
    text->SetVerticalAlignment(engine::TextVAlign::Top);
  }
  // Typed text keeps its size instead of shrinking as it grows; the placeholder keeps its FitText,
  // so a long translation can still shrink.
  textNode->GetComponent<FitText>()->SetEnabled(false);
  GameObject* hint = Stretched("Placeholder", o);
  engine::Label* hintLabel =
      LocText(hint, placeholder, fontSize, {0.55f, 0.52f, 0.48f, 1},
              multiLine ? engine::TextAlign::Left : engine::TextAlign::Center, false);
  hintLabel->SetMargins({20, 10, 20, 10});
  if (multiLine) {
    hintLabel->SetWrap(true);
    hintLabel->SetVerticalAlignment(engine::TextVAlign::Top);
  }
  // Added last because it needs both children: the typed text as a label, the placeholder as a
  // whole node.
  auto* field = o->AddComponent<engine::InputField>();
  field->SetTextComponent(text);
  field->SetPlaceholder(hint);
  return field;
}

void PaintSelected(UIButton* button, bool selected) {
  button->SetBaseColor(selected ? kGold : Color::White());
}

void OnClick(UIButton* button, engine::Component* owner, std::function<void()> fn) {
  // Only owner is checked before the call, so any other object that fn captures needs its own Ref
  // and check.
  button->onButtonPressAction.Subscribe(
      [self = engine::Ref<engine::Component>(owner), fn = std::move(fn)] {
        if (self) fn();
      });
}

// Listing the window with the controller is left to the caller. The window argument is written
// without a check and must not be null.
GameObject* WindowFrame(GameObject* parent, UIWindows id, LKeys title, Vector2 size,
                        UIWindow** window, std::function<void()> onClose) {
  GameObject* root = Stretched(std::string(EnumName(id)).c_str(), parent);
  Fill(root, {0.01f, 0.04f, 0.03f, 0.62f});  // the backdrop takes the taps beneath
  root->AddComponent<engine::CanvasGroup>();
  auto* w = root->AddComponent<UIWindow>();
  w->windowName = id;
  w->panelEntryPos = {0, -160};
  w->panelExitPos = {0, -160};
  w->showBannerAd = false;
  *window = w;

  GameObject* panel = Node("Panel", root, size);
  Fill(panel, kPanel, 36);
  // A portrait window shows the whole window, as large as its width allows.
  ArrangeForPortrait(panel)->portraitScale = PortraitArrangement::FitWidth(size.x);
  GameObject* header = Node("Header", panel, {size.x, 120});
  engine::RectOf(header)->SetAnchors({0, 1}, {1, 1});
  engine::RectOf(header)->SetPivot({0.5f, 1});
  // With the anchors spread across the panel's width, the size is a difference from it: 0 means
  // full width, and the height stays 120.
  engine::RectOf(header)->SetSizeDelta({0, 120});
  engine::RectOf(header)->SetAnchoredPosition({0, 0});
  GameObject* titleNode = Stretched("Title", header);
  // The close button reaches 112 in from the right edge (70 + 42), so 130 keeps the title clear of
  // it; the same on the left keeps the title centred.
  engine::RectOf(titleNode)->Stretch(130, 10, 130, 0);
  LocText(titleNode, title, 52, kInk);
  GameObject* rule = Node("Rule", header, {-96, 4});
  engine::RectOf(rule)->SetAnchors({0, 0}, {1, 0});
  engine::RectOf(rule)->SetPivot({0.5f, 0});
  engine::RectOf(rule)->SetSizeDelta({-96, 4});
  engine::RectOf(rule)->SetAnchoredPosition({0, 0});
  Fill(rule, kPanelRule)->SetRaycastTarget(false);

  // A zero-size node pinned to the top right corner, so the button keeps its offset when a
  // portrait window resizes the panel.
  GameObject* closeHolder = Node("CloseButtonAnchor", panel, {0, 0});
  engine::RectOf(closeHolder)->SetAnchors({1, 1}, {1, 1});
  UIButton* close = TextButton(closeHolder, "CloseButton", "\xC3\x97", {84, 84}, {-70, -62},
                               ButtonLook::Dark, 52);
  close->gameObject()->GetComponent<engine::Image>()->SetColor({0.80f, 0.25f, 0.22f, 1});
  // onClose replaces the closing rather than preceding it, so a handler passed in has to close the
  // window itself.
  if (onClose)
    OnClick(close, w, std::move(onClose));
  else
    OnClick(close, w, [w = engine::Ref<UIWindow>(w)] {
      if (w) w->CloseWindow(false);
    });

  GameObject* body = Stretched("Body", panel);
  // 140 clears the 120-high header with 20 to spare; a 1240 x 800 panel leaves a body of 1144 x
  // 620.
  engine::RectOf(body)->Stretch(48, 40, 48, 140);
  return panel;
}

void TallInPortrait(GameObject* panel) {
  auto* portrait = panel->GetComponent<PortraitArrangement>();
  if (!portrait) return;
  const float width = engine::RectOf(panel)->sizeDelta().x;
  // The height is divided by the scale so that it comes to 1500 once scaled: at a scale of 1.5 the
  // sheet is 1000 high. This holds while portraitScale is still the FitWidth value that
  // WindowFrame set.
  portrait->portraitSize =
      Vector2{width, kPortraitSheetHeight / PortraitArrangement::FitWidth(width)};
}

GameObject* BodyOf(GameObject* panel) {
  for (std::size_t i = 0; i < panel->childCount(); ++i)
    if (panel->GetChild(i)->name() == "Body") return panel->GetChild(i);
  return nullptr;
}

std::string LanguageName(int code) {
  // The French name is split because a hex escape swallows every hex digit after it, and the a of
  // "ais" is one.
  static const char* const kNames[] = {"English",
                                       "Fran\xC3\xA7"
                                       "ais",
                                       "Deutsch",
                                       "Espa\xC3\xB1ol",
                                       "Italiano",
                                       "Portugu\xC3\xAAs"};
  // Code 2 gives Deutsch, and -1 or 6 gives an empty string; a seventh name needs the bound raised
  // too.
  return code >= 0 && code < 6 ? kNames[code] : "";
}

}  // namespace varnel::menu
