// What a table waiting for the player costs the machine, against a bare SDL window that clears
// and presents every frame, measured in the same run: process CPU seconds per second of wall
// time, both paced to a 60 Hz display. Needs a display (xvfb-run works); skips without one.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/app/window_host.h"
#include "engine/core/frame.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/render_backend.h"
#include "engine/ui/ui_renderer.h"
#include "game/core/app_preferences.h"
#include "game/core/game_skin_data.h"
#include "game/core/ui_boot_scene.h"
#include "game/table/game_play_script.h"
#include "game/table/table_launch.h"
#include "game/table/table_scene.h"
#include "game/table/table_widgets.h"
#include "game/ui/adaptive_performance_controller.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

// Counts user and system time of all threads in this process. Work done by other processes, such
// as a display server, is not included.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// MeasureShare fills these and main reads them once every benchmark has run. A benchmark that was
// skipped or filtered out leaves its share at 0, which main takes as having no ratio to print.
double bareShare = 0;
double tableShare = 0;

// Runs `frame` for one second per iteration and reports CPU seconds per wall second.
template <class Frame>
void MeasureShare(benchmark::State& state, double& share, Frame frame) {
  // Both sums run over all iterations and are divided once at the end, so a longer iteration
  // weighs more: 0.25 s of CPU over 5 s of wall time gives a share of 0.05.
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double c0 = ProcessSeconds();
    const auto w0 = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - w0).count() < 1.0) frame();
    // The limit is checked only between frames, so an iteration overruns one second by part of a
    // frame. The real wall time is therefore added up instead of assuming 1.0.
    cpu += ProcessSeconds() - c0;
    wall += std::chrono::duration<double>(Clock::now() - w0).count();
  }
  share = wall > 0 ? cpu / wall : 0;
  state.counters["cpu_share"] = share;
}

void BM_BareWindowPresentingEveryFrame(benchmark::State& state) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        1280, 720, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
             : nullptr;
  // The renderer is also null when the window could not be made, so the window is tested before it
  // is destroyed.
  if (!renderer) {
    state.SkipWithError("no renderer");
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return;
  }
  MeasureShare(state, bareShare, [&] {
    const auto start = Clock::now();
    SDL_Event e;
    // The events are dropped; polling just keeps the queue from filling up while the loop runs.
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 18, 82, 52, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // A display without vsync (a virtual one) would let the loop spin: pace it to 60 Hz.
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    // The remainder is cut to whole milliseconds: a frame that took 2 ms leaves 14.67 ms and waits
    // 14. When vsync has already held the present for a full frame, nothing is left to wait.
    if (spent < kFrame) SDL_Delay(static_cast<Uint32>((kFrame - spent) * 1000));
  });
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_BareWindowPresentingEveryFrame)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime();

void BM_TableWaitingForThePlayer(benchmark::State& state) {
  using namespace varnel;
  AppPreferences::UseMemoryStore();
  GameSkinData::builtInSkinMode = GameMode::Offline;
  // The hook may be unset, so it is tested before the call. It returns an error text, empty on
  // success.
  if (UIBootScene::skinInit) {
    if (std::string error = UIBootScene::skinInit(); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  WriteOfflineLaunchSettings();
  RegisterTableScenes();
  engine::WindowHost::Settings settings;
  settings.width = 1280;
  settings.height = 720;
  engine::WindowHost host(settings);
  if (!host.ok()) {
    state.SkipWithError("no display");
    return;
  }
  auto backend = std::make_unique<engine::WindowBackend>(host.renderer());
  // Ownership passes to UIRenderer on the next line, so this plain pointer is kept for the
  // presenter. It is valid only while that backend stays installed, so the host must not run again
  // after SetBackend(nullptr) below.
  engine::WindowBackend* drawn = backend.get();
  engine::UIRenderer::SetBackend(std::move(backend));
  host.SetPresenter([drawn](SDL_Renderer*) { return drawn->TakeDrawn(); });
  // A fixed seed starts the random streams from the same state in every run.
  engine::Random::SeedAll(3);
  host.Boot("GameScene");
  engine::GameObject::Create("AdaptivePerformance")->AddComponent<AdaptivePerformanceController>();
  // Until the player's bid is asked for: then the table only waits.
  auto waiting = [] {
    // The instance can still be null while the scene is coming up, which counts as not waiting
    // yet.
    GamePlayScript* table = GamePlayScript::mObjInstance.get();
    return table && IsInteractable(table->widgets().bidButton.get());
  };
  // Run takes a point on the unscaled clock, not a duration, hence the current time plus a step.
  // At most 120 steps of 0.25 s are tried, 30 s on that clock, before giving up.
  for (int i = 0; i < 120 && !waiting(); ++i) host.Run(engine::Time::unscaledTime() + 0.25);
  if (!waiting()) {
    state.SkipWithError("the table never asked for the player's bid");
  } else {
    // Each call covers 0.1 s, about six frames at 60 Hz, so an iteration may pass its one second
    // by up to one such slice. MeasureShare divides by the real wall time, so the share is not
    // skewed.
    MeasureShare(state, tableShare, [&] { host.Run(engine::Time::unscaledTime() + 0.1); });
  }
  // Reached after a measurement and after the skip above alike. The frame state is reset while the
  // backend is still installed, and the host itself goes last, at the end of the function.
  engine::Frame::Reset();
  engine::UIRenderer::SetBackend(nullptr);
}
BENCHMARK(BM_TableWaitingForThePlayer)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

// Written out in place of BENCHMARK_MAIN because the ratio needs the shares of both benchmarks,
// which are known only after all of them have run. A share of 0.02 for the table against 0.04 for
// the bare window prints 0.50.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (bareShare > 0 && tableShare > 0)
    std::printf("waiting table / bare window: %.2f (CPU share %.3f against %.3f)\n",
                tableShare / bareShare, tableShare, bareShare);
  return 0;
}
