#pragma once
// Rich text and line layout for labels. Tags: <b>, <i>, <u>, <color=#RRGGBB[AA]> or a colour
// name, <size=N> or <size=N%>, and inline pictures <sprite name="x">, <sprite="set" name="x">,
// <sprite=N> from the label's sprite set; each with its closing tag (sprites have none). An
// unknown or malformed tag is shown as text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/sprites.h"
#include "engine/assets/texture.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
  std::string family;  // empty: the default family
  float size = 36;     // reference pixels
  int fontStyle = 0;   // FontStyle bits
  bool underline = false;
  Color color = Color::White();
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1;
  std::string spriteSet;
};

// One run of characters sharing a look, or one inline picture.
struct TextSpan {
  std::u32string text;
  SpritePtr sprite;
  std::optional<Color> color;
  int fontStyle = 0;
  bool underline = false;
  float size = 0;  // reference pixels
};

std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);
std::optional<Color> ParseColor(std::string_view s);  // "#RRGGBB", "#RRGGBBAA", "red", ...

// Splits text into spans; with rich text off the whole text is one plain span.
std::vector<TextSpan> ParseRichText(std::string_view utf8, const TextStyle& base);

struct PlacedGlyph {
  TexturePtr texture;
  Rect rect;                         // local reference pixels, y up
  Vector2 uvMin{0, 0}, uvMax{1, 1};  // top-left and bottom-right on the texture
  Color color;
  bool isSprite = false;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  std::vector<Rect> underlines;
  float width = 0, height = 0;  // the ink box of the lines, reference pixels
};

// Lays text out in box (local reference pixels); pixelScale is window pixels per reference
// pixel, the size glyphs are rasterised at.
TextLayoutResult LayoutText(const std::vector<TextSpan>& spans, const TextStyle& style, Rect box,
                            float pixelScale);

}  // namespace engine
