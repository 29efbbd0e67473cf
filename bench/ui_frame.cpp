// Cost of one frame of a screen of 200 widgets: idle, and with 50 tweens moving some of them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/screen.h"
#include "engine/render/render_backend.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/widgets.h"

using namespace engine;

namespace {

// 40 buttons (image + label), 60 labels and 60 images: 200 widgets.
std::vector<RectTransform*> BuildScreen() {
  // Holds the 40 buttons first and then the 60 images, 100 entries in all; the labels are left
  // out. FrameWith50Tweens relies on this order.
  std::vector<RectTransform*> panels;
  Canvas* canvas = CreateCanvas("Canvas");
  for (int i = 0; i < 40; ++i) {
    GameObject* b = CreateUIObject("Button", canvas->gameObject());
    // Ten to a row, 180 apart, with rows 100 apart: button 13 lands at x -900 + 3 * 180 = -360 and
    // y 400 - 100 = 300.
    RectOf(b)->SetAnchoredPosition({-900.0f + (i % 10) * 180, 400.0f - (i / 10) * 100});
    RectOf(b)->SetSizeDelta({160, 80});
    b->AddComponent<Image>()->SetCornerRadius(12);
    b->AddComponent<Button>();
    GameObject* t = CreateUIObject("Text", b);
    RectOf(t)->Stretch();
    t->AddComponent<Label>()->SetText("Button " + std::to_string(i));
    panels.push_back(RectOf(b));
  }
  for (int i = 0; i < 60; ++i) {
    GameObject* img = CreateUIObject("Image", canvas->gameObject());
    RectOf(img)->SetAnchoredPosition({-900.0f + (i % 12) * 150, -50.0f - (i / 12) * 90});
    RectOf(img)->SetSizeDelta({120, 70});
    img->AddComponent<Image>()->SetColor({0.2f, 0.3f, 0.6f, 1});
    panels.push_back(RectOf(img));
    GameObject* l = CreateUIObject("Label", canvas->gameObject());
    // Same place and size as the image made just before, so each label lies over its image.
    RectOf(l)->SetAnchoredPosition({-900.0f + (i % 12) * 150, -50.0f - (i / 12) * 90});
    RectOf(l)->SetSizeDelta({120, 70});
    l->AddComponent<Label>()->SetText("Score " + std::to_string(i * 5));
  }
  return panels;
}

void UnchangedFrame(benchmark::State& state) {
  Screen::SetSize(1920, 1080);
  HeadlessHost host;
  UIRenderer::SetBackend(std::make_unique<NullBackend>());
  BuildScreen();
  // One step before timing, so that work done only on the first frame of a new screen is not
  // counted.
  host.Step();
  for (auto _ : state) host.Step();
  // The backend is set through a static call and would otherwise outlast this benchmark.
  UIRenderer::SetBackend(nullptr);
}
BENCHMARK(UnchangedFrame);

void FrameWith50Tweens(benchmark::State& state) {
  Screen::SetSize(1920, 1080);
  HeadlessHost host;
  UIRenderer::SetBackend(std::make_unique<NullBackend>());
  auto panels = BuildScreen();
  // The first 50 panels are all 40 buttons and the first 10 images. Each target is 20 above the
  // panel's own start, so button 0 moves between y 400 and 420.
  for (int i = 0; i < 50; ++i) {
    Vector2 p = panels[i]->anchoredPosition();
    tween::MoveAnchored(panels[i], {p.x, p.y + 20}, 0.5).SetLoops(-1, LoopType::PingPong);
  }
  host.Step();
  for (auto _ : state) host.Step();
  UIRenderer::SetBackend(nullptr);
}
BENCHMARK(FrameWith50Tweens);

}  // namespace

BENCHMARK_MAIN();
