/*
 * Lets table code work on labels, graphics and buttons through a plain GameObject pointer, and
 * builds them in world units. The readers and setters look the component up at each call; a null
 * object or an absent component makes them do nothing or return an empty or false answer, so
 * callers need no checks. The builders use their object unchecked and need a live one: UIObject
 * makes and places it, then AddImage, AddLabel and AddButton attach a component and return it for
 * further settings. Pictures are registered under names, which AddImage takes as its sprite.
 */
#include "game/table/table_widgets.h"

#include "engine/assets/fonts.h"
#include "engine/assets/sprites.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/ui/ui_style.h"

namespace varnel {

using engine::GameObject;

std::string TextOf(const GameObject* object) {
  if (!object) return {};
  auto* label = object->GetComponent<engine::Label>();
  return label ? label->text() : std::string();
}

void SetText(GameObject* object, std::string_view text) {
  if (!object) return;
  if (auto* label = object->GetComponent<engine::Label>()) label->SetText(std::string(text));
}

// The lookup asks for engine::Graphic, not a concrete widget, so one call serves images and labels
// alike.
void SetColor(GameObject* object, engine::Color color) {
  if (!object) return;
  if (auto* g = object->GetComponent<engine::Graphic>()) g->SetColor(color);
}

void SetInteractable(GameObject* object, bool interactable) {
  if (!object) return;
  auto* b = object->GetComponent<engine::Button>();
  // Without a button the function ends here, so a plain picture passed by mistake is not dimmed.
  if (!b) return;
  b->SetInteractable(interactable);
  // A button that takes no taps looks it; a card's greying is its own overlay.
  if (auto* image = object->GetComponent<engine::Image>()) image->SetAlpha(interactable ? 1 : 0.4f);
}

// The hierarchy is checked first: a button whose own flag is on still answers false while it or a
// parent is hidden.
bool IsInteractable(const GameObject* object) {
  if (!object || !object->activeInHierarchy()) return false;
  auto* b = object->GetComponent<engine::Button>();
  return b && b->IsInteractable();
}

void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

engine::Color HexColor(std::string_view hex) {
  return ParseHexColor(hex).value_or(engine::Color::White());
}

GameObject* UIObject(const char* name, GameObject* parent, engine::Vector3 at,
                     engine::Vector2 size) {
  GameObject* o = engine::CreateUIObject(name, parent);
  engine::RectTransform* rt = engine::RectOf(o);
  // At 100 pixels a unit, `at` {1.5, -2} becomes the anchored position (150, -200). The z of `at`
  // is not used.
  rt->SetAnchoredPosition({at.x * kPixelsPerUnit, at.y * kPixelsPerUnit});
  rt->SetSizeDelta({size.x * kPixelsPerUnit, size.y * kPixelsPerUnit});
  return o;
}

engine::Image* AddImage(GameObject* object, engine::Color color, float cornerRadius,
                        std::string_view sprite) {
  auto* image = object->AddComponent<engine::Image>();
  image->SetColor(color);
  // The radius is scaled like the sizes, so 0.12 gives 12 pixels; zero or less leaves the image's
  // own corner setting alone.
  if (cornerRadius > 0) image->SetCornerRadius(cornerRadius * kPixelsPerUnit);
  if (!sprite.empty()) image->SetSprite(sprite);
  return image;
}

engine::Label* AddLabel(GameObject* object, std::string_view text, float fontSize,
                        engine::Color color, bool bold) {
  auto* label = object->AddComponent<engine::Label>();
  label->SetText(std::string(text));
  // Font sizes are world units too: 0.3 here is a 30 pixel font.
  label->SetFontSize(fontSize * kPixelsPerUnit);
  label->SetColor(color);
  label->SetAlignment(engine::TextAlign::Center);
  label->SetVerticalAlignment(engine::TextVAlign::Middle);
  label->SetWrap(false);
  // The text must not take the pointer hit, or a tap on a captioned button could land on the label
  // instead.
  label->SetRaycastTarget(false);
  if (bold) label->SetFontStyle(engine::kFontBold);
  return label;
}

engine::Button* AddButton(GameObject* object, std::function<void()> onClick) {
  auto* button = object->AddComponent<engine::Button>();
  // An empty function is not subscribed, because calling an empty std::function throws; the button
  // can get its handler later from SetOnClick.
  if (onClick) button->onClick.Subscribe(std::move(onClick));
  return button;
}

// Subscribes the handler beside those already there, so a second call adds to the first instead of
// replacing it.
void SetOnClick(GameObject* object, std::function<void()> onClick) {
  if (!object) return;
  if (auto* b = object->GetComponent<engine::Button>()) b->onClick.Subscribe(std::move(onClick));
}

void RegisterTableSprites() {
  // The ring stands for the whole set, since the pictures are all added in one call; a later call
  // returns here.
  if (engine::Sprites::Get("table/ring")) return;
  using engine::Sprite;
  // White, so that the image's colour can tint it. Half the stroke lies outside the circle, which
  // makes the outer radius 58 + 5 = 63, just inside the half width of 64.
  engine::Sprites::Add(Sprite::FromSvg(
      "table/ring",
      "<svg xmlns='http://www.w3.org/2000/svg' width='128' height='128'>"
      "<circle cx='64' cy='64' r='58' fill='none' stroke='#ffffff' stroke-width='10'/></svg>"));
  engine::Sprites::Add(Sprite::FromSvg(
      "table/card_back",
      "<svg xmlns='http://www.w3.org/2000/svg' width='130' height='190'>"
      "<rect x='0' y='0' width='130' height='190' rx='12' fill='#7a1f2b'/>"
      "<rect x='9' y='9' width='112' height='172' rx='8' fill='none' stroke='#e8c97a' "
      "stroke-width='3'/>"
      "<path d='M65 30 L100 95 L65 160 L30 95 Z' fill='none' stroke='#e8c97a' stroke-width='4'/>"
      "<path d='M65 55 L87 95 L65 135 L43 95 Z' fill='#e8c97a' opacity='0.55'/>"
      "<circle cx='65' cy='95' r='8' fill='#7a1f2b'/></svg>"));
  // A lost game: a grey card split by a crack.
  engine::Sprites::Add(Sprite::FromSvg(
      "table/lost",
      "<svg xmlns='http://www.w3.org/2000/svg' width='150' height='210'>"
      "<rect x='4' y='4' width='142' height='202' rx='14' fill='#8b9099' stroke='#e6e8eb' "
      "stroke-width='6'/>"
      "<path d='M70 4 L88 60 L60 100 L92 150 L74 206' fill='none' stroke='#3b3f46' "
      "stroke-width='8' stroke-linejoin='round'/></svg>"));
  // The Dunlo card's emblem: a gold sun of twelve rays around a blue disc with a white star.
  std::string rays;
  // One upward ray is turned about the centre (60, 60) in steps of 30 degrees: i = 0 points up, i
  // = 3 right, i = 11 ends at 330.
  for (int i = 0; i < 12; ++i) {
    rays += "<path d='M60 4 L67 30 L53 30 Z' fill='#f5c542' transform='rotate(" +
            std::to_string(i * 30) + " 60 60)'/>";
  }
  // SVG paints in document order, so the rays come first and the gold disc of radius 34 covers
  // their bases, which lie about 30 from the centre. The blue disc of radius 27 then leaves a gold
  // rim 7 wide.
  engine::Sprites::Add(Sprite::FromSvg(
      "table/dunlo",
      "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='120'>" + rays +
          "<circle cx='60' cy='60' r='34' fill='#f5c542'/>"
          "<circle cx='60' cy='60' r='27' fill='#0b3d6b'/>"
          "<path d='M60 37 L66 53 L83 54 L70 65 L74 82 L60 73 L46 82 L50 65 L37 54 L54 53 Z' "
          "fill='#ffffff'/></svg>"));
}

}  // namespace varnel
