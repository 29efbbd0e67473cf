/*
 * Draws a DrawList through an SDL renderer, either into a memory surface or through a renderer
 * supplied by the host. Present draws the list, calls Show and counts the frame. Draw turns each
 * command into SDL geometry, and Upload supplies its texture from a cache keyed by texture id.
 * Cached textures belong to the renderer, so they are released before it is destroyed.
 */
#include "engine/render/render_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {
// Clamps to 0..1 and rounds to nearest: 0.5 becomes 128.
Uint8 Byte(float v) {
  return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f);
}
}  // namespace

SdlRenderBackend::~SdlRenderBackend() {
  ReleaseTextures();
}

void SdlRenderBackend::ReleaseTextures() {
  for (auto& [id, e] : textures_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  textures_.clear();
}

// Creates the SDL texture on first use and returns the cached one afterwards. Null means there is
// no surface or the upload failed; a failure is not cached, so the next use tries again.
SDL_Texture* SdlRenderBackend::Upload(const TexturePtr& texture) {
  if (!texture || !texture->surface()) return nullptr;
  auto it = textures_.find(texture->id());
  if (it != textures_.end()) {
    Entry& e = it->second;
    if (e.revision != texture->revision()) {  // an atlas that gained glyphs
      SDL_UpdateTexture(e.texture, nullptr, texture->surface()->pixels, texture->surface()->pitch);
      e.revision = texture->revision();
    }
    return e.texture;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, texture->surface());
  if (!t) {
    VLOG_WARN("texture upload failed: " << SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  ++RenderStats::Get().texturesCreated;
  textures_[texture->id()] = {texture, t, texture->revision()};
  return t;
}

// Commands are drawn in list order, so later ones cover earlier ones. The cache does not keep
// pictures alive, which is why entries whose source has expired are dropped first.
void SdlRenderBackend::Draw(const DrawList& list) {
  if (!renderer_) return;
  // Pictures that died since the last frame.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, Byte(list.clearColor.r), Byte(list.clearColor.g),
                         Byte(list.clearColor.b), Byte(list.clearColor.a));
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> verts;
  // Tracks whether a clip rectangle is set on the renderer, so that an unclipped command after a
  // clipped one removes it.
  bool clipping = false;
  for (const DrawCommand& cmd : list.commands) {
    if (cmd.vertices.empty()) continue;
    if (cmd.clipped) {
      SDL_Rect r{cmd.clip.x, cmd.clip.y, cmd.clip.width, cmd.clip.height};
      // An empty clip area shows nothing, so the command is skipped.
      if (r.w <= 0 || r.h <= 0) continue;
      SDL_RenderSetClipRect(renderer_, &r);
      clipping = true;
    } else if (clipping) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      clipping = false;
    }
    SDL_Texture* tex = cmd.texture ? Upload(cmd.texture) : nullptr;
    // Without this, a failed upload would draw the shape in plain colour, because a null texture
    // means untextured.
    if (cmd.texture && !tex) continue;
    verts.clear();
    for (const Vertex& v : cmd.vertices)
      verts.push_back({{v.position.x, v.position.y},
                       {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                       {v.uv.x, v.uv.y}});
    if (cmd.indices.empty()) {
      std::vector<int> idx;
      // Each quad becomes two triangles sharing a diagonal: eight vertices give 0,1,2, 0,2,3 and
      // 4,5,6, 4,6,7. One to three vertices left over are ignored.
      for (int q = 0; q + 3 < static_cast<int>(verts.size()); q += 4)
        idx.insert(idx.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
      SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), idx.data(),
                         static_cast<int>(idx.size()));
    } else {
      SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()),
                         cmd.indices.data(), static_cast<int>(cmd.indices.size()));
    }
  }
  if (clipping) SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderBackend::Present(const DrawList& list) {
  Draw(list);
  Show();
  ++RenderStats::Get().framesPresented;
}

// ---------------------------------------------------------------- offscreen

OffscreenBackend::OffscreenBackend() {
  Resize(1920, 1080);
}

// The order matters: textures go before their renderer, and the renderer before the surface it
// draws into. The base destructor then finds an empty cache.
OffscreenBackend::~OffscreenBackend() {
  ReleaseTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// An unchanged size returns early and keeps the uploaded textures. A new size rebuilds surface and
// renderer, so pictures are uploaded again when next drawn.
void OffscreenBackend::Resize(int w, int h) {
  if (surface_ && surface_->w == w && surface_->h == h) return;
  ReleaseTextures();  // textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (!renderer_) VLOG_ERROR("offscreen renderer: " << SDL_GetError());
}

void OffscreenBackend::Present(const DrawList& list) {
  // Follows the list's size on each frame, with at least one pixel per side.
  Resize(list.width > 0 ? list.width : 1, list.height > 0 ? list.height : 1);
  SdlRenderBackend::Present(list);
}

void OffscreenBackend::Show() {
  if (renderer_) SDL_RenderPresent(renderer_);
}

bool OffscreenBackend::SavePng(const std::string& path) const {
  if (!surface_) return false;
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    VLOG_ERROR("cannot write " << path << ": " << IMG_GetError());
    return false;
  }
  return true;
}

// Packs the pixel as 0xRRGGBBAA, so opaque red reads 0xFF0000FF. Outside the surface the result is
// 0, the same as transparent black. Rows are stepped by pitch, which may exceed width times 4.
std::uint32_t OffscreenBackend::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
  return (Uint32{p[0]} << 24) | (Uint32{p[1]} << 16) | (Uint32{p[2]} << 8) | p[3];
}

int OffscreenBackend::width() const {
  return surface_ ? surface_->w : 0;
}
int OffscreenBackend::height() const {
  return surface_ ? surface_->h : 0;
}

// ---------------------------------------------------------------- window

WindowBackend::WindowBackend(SDL_Renderer* hostRenderer) {
  renderer_ = hostRenderer;
}

// Releases only the textures made here; the renderer came from the host and is left alone.
WindowBackend::~WindowBackend() {
  ReleaseTextures();
}

// Reading clears the flag, so a second call gives false unless it was set again in between.
bool WindowBackend::TakeDrawn() {
  const bool d = drawn_;
  drawn_ = false;
  return d;
}

}  // namespace engine
