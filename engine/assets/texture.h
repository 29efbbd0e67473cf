#pragma once
// A picture in memory (RGBA, premultiplied by nothing), shared by the sprites, the glyph cache
// and the backends. Backends upload it once per id and forget it when it dies.
#include <cstdint>
#include <memory>

struct SDL_Surface;

namespace engine {

class Texture {
 public:
  // Takes ownership of surface, converting it to RGBA32 when needed; nullptr on failure.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
  // A transparent picture to draw into (glyph atlases); nullptr on failure.
  static std::shared_ptr<Texture> Blank(int width, int height);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::uint64_t id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Surface* surface() const { return surface_; }
  // Pixel at (x, y) as 0xRRGGBBAA; 0 outside.
  std::uint32_t PixelAt(int x, int y) const;
  // Copies src (any format) to (x, y); backends upload the picture again.
  void Draw(SDL_Surface* src, int x, int y);
  // Bumped by every Draw.
  std::uint64_t revision() const { return revision_; }

 private:
  Texture() = default;
  std::uint64_t id_ = 0;
  int width_ = 0, height_ = 0;
  SDL_Surface* surface_ = nullptr;
  std::uint64_t revision_ = 0;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine
