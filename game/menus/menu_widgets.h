#pragma once
// The menu's building blocks, laid out on the 1920x1080 reference canvas: plain nodes, labels,
// localised labels, the menu's buttons in their four looks, and the frame every window shares
// (a dimmed backdrop, a rounded panel with its title and a close button).
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/core/enums.h"
#include "game/core/lkeys.h"
#include "game/ui/panel_parts.h"

namespace engine {
class Image;
class InputField;
class Label;
}  // namespace engine

namespace varnel {

class UIButton;
class UIWindow;

namespace menu {

// Colours of the menu, shared by its screens and windows; the ink and the shade are the modal
// panels' own, so a dialog over a menu window reads as one app.
using panel::kInk;
inline constexpr engine::Color kShade = panel::kShadow;
inline constexpr engine::Color kPanel{0.98f, 0.96f, 0.91f, 1};
inline constexpr engine::Color kPanelRule{0.86f, 0.80f, 0.68f, 1};
inline constexpr engine::Color kGold{0.97f, 0.78f, 0.29f, 1};

enum class ButtonLook { Primary, Secondary, Gold, Light, Dark };

// Plain nodes, nodes filling their parent and fills are the UI layer's.
using panel::Fill;
using panel::Node;
using panel::Stretched;
engine::Label* Text(engine::GameObject* o, const std::string& text, float size, engine::Color color,
                    engine::TextAlign align = engine::TextAlign::Center, bool bold = true);
// A label that shows key's text and follows language changes.
engine::Label* LocText(engine::GameObject* o, LKeys key, float size, engine::Color color,
                       engine::TextAlign align = engine::TextAlign::Center, bool bold = true);

// A button with a centred localised caption.
UIButton* Button(engine::GameObject* parent, const char* name, LKeys key, engine::Vector2 size,
                 engine::Vector2 position, ButtonLook look, float fontSize = 40);
// A button with a fixed caption (a stake, a glyph, a language's own name).
UIButton* TextButton(engine::GameObject* parent, const char* name, const std::string& caption,
                     engine::Vector2 size, engine::Vector2 position, ButtonLook look,
                     float fontSize = 40);
// A round button with a picture (a sprite name) or, without one, a glyph, and a caption below.
UIButton* IconButton(engine::GameObject* parent, const char* name, const std::string& glyph,
                     LKeys caption, engine::Vector2 position, engine::Color color);
// A text field with its placeholder text.
engine::InputField* Field(engine::GameObject* parent, const char* name, engine::Vector2 size,
                          engine::Vector2 position, LKeys placeholder, float fontSize,
                          bool multiLine = false);
// A choice button (a language) painted as chosen or not.
void PaintSelected(UIButton* button, bool selected);
// Calls fn on a click while owner lives.
void OnClick(UIButton* button, engine::Component* owner, std::function<void()> fn);

// A window of the controller's list: the backdrop, the panel of the given size with its title,
// and a close button that closes the window (or calls onClose instead). Returns the panel; its
// child "Body" is the area below the title.
engine::GameObject* WindowFrame(engine::GameObject* parent, UIWindows id, LKeys title,
                                engine::Vector2 size, UIWindow** window,
                                std::function<void()> onClose = nullptr);
engine::GameObject* BodyOf(engine::GameObject* panel);
// A list window's sheet in a portrait window: as wide as before, tall enough to fill most of the
// window's height, so that it shows more rows.
inline constexpr float kPortraitSheetHeight = 1500;
void TallInPortrait(engine::GameObject* panel);

// The name of a language in that language ("Deutsch").
std::string LanguageName(int code);

}  // namespace menu
}  // namespace varnel
