// A headless offline game killed with SIGKILL at a seeded moment, started again on the same data
// directory and resumed, plays on from its last save to an end that the record check passes.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client_process.h"
#include "game/simulation/game_record.h"
#include "game/simulation/game_record_check.h"

namespace varnel {
namespace {

using testing::ClientProcess;

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The state number of a game-state trace body ("game-state 7 eGame...").
int StateOf(const std::string& body) {
  return std::atoi(body.c_str() + sizeof("game-state"));
}

// What one killed and resumed game came to.
struct CrashRun {
  bool sound = false;       // resumed, played to its end, every record checked out
  bool fromSave = false;    // went on from its save rather than dealing anew
  std::string problem;      // why it was not sound
};

CrashRun KillAndResume(std::uint64_t seed, int run) {
  CrashRun result;
  // The kill comes after the n-th change of the table's state: from the first auction to the
  // middle of a game.
  const std::size_t n = 5 + GameSeed(seed, 0) % 200;
  const std::string where =
      "seed " + std::to_string(seed) + ", killed after game-state line " + std::to_string(n);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("varnel-crash-test-" + std::to_string(::getpid()) + "-" + std::to_string(run));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string records = (dir / "games.jsonl").string();
  const std::vector<std::string> common = {"--headless",  "--table",   "offline",
                                           "--autopilot", "--trace",   "--record",
                                           records,       "--seconds", "100000"};
  auto fail = [&](const std::string& why, const std::string& output) {
    result.problem = where + ": " + why + " (data kept in " + dir.string() + ")\n" + output;
    return result;
  };
  {
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--seed", std::to_string(seed)});
    ClientProcess first(args, dir);
    if (!first.WaitForCount("game-state", n, 120)) return fail("never got there", first.Output());
    first.Kill(SIGKILL);
  }
  std::vector<std::string> states;
  std::string output;
  {
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--resume", "--seed", std::to_string(seed + 7)});
    ClientProcess second(args, dir);
    const bool ended = second.WaitFor("game-recorded", 300).has_value();
    // Stopped before its files are read or removed: it would go on into the next game.
    second.Kill(SIGKILL);
    states = second.Lines("game-state");
    output = second.Output();
    if (!ended) return fail("no end after the resume", output);
  }
  if (states.empty()) return fail("no state after the resume", output);
  const int firstState = StateOf(states.front());
  // Either the save's state (trick play, or a round's end shown on its result screen), or a
  // new deal when the kill came before the first save.
  if (!((firstState >= 7 && firstState <= 11) || firstState == 13 || firstState == 14 ||
        firstState == 1))
    return fail("resumed in " + states.front(), output);
  result.fromSave = firstState != 1;
  const std::vector<std::string> lines = ReadLines(records);
  if (lines.empty()) return fail("no record", output);
  for (const std::string& line : lines) {
    std::optional<GameRecord> record = ParseGameRecord(line);
    if (!record) return fail("not a record: " + line, "");
    if (!record->finished) return fail("an unfinished record: " + line, "");
    const std::vector<std::string> problems = CheckGameRecord(*record);
    if (!problems.empty()) return fail("the record check: " + problems.front(), line);
  }
  result.sound = true;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return result;
}

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text ? std::atoi(text) : fallback;
}

TEST(SavedGameCrash, AGameKilledAtASeededMomentResumesFromItsSaveAndEndsSound) {
  // More runs: VARNEL_CRASH_RUNS=200, and VARNEL_CRASH_FIRST=K to start at run K, so that
  // several processes can share a long run (the figures in the README come from such runs).
  const int runs = EnvInt("VARNEL_CRASH_RUNS", 1);
  const int firstRun = EnvInt("VARNEL_CRASH_FIRST", 0);
  int sound = 0, fromSave = 0;
  for (int run = firstRun; run < firstRun + runs; ++run) {
    const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(run);
    const CrashRun result = KillAndResume(seed, run);
    EXPECT_TRUE(result.sound) << result.problem;
    if (result.sound) ++sound;
    if (result.sound && result.fromSave) ++fromSave;
    if (runs > 1)
      std::printf("crash run %d (seed %llu): %s\n", run, static_cast<unsigned long long>(seed),
                  !result.sound ? "NOT SOUND" : result.fromSave ? "resumed from its save"
                                                                : "killed before the first save");
  }
  std::printf("%d of %d killed games ended sound, %d of them resumed from a save\n", sound, runs,
              fromSave);
}

}  // namespace
}  // namespace varnel
