/*
 * Presents what UIRenderer::BuildNow returns to a temporary OffscreenBackend, then saves that
 * picture.
 */
#include "engine/ui/screenshot.h"

#include "engine/render/render_backend.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

bool WriteScreenshot(const std::string& path) {
  OffscreenBackend offscreen;
  offscreen.Present(UIRenderer::BuildNow());
  return offscreen.SavePng(path);
}

}  // namespace engine
