#pragma once
// The parts the app's modal panels are built from (dialogs, the share window): reference-pixel
// nodes, fills, labels in the skin's text styles and the skin's buttons.
#include "engine/assets/fonts.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace varnel {

class UIButton;
class UIText;

namespace panel {

// The modal panels' palette.
inline constexpr engine::Color kScrim{0.02f, 0.05f, 0.06f, 0.62f};
inline constexpr engine::Color kFace{0.97f, 0.94f, 0.86f, 1};
inline constexpr engine::Color kShadow{0, 0, 0, 0.35f};
inline constexpr engine::Color kInk{0.18f, 0.13f, 0.09f, 1};
inline constexpr engine::Color kClose{0.62f, 0.16f, 0.14f, 1};

// A UI object of `size` reference pixels at `position` from its parent's centre.
engine::GameObject* Node(const char* name, engine::GameObject* parent, engine::Vector2 size,
                         engine::Vector2 position = {});
// A UI object filling its parent, less the margin on every side.
engine::GameObject* Stretched(const char* name, engine::GameObject* parent, float margin = 0);
engine::Image* Fill(engine::GameObject* o, engine::Color color, float cornerRadius = 0);
// A centred label that lets taps through.
engine::Label* Text(engine::GameObject* o, float size, engine::Color color,
                    int fontStyle = engine::kFontRegular);
UIText* Styled(engine::Label* label, const char* textStyle);
// A button of the skin: its picture and colours from buttonStyle, its label from textStyle
// (or in `ink` when none is given).
UIButton* Button(const char* name, engine::GameObject* parent, engine::Vector2 size,
                 engine::Vector2 position, const char* buttonStyle, const char* textStyle,
                 engine::Color ink, engine::Label** text);

}  // namespace panel
}  // namespace varnel
