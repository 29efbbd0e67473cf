// varnel-sim: plays many offline games headless, writes one JSON record per game and a summary.
// With --jobs J the games are split by index over J processes of this program and their
// records merged back in game order, so the output is the same bytes for any J.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/varnel-sim/sim_options.h"
#include "apps/varnel-sim/worker_pool.h"
#include "game/simulation/game_record.h"
#include "game/simulation/game_record_check.h"
#include "game/simulation/game_source.h"
#include "game/simulation/table_game_source.h"

namespace {

using namespace varnel;
using varnel::sim::SimOptions;

// How many failed records are described on stderr before the rest are only counted.
constexpr int kProblemsShown = 10;

// Counts over the accepted records. A record that cannot be read back adds to unsound but not to
// games, and one with the wrong index adds to nothing. A finished game whose winner is neither Us
// nor Them raises games alone, so the wins need not add up.
struct Tally {
  std::uint64_t games = 0;
  std::uint64_t rounds = 0;
  std::uint64_t winsUs = 0;
  std::uint64_t winsThem = 0;
  std::uint64_t unfinished = 0;
  std::uint64_t checked = 0;
  std::uint64_t unsound = 0;
};

// Checks, counts and writes records one at a time. It writes each line as soon as it is accepted,
// so callers must pass games in index order. The options are held by reference and must outlive
// it; the FILE is borrowed, may be null for no output, and is closed by main.
class Collector {
 public:
  Collector(const SimOptions& options, std::FILE* out) : options_(options), out_(out) {}

  // One game's line; the record itself when this process played it, else it is read back.
  bool Accept(const std::string& line, std::uint64_t expectedGame, const GameRecord* played) {
    std::optional<GameRecord> parsed;
    // With --check even a game played here is parsed again, so the check covers what the JSON line
    // holds and not just the record in memory.
    if (!played || options_.check) {
      parsed = ParseGameRecord(line);
      if (!parsed) {
        Report("game " + std::to_string(expectedGame) + ": the record cannot be read back");
        ++tally_.unsound;
        return false;
      }
    }
    const GameRecord& record = parsed ? *parsed : *played;
    // A false result means the line was unreadable or out of place, and such a line is not
    // written. Unfinished games and failed checks still return true; they reach the exit status
    // through the tally.
    if (record.game != expectedGame) {
      Report("game " + std::to_string(expectedGame) + ": a worker wrote game " +
             std::to_string(record.game) + " in its place");
      return false;
    }
    ++tally_.games;
    tally_.rounds += record.rounds.size();
    if (!record.finished) {
      ++tally_.unfinished;
      Report(Describe(record) + ": unfinished: " + record.error);
    } else if (record.winner == MatchWinner::Us) {
      ++tally_.winsUs;
    } else if (record.winner == MatchWinner::Them) {
      ++tally_.winsThem;
    }
    if (options_.check) {
      ++tally_.checked;
      auto problems = CheckGameRecord(record);
      if (!problems.empty()) {
        ++tally_.unsound;
        // At most three problems are described per record, so one bad game cannot use up the whole
        // kProblemsShown allowance.
        for (std::size_t i = 0; i < problems.size() && i < 3; ++i) {
          Report(Describe(record) + ": " + problems[i]);
        }
      }
    }
    if (out_) {
      std::fwrite(line.data(), 1, line.size(), out_);
      std::fputc('\n', out_);
    }
    return true;
  }

  void Report(const std::string& text) {
    // shown_ goes on counting past the limit, so only the first ten messages of a run are printed,
    // whatever their kind.
    if (shown_++ < kProblemsShown) std::fprintf(stderr, "varnel-sim: %s\n", text.c_str());
  }

  const Tally& tally() const { return tally_; }

 private:
  static std::string Describe(const GameRecord& record) {
    return "game " + std::to_string(record.game) + " (seed " + std::to_string(record.seed) + ")";
  }

  const SimOptions& options_;
  std::FILE* out_;
  Tally tally_;
  int shown_ = 0;
};

// Plays the games in this process. Each seed comes from the base seed and the index k alone, not
// from earlier games, which is what lets a run be split or a single game be replayed.
bool PlayHere(const SimOptions& options, GameSource& source, Collector& collector) {
  bool ok = true;
  for (std::uint64_t k = options.first; k < options.first + options.games; ++k) {
    GameRecorder recorder(k, GameSeed(options.seed, k));
    source.PlayGame(recorder.record().seed, recorder);
    GameRecord record = recorder.TakeRecord();
    // Accept stands left of && so that it runs for each game; with ok first, one failure would
    // skip recording the rest.
    ok = collector.Accept(GameRecordToJson(record), k, &record) && ok;
  }
  return ok;
}

// Gives each worker a contiguous range of games and feeds the lines back to the collector in
// worker order, which is also game order.
bool PlayInWorkers(const SimOptions& options, Collector& collector) {
  const auto jobs = static_cast<std::uint64_t>(options.jobs);
  std::vector<std::vector<std::string>> argLists;
  std::vector<std::uint64_t> firsts;
  for (std::uint64_t j = 0; j < jobs; ++j) {
    // Neighbouring ranges share a boundary, so no game is lost or played twice. Ten games over
    // three jobs from first 0 give 0-3, 3-6 and 6-10, ends excluded: shares of 3, 3 and 4.
    std::uint64_t begin = options.first + options.games * j / jobs;
    std::uint64_t end = options.first + options.games * (j + 1) / jobs;
    firsts.push_back(begin);
    // No --jobs is passed, so a worker keeps the default of 1 and plays its games itself instead
    // of starting more workers. --check is left out as well, because the parent checks the records
    // when it accepts them.
    std::vector<std::string> args = {
        "--seed",  std::to_string(options.seed), "--first", std::to_string(begin),
        "--games", std::to_string(end - begin),  "--out",   "-",
        "--quiet"};
    if (!options.source.empty()) {
      args.push_back("--source");
      args.push_back(options.source);
    }
    if (options.timeScale != 1) {
      std::ostringstream scale;
      // The stream's default of 6 digits would turn 1.2345678 into 1.23457, while 17 significant
      // digits bring any double back unchanged.
      scale << std::setprecision(17) << options.timeScale;  // the workers' scale, exactly
      args.push_back("--time-scale");
      args.push_back(scale.str());
    }
    argLists.push_back(std::move(args));
  }
  // The running program itself, whatever name or path it was started by.
  auto results = varnel::sim::RunWorkers("/proc/self/exe", argLists);
  bool ok = true;
  for (std::uint64_t j = 0; j < jobs; ++j) {
    std::uint64_t begin = firsts[j];
    std::uint64_t end = j + 1 < jobs ? firsts[j + 1] : options.first + options.games;
    const std::string& output = results[j].output;
    std::uint64_t k = begin;
    // k advances once per complete line, and the break skips that step, so k - begin is the number
    // of lines taken. Reading stops at end even if the worker wrote more.
    for (std::size_t pos = 0; pos < output.size() && k < end; ++k) {
      std::size_t newline = output.find('\n', pos);
      if (newline == std::string::npos) break;  // a worker cut off mid-line
      ok = collector.Accept(output.substr(pos, newline - pos), k, nullptr) && ok;
      pos = newline + 1;
    }
    // Exit status 1 only reports unfinished games, which their records show.
    if (k != end || (results[j].exitStatus != 0 && results[j].exitStatus != 1)) {
      collector.Report("worker " + std::to_string(j) + " (games " + std::to_string(begin) + " to " +
                       std::to_string(end - 1) + ") stopped after " + std::to_string(k - begin) +
                       " games, status " + std::to_string(results[j].exitStatus));
      ok = false;
    }
  }
  return ok;
}

void PrintSummary(const SimOptions& options, std::string_view sourceName, const Tally& tally,
                  double wallSeconds) {
  // Both averages fall back to 0 when there is nothing to divide by, as with --games 0.
  double perGame = tally.games ? static_cast<double>(tally.rounds) / tally.games : 0.0;
  double rate = wallSeconds > 0 ? static_cast<double>(tally.games) / wallSeconds : 0.0;
  std::fprintf(stderr,
               "varnel-sim: %llu games from the %.*s source in %d process%s\n"
               "  rounds: %llu, mean rounds per game: %.2f\n"
               "  wins: us %llu, them %llu\n"
               "  wall time: %.3f s, games per second: %.1f\n",
               static_cast<unsigned long long>(tally.games), static_cast<int>(sourceName.size()),
               sourceName.data(), options.jobs, options.jobs == 1 ? "" : "es",
               static_cast<unsigned long long>(tally.rounds), perGame,
               static_cast<unsigned long long>(tally.winsUs),
               static_cast<unsigned long long>(tally.winsThem), wallSeconds, rate);
  if (tally.unfinished) {
    std::fprintf(stderr, "  unfinished games: %llu\n",
                 static_cast<unsigned long long>(tally.unfinished));
  }
  if (options.check) {
    std::fprintf(stderr, "  checked: %llu records, %llu with problems\n",
                 static_cast<unsigned long long>(tally.checked),
                 static_cast<unsigned long long>(tally.unsound));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = varnel::sim::ParseSimOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "varnel-sim: %s\n%s", error.c_str(), varnel::sim::SimUsage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", varnel::sim::SimUsage().c_str());
    return 0;
  }
  auto source = MakeGameSource(options->source, options->timeScale);
  if (!source) {
    std::fprintf(stderr, "varnel-sim: no game source named \"%s\"\n", options->source.c_str());
    return 2;
  }
  // With no more jobs than games, every worker's range holds at least one game. Zero games fall
  // back to one job, which runs here and plays nothing.
  if (static_cast<std::uint64_t>(options->jobs) > options->games) {
    options->jobs = options->games > 0 ? static_cast<int>(options->games) : 1;
  }

  // The parent of worker processes plays nothing itself.
  if (source->Name() == TableGameSource::kName && options->jobs == 1) {
    std::string skinError = TableGameSource::LoadSkin();
    if (!skinError.empty()) {
      std::fprintf(stderr, "varnel-sim: cannot open the table: %s\n", skinError.c_str());
      return 1;
    }
  }

  std::FILE* out = nullptr;
  if (options->out == "-") {
    out = stdout;
  } else if (!options->out.empty()) {
    // Opened only after the source and the skin have proved usable, because "wb" empties an
    // existing file.
    out = std::fopen(options->out.c_str(), "wb");
    if (!out) {
      std::perror(("varnel-sim: " + options->out).c_str());
      return 1;
    }
  }

  auto start = std::chrono::steady_clock::now();
  Collector collector(*options, out);
  bool ok = options->jobs == 1 ? PlayHere(*options, *source, collector)
                               : PlayInWorkers(*options, collector);
  double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Buffered output may meet its write error only at this point, for instance on a full disk, so a
  // failed flush also makes the run fail.
  if (out && std::fflush(out) != 0) {
    std::perror("varnel-sim: writing the records");
    ok = false;
  }
  if (out && out != stdout) std::fclose(out);

  const Tally& tally = collector.tally();
  if (!options->quiet) PrintSummary(*options, source->Name(), tally, wallSeconds);
  // PlayInWorkers relies on this meaning of status 1 when it judges a worker, so the two must
  // change together.
  return ok && tally.unfinished == 0 && tally.unsound == 0 ? 0 : 1;
}
