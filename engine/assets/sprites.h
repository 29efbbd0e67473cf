#pragma once
// Pictures by resource name, from the sprite folders (name.svg or name.png). Vector pictures
// are rasterised at the size drawn (rounded up to a few sizes per octave so an animated scale
// does not rasterise every frame); bitmaps are loaded once. A missing picture is reported once
// in the log and drawn as nothing.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture.h"

namespace engine {

class Sprite {
 public:
  // Sliced drawing keeps these margins (in the picture's own pixels) unscaled. A vector
  // picture names them in its root element: data-slice="left bottom right top".
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
  };

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool isVector() const { return !svg_.empty(); }
  Border border() const { return border_; }
  void SetBorder(Border b) { border_ = b; }
  // A raster for drawing at width x height window pixels.
  TexturePtr TextureFor(int width, int height);

  static std::shared_ptr<Sprite> FromTexture(std::string name, TexturePtr texture);
  static std::shared_ptr<Sprite> FromSvg(std::string name, std::string svgText);
  // A bitmap from the bytes of a PNG or JPEG file (a picture downloaded from the web). Null
  // for anything else, for broken data and for a picture wider or taller than maxSide, which
  // is read from the file's header before anything is decoded.
  static std::shared_ptr<Sprite> FromImageData(std::string name, std::string_view bytes,
                                               int maxSide = 4096);

 private:
  std::string name_;
  int width_ = 0, height_ = 0;
  Border border_;
  std::string svg_;
  TexturePtr bitmap_;
  std::map<std::pair<int, int>, TexturePtr> rasters_;
};

using SpritePtr = std::shared_ptr<Sprite>;

class Sprites {
 public:
  // Folders searched in the order added.
  static void AddSearchPath(std::string folder);
  static void ClearSearchPaths();
  // The picture of that name, or nullptr. Names are relative ("cards/back"); a name that
  // climbs out of the folders ("..") or is absolute is refused.
  static SpritePtr Get(std::string_view name);
  // Registers a picture made in code (plain shapes, tests).
  static void Add(SpritePtr sprite);

  // Named sets of inline pictures for rich text: <sprite name="x"> or <sprite=2>.
  static void RegisterSet(std::string set, std::vector<std::string> names);
  static SpritePtr FromSet(std::string_view set, std::string_view nameOrIndex);

  static void Reset();
};

// Round-up size for rasterising at n pixels: at most an eighth above n.
int RasterBucket(int n);

}  // namespace engine
