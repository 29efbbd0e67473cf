// Whole offline games per CPU-second from each game source (items_per_second is games per
// CPU-second): the card table on the virtual clock at its own pace and at eight game seconds a
// step, and the rules alone; then the cost of writing and checking a record.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/simulation/game_record.h"
#include "game/simulation/game_record_check.h"
#include "game/simulation/game_source.h"
#include "game/simulation/rules_game_source.h"
#include "game/simulation/table_game_source.h"

namespace {

using namespace varnel;

// Both game sources run through this loop. Game k gets GameSeed(1, k) with k counting from 0, so
// two sources given the same number of iterations are asked for the same seeds. The counter starts
// again at 0 on each call, which also repeats the seeds when the library calls a benchmark again
// to settle its iteration count.
void PlayGames(benchmark::State& state, GameSource& source) {
  std::uint64_t k = 0;
  std::uint64_t rounds = 0;
  for (auto _ : state) {
    GameRecorder recorder(k, GameSeed(1, k));
    // The seed is read back from the recorder's own record, so the game played cannot differ from
    // the one recorded.
    source.PlayGame(recorder.record().seed, recorder);
    rounds += recorder.record().rounds.size();
    benchmark::DoNotOptimize(recorder.record().finished);
    ++k;
  }
  state.SetItemsProcessed(state.iterations());
  // A mean over the whole run, taken after the loop: 40 rounds in 10 games gives 4.
  state.counters["rounds_per_game"] =
      benchmark::Counter(static_cast<double>(rounds) / static_cast<double>(state.iterations()));
}

void BM_GamesThroughTheTable(benchmark::State& state) {
  // An empty string means the skin loaded. Otherwise the run is skipped before a source is built.
  if (std::string error = TableGameSource::LoadSkin(); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  TableGameSource source(static_cast<double>(state.range(0)));
  PlayGames(state, source);
}
BENCHMARK(BM_GamesThroughTheTable)
    ->Arg(1)
    ->Arg(8)
    ->ArgName("time_scale")
    ->MinTime(10)
    ->Unit(benchmark::kMillisecond);

void BM_GamesFromRules(benchmark::State& state) {
  RulesGameSource source;
  PlayGames(state, source);
}
BENCHMARK(BM_GamesFromRules);

// Plays 64 games on the first call and keeps them for the life of the process, so both record
// benchmarks work on the same input. CycleRecords calls this ahead of its timing loop, which keeps
// the playing out of the measured time.
const std::vector<GameRecord>& SampleRecords() {
  static const std::vector<GameRecord> records = [] {
    std::vector<GameRecord> out;
    RulesGameSource source;
    for (std::uint64_t k = 0; k < 64; ++k) {
      GameRecorder recorder(k, GameSeed(1, k));
      source.PlayGame(recorder.record().seed, recorder);
      out.push_back(recorder.TakeRecord());
    }
    return out;
  }();
  return records;
}

template <typename Fn>
void CycleRecords(benchmark::State& state, Fn fn) {
  const auto& records = SampleRecords();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(records[i]));
    // Wraps from index 63 back to 0, so any number of iterations stays within the sample.
    i = (i + 1) % records.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RecordToJson(benchmark::State& state) {
  CycleRecords(state, [](const GameRecord& r) { return GameRecordToJson(r); });
}
BENCHMARK(BM_RecordToJson);

void BM_CheckRecord(benchmark::State& state) {
  CycleRecords(state, [](const GameRecord& r) { return CheckGameRecord(r); });
}
BENCHMARK(BM_CheckRecord);

}  // namespace

BENCHMARK_MAIN();
