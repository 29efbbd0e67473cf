// Scrolling a list of 1,000 rows through its whole length, one frame per step: the recycling
// list against a plain scroll view that holds every row as a live object (the baseline, run
// beside it). Reports frames per second of both, their ratio and the live cell counts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/screen.h"
#include "engine/render/render_backend.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_renderer.h"
#include "game/ui/reuse_scroller.h"

using namespace engine;
using namespace varnel::ReuseScroller;

namespace {

constexpr int kRows = 1000;
// ScrollThrough counts from 0 to kSteps inclusive, so 501 frames are timed.
constexpr int kSteps = 500;  // frames to scroll from the first row to the last

// A row as the boards show one: a panel, a name and a score.
GameObject* BuildRow(GameObject* parent, Label** name) {
  GameObject* row = CreateUIObject("Row", parent);
  // The height of 120 must agree with defaultCellSize in Recycling() and with the 130 pitch in
  // PlainScrollRect(), which is this height plus a gap of 10.
  RectOf(row)->SetSizeDelta({0, 120});
  row->AddComponent<Image>()->SetCornerRadius(12);
  GameObject* text = CreateUIObject("Name", row);
  RectOf(text)->Stretch(20, 0, 200, 0);
  *name = text->AddComponent<Label>();
  GameObject* score = CreateUIObject("Score", row);
  RectOf(score)->Stretch(600, 0, 20, 0);
  score->AddComponent<Label>()->SetText("1200");
  return row;
}

// The label has to be set before the first UpdateContent, which uses it unchecked. The cellObject
// factory does so as soon as it adds the component.
class RowCell : public BaseCell<std::string> {
 public:
  Label* name = nullptr;
  void UpdateContent(const std::string& item) override { name->SetText(item); }
};

class RowList : public BaseController<std::string> {};

// Both variants start from this same 800 by 900 view, so they differ only in how the rows are
// held. The caller gets the scroll view back and the object carrying it through viewObject.
ScrollRect* BuildView(GameObject** viewObject) {
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* view = CreateUIObject("List", canvas->gameObject());
  RectOf(view)->SetSizeDelta({800, 900});
  auto* scroll = view->AddComponent<ScrollRect>();
  // Without inertia the position changes only when ScrollThrough sets it, so each frame shows the
  // step it was meant to.
  scroll->inertia = false;
  scroll->SetContent(RectOf(CreateUIObject("Content", view)));
  *viewObject = view;
  return scroll;
}

struct Run {
  double fps = 0;
  std::size_t liveCells = 0;
};

// Moves the normalised position from 1 at the first row down to 0 at the last: step 0 gives 1,
// step 250 gives 0.5 and step 500 gives 0. The step before the clock starts keeps the first frame
// after building out of the figure.
Run ScrollThrough(HeadlessHost& host, ScrollRect* scroll) {
  using Clock = std::chrono::steady_clock;
  host.Step();
  const auto start = Clock::now();
  for (int i = 0; i <= kSteps; ++i) {
    scroll->SetNormalizedPosition({0, 1 - static_cast<float>(i) / kSteps});
    host.Step();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The cell count is left at 0 for the caller to fill in, since only the caller knows how its
  // rows are held.
  return {(kSteps + 1) / seconds, 0};
}

Run Recycling() {
  HeadlessHost host;
  UIRenderer::SetBackend(std::make_unique<NullBackend>());
  GameObject* view = nullptr;
  ScrollRect* scroll = nullptr;
  RowList* list = nullptr;
  {
    BuildScope scope;
    scroll = BuildView(&view);
    list = view->AddComponent<RowList>();
    list->defaultCellSize = 120;
    list->spacing = 10;
    list->activePadding = 120;
    list->contentPadding = {20, 20, 20, 20};
    // Builds one row object for the list and hands its label to the cell, through which the row
    // later receives its text.
    list->cellObject = [](GameObject* parent) {
      Label* name = nullptr;
      GameObject* row = BuildRow(parent, &name);
      row->AddComponent<RowCell>()->name = name;
      return row;
    };
  }
  std::vector<std::string> rows;
  for (int i = 0; i < kRows; ++i) rows.push_back("Player " + std::to_string(i + 1));
  list->SetCellData(std::move(rows));
  Run run = ScrollThrough(host, scroll);
  // Read after the scroll and before the host goes out of scope, while the list still exists.
  run.liveCells = list->cells().size();
  UIRenderer::SetBackend(nullptr);
  return run;
}

Run PlainScrollRect() {
  HeadlessHost host;
  UIRenderer::SetBackend(std::make_unique<NullBackend>());
  GameObject* view = nullptr;
  ScrollRect* scroll = BuildView(&view);
  RectTransform* content = scroll->content();
  content->SetAnchors({0, 1}, {1, 1});
  // With the pivot at the top left the content hangs down from the top edge, which is why the row
  // positions below are negative.
  content->SetPivot({0, 1});
  content->SetAnchoredPosition({0, 0});
  // Comes to 130,030: 1000 rows of 120, 999 gaps of 10 and 20 of padding at each end. These repeat
  // the spacing and padding of the recycling list, so both scroll the same length.
  content->SetSizeDelta({0, 40 + kRows * 130.0f - 10});
  for (int i = 0; i < kRows; ++i) {
    Label* name = nullptr;
    GameObject* row = BuildRow(content->gameObject(), &name);
    RectOf(row)->SetAnchors({0, 1}, {1, 1});
    RectOf(row)->SetPivot({0.5f, 1});
    // Insets the row by 20 on the left and right, as contentPadding does in Recycling(), and keeps
    // the vertical offsets as they are.
    RectOf(row)->SetOffsetMin({20, RectOf(row)->offsetMin().y});
    RectOf(row)->SetOffsetMax({-20, RectOf(row)->offsetMax().y});
    // Row 0 starts at -20, row 1 at -150 and row 999 at -129,890. The last one ends at -130,010,
    // leaving the 20 of bottom padding.
    RectOf(row)->SetAnchoredPosition({0, -20 - i * 130.0f});
    name->SetText("Player " + std::to_string(i + 1));
  }
  Run run = ScrollThrough(host, scroll);
  run.liveCells = kRows;
  UIRenderer::SetBackend(nullptr);
  return run;
}

void BM_ScrollThrough1000Rows(benchmark::State& state) {
  Screen::SetSize(1920, 1080);
  // Every iteration overwrites both results, so the counters describe the last one and are not
  // averages.
  Run recycling, plain;
  for (auto _ : state) {
    plain = PlainScrollRect();
    recycling = Recycling();
  }
  state.counters["fps_recycling"] = recycling.fps;
  state.counters["fps_plain"] = plain.fps;
  state.counters["fps_ratio"] = recycling.fps / plain.fps;
  state.counters["cells_recycling"] = static_cast<double>(recycling.liveCells);
  state.counters["cells_plain"] = static_cast<double>(plain.liveCells);
}
// The time the library prints covers building and scrolling both lists together; the comparison is
// in the counters.
BENCHMARK(BM_ScrollThrough1000Rows)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
