#pragma once
// Fonts by family name, found through fontconfig ("DejaVu Sans" unless a skin names another),
// opened with SDL_ttf at pixel sizes, and a cache of rasterised glyphs packed into atlas pages
// (one picture per font and size), so text that does not change is never rasterised again and
// a label draws from one texture.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/texture.h"
#include "engine/core/math.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum FontStyle : int { kFontRegular = 0, kFontBold = 1, kFontItalic = 2 };

struct GlyphInfo {
  TexturePtr texture;    // the atlas page with the white ink; nullptr for blanks
  Vector2 uvMin, uvMax;  // the glyph's place on the page (top-left, bottom-right)
  int advance = 0;       // pixels
  int width = 0, height = 0;
};

struct FontMetrics {
  int ascent = 0, descent = 0, lineSkip = 0, height = 0;  // pixels; descent is negative
};

class Fonts {
 public:
  static const std::string& defaultFamily();
  static void SetDefaultFamily(std::string family);
  // The file fontconfig picks for a family and style; empty when nothing matches.
  static std::optional<std::string> FindFile(std::string_view family, int style);

  // A font at a pixel size, kept open; nullptr when none can be opened.
  static TTF_Font* Get(std::string_view family, int pixelSize, int style);
  static FontMetrics Metrics(std::string_view family, int pixelSize, int style);
  // A rasterised glyph, cached by family, size, style and code point.
  static const GlyphInfo& Glyph(std::string_view family, int pixelSize, int style, char32_t c);
  static int Kerning(std::string_view family, int pixelSize, int style, char32_t a, char32_t b);

  static void Reset();  // closes every font and drops the glyph cache
};

}  // namespace engine
