/*
 * Wraps an SDL surface as a shared picture with its own id. Blank also goes through FromSurface,
 * so the pixels are 4 bytes each in R, G, B, A order, which PixelAt relies on. Draw changes them
 * in place and raises the revision while the id stays the same.
 */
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
    // Freed before the result is checked, so the caller's surface is gone even when the conversion
    // fails.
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

std::shared_ptr<Texture> Texture::Blank(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  return FromSurface(s);
}

void Texture::Draw(SDL_Surface* src, int x, int y) {
  if (!src || !surface_) return;
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);  // copy the alpha, do not blend it
  SDL_Rect dst{x, y, src->w, src->h};
  SDL_BlitSurface(src, nullptr, surface_, &dst);
  ++revision_;
}

Texture::~Texture() {
  if (surface_) SDL_FreeSurface(surface_);
}

std::uint32_t Texture::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Rows lie pitch bytes apart, which can be more than width * 4.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  const std::uint8_t* p = row + x * 4;
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

}  // namespace engine
