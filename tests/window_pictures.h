#pragma once
// Draws the current frame offscreen at 1280x720 and in a narrow window, into NAME_1280x720.png
// and NAME_narrow.png in the working directory (the build folder), then goes back to 1280x720.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/screen.h"
#include "engine/render/render_backend.h"
#include "engine/ui/ui_renderer.h"

namespace varnel::testing {

inline void SaveWindowPictures(engine::HeadlessHost& host, const std::string& name) {
  struct Window {
    const char* name;
    int width, height;
  };
  constexpr Window kWindows[] = {{"1280x720", 1280, 720}, {"narrow", 720, 1000}};
  for (const Window& w : kWindows) {
    engine::Screen::SetSize(w.width, w.height);
    auto backend = std::make_unique<engine::OffscreenBackend>();
    engine::OffscreenBackend* offscreen = backend.get();
    engine::UIRenderer::SetBackend(std::move(backend));
    engine::UIRenderer::ForceRedraw();
    host.Step();
    EXPECT_TRUE(offscreen->SavePng(name + "_" + w.name + ".png"));
    engine::UIRenderer::SetBackend(nullptr);
  }
  engine::Screen::SetSize(1280, 720);
  host.Step();
}

}  // namespace varnel::testing
