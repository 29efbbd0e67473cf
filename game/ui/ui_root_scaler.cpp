/*
 * Turns the screen size into a reference height and sets it on the canvas. Apply does the work: it
 * records the size, picks orientation, width and height table, then looks the aspect up. It runs
 * on enable, and again from Update whenever the size differs from the recorded one.
 */
#include "game/ui/ui_root_scaler.h"

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "game/core/game.h"

namespace varnel {

namespace {

// Ties an aspect to the Heights member it selects, so one table serves any set of heights.
struct Row {
  float key;
  int UIRootScaler::Heights::*field;
};

using H = UIRootScaler::Heights;

constexpr Row kLandscape[] = {
    {2.00f, &H::Eighteen_X_Nine}, {2.08f, &H::Eighteen_X_Nine}, {1.33f, &H::Four_X_Three},
    {0.81f, &H::Three_X_Two},     {1.60f, &H::Sixteen_X_Ten},   {1.78f, &H::Sixteen_X_Nine},
};
constexpr Row kPortrait[] = {
    {0.47f, &H::Eighteen_X_Nine}, {0.48f, &H::Eighteen_X_Nine}, {0.49f, &H::Eighteen_X_Nine},
    {0.50f, &H::Eighteen_X_Nine}, {0.52f, &H::Eighteen_X_Nine}, {0.46f, &H::Nineteen_X_Nine},
    {0.74f, &H::Four_X_Three},    {0.75f, &H::Four_X_Three},    {0.66f, &H::Three_X_Two},
    {0.65f, &H::Two_X_Three},     {0.62f, &H::Sixteen_X_Ten},   {0.63f, &H::Sixteen_X_Ten},
    {0.56f, &H::Sixteen_X_Nine},
};

}  // namespace

int UIRootScaler::ReferenceHeightFor(Orientation orientation, int width, int height,
                                     const Heights& heights) {
  if (width <= 0 || height <= 0) return heights.Sixteen_X_Nine;
  // Keys compare as hundredths, so 2, 2.0 and 2.00 are one key and 1.6 finds the 1.60 row.
  const long a = static_cast<long>(width) * 100 / height;
  auto lookup = [&](const auto& rows) {
    for (const Row& r : rows)
      if (std::lround(r.key * 100.0f) == a) return heights.*(r.field);
    return heights.Sixteen_X_Nine;
  };
  return orientation == Orientation::Landscape ? lookup(kLandscape) : lookup(kPortrait);
}

void UIRootScaler::Awake() {
  if (!canvasScaler)
    canvasScaler = engine::Ref<engine::Canvas>(gameObject()->GetComponent<engine::Canvas>());
}

void UIRootScaler::OnEnable() {
  Apply();
}

void UIRootScaler::Update() {
  if (engine::Screen::width() != lastWidth_ || engine::Screen::height() != lastHeight_) Apply();
}

void UIRootScaler::Apply() {
  // Recorded before the early return, so without a canvas Update does not retry each frame.
  lastWidth_ = engine::Screen::width();
  lastHeight_ = engine::Screen::height();
  engine::Canvas* canvas = canvasScaler.get();
  if (!canvas || lastWidth_ <= 0 || lastHeight_ <= 0) return;
  // Unless the window's orientation is followed, the canvas keeps its own width and only the
  // height changes.
  float width = canvas->referenceResolution().x;
  const Heights* table = &heights;
  if (followWindowOrientation) {
    orientation = Game::isPortrait() ? Orientation::portrait : Orientation::Landscape;
    width = orientation == Orientation::portrait ? portraitWidth : landscapeWidth;
    if (orientation == Orientation::portrait) table = &portraitHeights;
  }
  int h = ReferenceHeightFor(orientation, lastWidth_, lastHeight_, *table);
  if (addSafeAreaMultiplier) h += 200;
  canvas->SetReferenceResolution({width, static_cast<float>(h)});
}

UIRootScaler* FitRootCanvasToAnyWindow(engine::Canvas* canvas, bool bothOrientations) {
  canvas->SetScreenMatchMode(engine::Canvas::ScreenMatchMode::Expand);
  auto* scaler = canvas->gameObject()->AddComponent<UIRootScaler>();
  scaler->canvasScaler = canvas;
  scaler->followWindowOrientation = bothOrientations;
  const int portrait = 1920;
  // All seven heights are equal, so any portrait shape gets 1080 by 1920 while portraitWidth keeps
  // its default.
  scaler->portraitHeights = {portrait, portrait, portrait, portrait, portrait, portrait, portrait};
  // The fields were set after AddComponent, so they are applied here instead of at the next
  // resize.
  scaler->Apply();
  return scaler;
}

}  // namespace varnel
