/*
 * Finds, opens and caches fonts, and rasterises their glyphs on first use. A request goes through
 * Open, which asks FindFile for a path and keeps the result in one shared State; Glyph then
 * renders a missing character and packs it into that font's atlas. Failed lookups are remembered
 * as well as successful ones. The state has no lock, so callers must not use it from several
 * threads at once.
 */
#include "engine/assets/fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/draw_list.h"

namespace engine {

namespace {
struct FontKey {
  std::string family;
  int size;
  int style;
  bool operator<(const FontKey& o) const {
    return std::tie(family, size, style) < std::tie(o.family, o.size, o.style);
  }
};

// Glyphs packed in rows on pages; a full page starts the next.
struct Atlas {
  static constexpr int kPage = 512;
  std::vector<std::shared_ptr<Texture>> pages;
  int x = 0, y = 0, rowHeight = 0;

  // Copies the glyph in, with a transparent pixel around it so filtering does not bleed.
  bool Place(SDL_Surface* g, GlyphInfo& out) {
    // The cell is the glyph plus one pixel on each side. A 10x14 glyph takes 12x16; at the start
    // of a 512 page its uv runs from 1/512 to 11/512 across and to 15/512 down, and the next cell
    // starts at x = 12.
    const int w = g->w + 2, h = g->h + 2;
    // A glyph larger than a normal page gets a page of its own size.
    const int size = std::max({kPage, w, h});
    if (pages.empty() || x + w > pages.back()->width()) {
      x = 0;
      // The next row starts below the tallest cell of this one.
      y += rowHeight;
      rowHeight = 0;
    }
    if (pages.empty() || y + h > pages.back()->height()) {
      auto page = Texture::Blank(size, size);
      if (!page) return false;
      pages.push_back(page);
      x = y = rowHeight = 0;
    }
    Texture& page = *pages.back();
    page.Draw(g, x + 1, y + 1);
    const float pw = static_cast<float>(page.width()), ph = static_cast<float>(page.height());
    out.texture = pages.back();
    out.uvMin = {(x + 1) / pw, (y + 1) / ph};
    out.uvMax = {(x + 1 + g->w) / pw, (y + 1 + g->h) / ph};
    out.width = g->w;
    out.height = g->h;
    x += w;
    rowHeight = std::max(rowHeight, h);
    return true;
  }
};

struct OpenFont {
  TTF_Font* font = nullptr;
  bool synthetic = false;  // the file has no such style: SDL_ttf imitates it
  std::unordered_map<char32_t, GlyphInfo> glyphs;
  Atlas atlas;
};

struct State {
  std::string defaultFamily = "DejaVu Sans";
  // Keyed by family and style. An empty value records that nothing suitable was found, so
  // fontconfig is not asked again; Reset keeps this map.
  std::map<std::pair<std::string, int>, std::optional<std::string>> files;
  // A std::map keeps its elements in place, so the pointers Open returns survive later insertions.
  std::map<FontKey, OpenFont> fonts;
  bool ttfReady = false;
  bool fcReady = false;
  ~State() {
    for (auto& [k, f] : fonts)
      if (f.font) TTF_CloseFont(f.font);
    if (fcReady) FcFini();
  }
};
State& S() {
  static State s;
  return s;
}

// Returns the cached font or opens it. The pointer stays valid until Reset.
OpenFont* Open(std::string_view family, int size, int style) {
  State& s = S();
  // Clamped before the key is built, so sizes 600 and 512 share one entry.
  if (size < 1) size = 1;
  if (size > 512) size = 512;
  FontKey key{std::string(family.empty() ? std::string_view(s.defaultFamily) : family), size,
              style};
  // An entry without a font marks an earlier failure: it is neither retried nor logged again
  // before Reset.
  if (auto it = s.fonts.find(key); it != s.fonts.end())
    return it->second.font ? &it->second : nullptr;
  if (!s.ttfReady) {
    if (TTF_Init() != 0) {
      VLOG_ERROR("SDL_ttf: " << TTF_GetError());
      return nullptr;
    }
    s.ttfReady = true;
  }
  // The entry is made before the file is looked up, so the failures below leave it behind as that
  // mark. A failed TTF_Init returns earlier and is tried again on the next call.
  OpenFont& f = s.fonts[key];
  std::optional<std::string> file = Fonts::FindFile(key.family, style);
  if (!file) {
    // No file has this style, so the regular one is opened and SDL_ttf imitates bold or italic.
    file = Fonts::FindFile(key.family, kFontRegular);
    f.synthetic = true;
  }
  if (!file) {
    VLOG_WARN("no font file for " << key.family);
    return nullptr;
  }
  f.font = TTF_OpenFont(file->c_str(), size);
  if (!f.font) {
    VLOG_WARN("cannot open font " << *file << ": " << TTF_GetError());
    return nullptr;
  }
  if (f.synthetic && style)
    TTF_SetFontStyle(f.font, ((style & kFontBold) ? TTF_STYLE_BOLD : 0) |
                                 ((style & kFontItalic) ? TTF_STYLE_ITALIC : 0));
  TTF_SetFontHinting(f.font, TTF_HINTING_LIGHT);
  return &f;
}
}  // namespace

const std::string& Fonts::defaultFamily() {
  return S().defaultFamily;
}
void Fonts::SetDefaultFamily(std::string family) {
  if (!family.empty()) S().defaultFamily = std::move(family);
}

std::optional<std::string> Fonts::FindFile(std::string_view family, int style) {
  State& s = S();
  auto key = std::make_pair(std::string(family), style);
  if (auto it = s.files.find(key); it != s.files.end()) return it->second;
  std::optional<std::string> result;
  if (s.fcReady || FcInit()) {
    s.fcReady = true;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(key.first.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, (style & kFontBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, (style & kFontItalic) ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
    // Both substitutions have to run before FcFontMatch: they apply the configured aliases and
    // fill in the properties left open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
      FcChar8* path = nullptr;
      int weight = 0, slant = 0;
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(match, FC_SLANT, 0, &slant);
      // Fontconfig answers with its nearest font, even if a bold request only finds a regular one.
      // Such an answer is refused here, so that Open can imitate the style. The family is not
      // compared, so a substitute family with the right style is accepted.
      const bool styleOk = (((style & kFontBold) != 0) == (weight >= FC_WEIGHT_DEMIBOLD)) &&
                           (((style & kFontItalic) != 0) == (slant != FC_SLANT_ROMAN));
      // The path belongs to match, so it is copied before the pattern is destroyed.
      if (styleOk && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        result = reinterpret_cast<const char*>(path);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  s.files[key] = result;
  return result;
}

TTF_Font* Fonts::Get(std::string_view family, int pixelSize, int style) {
  OpenFont* f = Open(family, pixelSize, style);
  return f ? f->font : nullptr;
}

FontMetrics Fonts::Metrics(std::string_view family, int pixelSize, int style) {
  FontMetrics m;
  if (TTF_Font* f = Get(family, pixelSize, style)) {
    m.ascent = TTF_FontAscent(f);
    m.descent = TTF_FontDescent(f);
    m.lineSkip = TTF_FontLineSkip(f);
    m.height = TTF_FontHeight(f);
  }
  return m;
}

// The reference points into the glyph cache; later insertions do not move it, but Reset
// invalidates it. Without a font the shared empty glyph is returned.
const GlyphInfo& Fonts::Glyph(std::string_view family, int pixelSize, int style, char32_t c) {
  static const GlyphInfo kNone;
  OpenFont* f = Open(family, pixelSize, style);
  if (!f) return kNone;
  auto it = f->glyphs.find(c);
  if (it != f->glyphs.end()) return it->second;
  GlyphInfo g;
  int minx, maxx, miny, maxy, advance;
  if (TTF_GlyphMetrics32(f->font, c, &minx, &maxx, &miny, &maxy, &advance) == 0)
    g.advance = advance;
  // Blanks keep their advance but need no picture.
  if (c != U' ' && c != U'\t' && c != U'\n') {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f->font, c, SDL_Color{255, 255, 255, 255});
    if (s) {
      if (f->atlas.Place(s, g)) ++RenderStats::Get().glyphsRasterised;
      SDL_FreeSurface(s);
    }
  }
  // Stored even when rendering or placing failed, so that character is not tried again on each
  // draw.
  return f->glyphs.emplace(c, std::move(g)).first->second;
}

int Fonts::Kerning(std::string_view family, int pixelSize, int style, char32_t a, char32_t b) {
  TTF_Font* f = Get(family, pixelSize, style);
  return f ? TTF_GetFontKerningSizeGlyphs32(f, a, b) : 0;
}

// Every TTF_Font pointer and glyph reference handed out before is invalid afterwards. The default
// family and the found file paths stay.
void Fonts::Reset() {
  State& s = S();
  for (auto& [k, f] : s.fonts)
    if (f.font) TTF_CloseFont(f.font);
  s.fonts.clear();
}

}  // namespace engine
