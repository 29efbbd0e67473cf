#pragma once
// Where a draw list goes: the window (SDL2 renderer with vsync), an offscreen picture that can
// be written as PNG, or nowhere (headless runs).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws the list and shows it.
  virtual void Present(const DrawList& list) = 0;
};

class NullBackend : public RenderBackend {
 public:
  void Present(const DrawList&) override { ++RenderStats::Get().framesPresented; }
};

// Draws through an SDL renderer; uploads each picture once and drops it when it dies.
class SdlRenderBackend : public RenderBackend {
 public:
  ~SdlRenderBackend() override;
  void Present(const DrawList& list) override;

 protected:
  SdlRenderBackend() = default;
  void Draw(const DrawList& list);
  void ReleaseTextures();
  SDL_Texture* Upload(const TexturePtr& texture);
  virtual void Show() = 0;

  SDL_Renderer* renderer_ = nullptr;

 private:
  struct Entry {
    std::weak_ptr<const Texture> source;
    SDL_Texture* texture = nullptr;
    std::uint64_t revision = 0;
  };
  std::unordered_map<std::uint64_t, Entry> textures_;
};

class OffscreenBackend : public SdlRenderBackend {
 public:
  OffscreenBackend();
  ~OffscreenBackend() override;
  // Writes the last frame; false (with a log line) when the file cannot be written.
  bool SavePng(const std::string& path) const;
  // Pixel of the last frame as 0xRRGGBBAA; 0 outside.
  std::uint32_t PixelAt(int x, int y) const;
  int width() const;
  int height() const;
  void Present(const DrawList& list) override;

 protected:
  void Show() override;

 private:
  void Resize(int w, int h);
  SDL_Surface* surface_ = nullptr;
};

// Draws into the window host's renderer (made with vsync); the host presents what was drawn.
class WindowBackend : public SdlRenderBackend {
 public:
  explicit WindowBackend(SDL_Renderer* hostRenderer);
  ~WindowBackend() override;
  // True once after each frame that drew.
  bool TakeDrawn();

 protected:
  void Show() override { drawn_ = true; }

 private:
  bool drawn_ = false;
};

}  // namespace engine
