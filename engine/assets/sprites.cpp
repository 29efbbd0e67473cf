/*
 * Loads pictures by name and supplies textures for them at the size they are drawn. Sprites::Get
 * looks in the search folders and caches both hits and misses; it builds a Sprite from SVG text or
 * from a bitmap. A bitmap sprite has one texture, while a vector sprite keeps its text and
 * TextureFor rasterises it on demand, in rounded sizes so that small changes reuse a raster. Add
 * and RegisterSet put sprites and named groups into the same shared state.
 */
#include "engine/assets/sprites.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/draw_list.h"

namespace engine {

namespace {
struct State {
  std::vector<std::string> paths;
  std::map<std::string, SpritePtr, std::less<>> cache;
  // Names that were looked for in vain. Add removes a name from here and Reset empties it; a new
  // search path does not, so paths belong before the first Get.
  std::set<std::string, std::less<>> missing;
  std::map<std::string, std::vector<std::string>, std::less<>> sets;
};
State& S() {
  static State s;
  return s;
}

// Keeps a lookup below its search folder by checking each part between slashes. "ui/panel" passes;
// "../x", "a//b" and "/x" do not.
bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  // With <= the empty part after a final slash is seen too, so "x/" is refused.
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    std::string_view part =
        name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
    if (part == ".." || part == "." || part.empty()) return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The border a vector picture asks to be sliced with: the root element's data-slice attribute,
// four numbers in the picture's own pixels (left, bottom, right, top). Anything else gives none.
Sprite::Border SliceBorder(const std::string& svg) {
  const std::size_t root = svg.find("<svg");
  const std::size_t rootEnd = root == std::string::npos ? root : svg.find('>', root);
  if (rootEnd == std::string::npos) return {};
  const std::string_view tag = std::string_view(svg).substr(root, rootEnd - root);
  std::size_t at = tag.find("data-slice=");
  // The attribute name and its equals sign take 11 characters, so the quote stands at +11 and the
  // value starts at +12.
  if (at == std::string_view::npos || at + 12 > tag.size()) return {};
  const char quote = tag[at + 11];
  const std::size_t close = tag.find(quote, at + 12);
  if ((quote != '"' && quote != '\'') || close == std::string_view::npos) return {};
  std::istringstream in(std::string(tag.substr(at + 12, close - at - 12)));
  float v[4];
  for (float& x : v) {
    // Numbers are separated by white space: "4 6 4 6" reads as left 4, bottom 6, right 4, top 6.
    // One bad or negative number drops the whole border.
    if (!(in >> x) || x < 0) {
      VLOG_WARN("sprite slice border unreadable: " << tag.substr(at, close - at + 1));
      return {};
    }
  }
  return {v[0], v[1], v[2], v[3]};
}

// A size of 0 by 0 gives the picture's natural size; with one side 0 that side follows from the
// proportions. The caller owns the surface.
SDL_Surface* RasteriseSvg(const std::string& svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  // The sized SVG loader leaves the stream open, so it is closed here.
  SDL_RWclose(rw);
  return s;
}
}  // namespace

// Rounds up to one of eight sizes per doubling, so the result is less than 1/8 too large. For 100
// the step is 8 and the result 104; sizes up to 15 stay as they are, and 0 or less gives 1.
int RasterBucket(int n) {
  if (n <= 8) return std::max(1, n);
  int step = 1;
  while ((step << 4) <= n) step <<= 1;  // step = 2^(floor(log2 n) - 3)
  return (n + step - 1) / step * step;
}

TexturePtr Sprite::TextureFor(int w, int h) {
  if (!isVector()) return bitmap_;
  // A runaway scale must not ask the rasteriser for a picture larger than any window.
  constexpr int kMaxRaster = 4096;
  // The limit is itself a bucket size, so rounding up cannot pass it.
  w = RasterBucket(std::clamp(w, 1, kMaxRaster));
  h = RasterBucket(std::clamp(h, 1, kMaxRaster));
  auto key = std::make_pair(w, h);
  if (auto it = rasters_.find(key); it != rasters_.end()) return it->second;
  // The rasteriser keeps the picture's proportions, so ask for the axis that needs the larger
  // scale; drawing then squeezes the other axis instead of blurring this one.
  const bool byWidth =
      static_cast<float>(w) / std::max(1, width_) >= static_cast<float>(h) / std::max(1, height_);
  // Neither side of the raster may pass the limit.
  const long long sw = std::max(1, width_), sh = std::max(1, height_);
  if (byWidth && w * sh > kMaxRaster * sw)
    w = static_cast<int>(std::max(1LL, kMaxRaster * sw / sh));
  if (!byWidth && h * sw > kMaxRaster * sh)
    h = static_cast<int>(std::max(1LL, kMaxRaster * sh / sw));
  // The side passed as 0 follows from the proportions. A 100x50 picture wanted at 208x208 goes by
  // height and comes out 416x208.
  TexturePtr t = Texture::FromSurface(RasteriseSvg(svg_, byWidth ? w : 0, byWidth ? 0 : h));
  if (t) ++RenderStats::Get().spritesRasterised;
  if (rasters_.size() > 16) rasters_.clear();  // an animation through many sizes
  // Stored under the rounded size that was asked for, not the raster's real size. A null result is
  // kept too, so a failure is not repeated on every draw.
  rasters_[key] = t;
  return t;
}

namespace {

// The caller must have checked that at + bytes lies within b. The bytes 01 90 give 400.
std::uint32_t BigEndian(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Width and height from a PNG's header block or a JPEG's frame header; nullopt when the bytes
// are neither or the header is cut short.
std::optional<std::pair<std::uint32_t, std::uint32_t>> ImageSize(std::string_view b) {
  static constexpr std::string_view kPng = "\x89PNG\r\n\x1a\n";
  // IHDR is the first chunk of a PNG: its name is at 12, the width at 16 and the height at 20, so
  // 24 bytes are enough.
  if (b.size() >= 24 && b.substr(0, 8) == kPng && b.substr(12, 4) == "IHDR")
    return std::make_pair(BigEndian(b, 16, 4), BigEndian(b, 20, 4));
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF ||
      static_cast<unsigned char>(b[1]) != 0xD8)
    return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(b[at + 1]);
    const std::uint32_t length = BigEndian(b, at + 2, 2);
    // C0 to CF are frame headers except C4, C8 and CC, which mark other segments.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return std::nullopt;
      // After the marker and the length comes one precision byte, then the height, then the width.
      return std::make_pair(BigEndian(b, at + 7, 2), BigEndian(b, at + 5, 2));
    }
    if (length < 2) return std::nullopt;
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
    // followed by one at 20.
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

SpritePtr Sprite::FromImageData(std::string name, std::string_view bytes, int maxSide) {
  // The size is read from the header alone, so a picture over maxSide is turned down before memory
  // is spent on decoding it.
  const auto size = ImageSize(bytes);
  if (!size || size->first == 0 || size->second == 0 ||
      size->first > static_cast<std::uint32_t>(maxSide) ||
      size->second > static_cast<std::uint32_t>(maxSide)) {
    VLOG_WARN("picture " << name << ": not a PNG or JPEG of at most " << maxSide << " pixels");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream, also on failure.
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surface) {
    VLOG_WARN("picture " << name << ": " << IMG_GetError());
    return nullptr;
  }
  return FromTexture(std::move(name), Texture::FromSurface(surface));
}

SpritePtr Sprite::FromTexture(std::string name, TexturePtr texture) {
  // Lets callers pass on a failed texture without checking it first.
  if (!texture) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name_ = std::move(name);
  s->width_ = texture->width();
  s->height_ = texture->height();
  s->bitmap_ = std::move(texture);
  return s;
}

SpritePtr Sprite::FromSvg(std::string name, std::string svgText) {
  // Text that is plainly no SVG never reaches the rasteriser, which leaks on some of it.
  if (svgText.find("<svg") == std::string::npos) return nullptr;
  // Rasterised once at natural size only to learn width and height; textures are made later by
  // TextureFor.
  SDL_Surface* natural = RasteriseSvg(svgText, 0, 0);
  if (!natural) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name_ = std::move(name);
  s->width_ = natural->w;
  s->height_ = natural->h;
  SDL_FreeSurface(natural);
  // Has to read the text before the next line moves it away.
  s->border_ = SliceBorder(svgText);
  s->svg_ = std::move(svgText);
  return s;
}

void Sprites::AddSearchPath(std::string folder) {
  S().paths.push_back(std::move(folder));
}
void Sprites::ClearSearchPaths() {
  S().paths.clear();
}

// The first folder that yields a sprite wins, and within a folder .svg goes before .png. An
// unreadable SVG hides a PNG of the same name beside it, but the next folder is still tried.
SpritePtr Sprites::Get(std::string_view name) {
  State& s = S();
  if (auto it = s.cache.find(name); it != s.cache.end()) return it->second;
  if (s.missing.count(name)) return nullptr;
  SpritePtr found;
  // The default folder stays in the list, so paths added after this are searched behind it.
  if (s.paths.empty()) s.paths.push_back((Paths::AssetsDir() / "sprites").string());
  if (SafeName(name)) {
    for (const std::string& dir : s.paths) {
      const std::string base = dir + "/" + std::string(name);
      if (auto svg = ReadFile(base + ".svg")) {
        found = Sprite::FromSvg(std::string(name), std::move(*svg));
        if (!found) VLOG_WARN("sprite " << name << ": unreadable SVG");
      } else if (SDL_Surface* png = IMG_Load((base + ".png").c_str())) {
        found = Sprite::FromTexture(std::string(name), Texture::FromSurface(png));
      }
      if (found) break;
    }
  } else {
    VLOG_WARN("sprite name refused: " << name);
  }
  if (!found) {
    VLOG_WARN("sprite not found: " << name);
    s.missing.emplace(name);
    return nullptr;
  }
  s.cache.emplace(std::string(name), found);
  return found;
}

void Sprites::Add(SpritePtr sprite) {
  if (!sprite) return;
  // Without this a name that was missed earlier would still be reported missing once
  // ClearSearchPaths or a new load touches it, and the two records would disagree.
  S().missing.erase(sprite->name());
  S().cache[sprite->name()] = std::move(sprite);
}

void Sprites::RegisterSet(std::string set, std::vector<std::string> names) {
  S().sets[std::move(set)] = std::move(names);
}

// A string of digits is an index from 0, so "2" means the third name; anything else must be listed
// in the set, even if Get could find it.
SpritePtr Sprites::FromSet(std::string_view set, std::string_view nameOrIndex) {
  auto it = S().sets.find(set);
  if (it == S().sets.end()) return nullptr;
  const auto& names = it->second;
  if (!nameOrIndex.empty() && std::all_of(nameOrIndex.begin(), nameOrIndex.end(),
                                          [](char c) { return c >= '0' && c <= '9'; })) {
    // Nine digits fit an unsigned long, so stoul cannot throw on a long number.
    std::size_t i = std::stoul(std::string(nameOrIndex.substr(0, 9)));
    return i < names.size() ? Get(names[i]) : nullptr;
  }
  if (std::find(names.begin(), names.end(), nameOrIndex) == names.end()) return nullptr;
  return Get(nameOrIndex);
}

// The search paths stay, so the next Get reads the same folders again.
void Sprites::Reset() {
  State& s = S();
  s.cache.clear();
  s.missing.clear();
  s.sets.clear();
}

}  // namespace engine
