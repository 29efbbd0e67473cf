#include "engine/assets/texture.h"

#include <SDL2/SDL.h>

namespace engine {

namespace {
std::uint64_t gNextId = 0;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!converted) return nullptr;
    surface = converted;
  }
  std::shared_ptr<Texture> t(new Texture());
  t->id_ = ++gNextId;
  t->width_ = surface->w;
  t->height_ = surface->h;
  t->surface_ = surface;
  return t;
}

Texture::~Texture() {
  if (surface_) SDL_FreeSurface(surface_);
}

std::uint32_t Texture::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  const std::uint8_t* p = row + x * 4;
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

}  // namespace engine
