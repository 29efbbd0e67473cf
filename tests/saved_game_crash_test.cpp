// A headless offline game killed with SIGKILL at a seeded moment, started again on the same data
// directory and resumed, plays on from its last save to an end that the record check passes.
#include <gtest/gtest.h>
#include <signal.h>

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

TEST(SavedGameCrash, AGameKilledAtASeededMomentResumesFromItsSaveAndEndsSound) {
  // More runs: VARNEL_CRASH_RUNS=200 (the figures in the README come from such a run).
  const char* runsText = std::getenv("VARNEL_CRASH_RUNS");
  const int runs = runsText ? std::atoi(runsText) : 1;
  int resumedInTrickPlay = 0;
  for (int run = 0; run < runs; ++run) {
    const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(run);
    // The kill comes after the n-th change of the table's state: from the first auction to the
    // middle of a game.
    const std::size_t n = 5 + GameSeed(seed, 0) % 200;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", killed after game-state line " +
                 std::to_string(n));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("varnel-crash-test-" + std::to_string(::getpid()) + "-" + std::to_string(run));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string records = (dir / "games.jsonl").string();
    const std::vector<std::string> common = {"--headless",  "--table",   "offline",
                                             "--autopilot", "--trace",   "--record",
                                             records,       "--seconds", "100000"};
    {
      std::vector<std::string> args = common;
      args.insert(args.end(), {"--seed", std::to_string(seed)});
      ClientProcess first(args, dir);
      ASSERT_TRUE(first.WaitForCount("game-state", n, 120)) << first.Output();
      first.Kill(SIGKILL);
    }
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--resume", "--seed", std::to_string(seed + 7)});
    ClientProcess second(args, dir);
    ASSERT_TRUE(second.WaitFor("game-recorded", 300)) << second.Output();
    const std::vector<std::string> states = second.Lines("game-state");
    ASSERT_FALSE(states.empty());
    const int first = StateOf(states.front());
    // Either the save's state (trick play, or a round's end shown on its result screen), or a
    // new deal when the kill came before the first save.
    EXPECT_TRUE((first >= 7 && first <= 11) || first == 13 || first == 14 || first == 1)
        << states.front();
    if (first != 1) ++resumedInTrickPlay;
    const std::vector<std::string> lines = ReadLines(records);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
      std::optional<GameRecord> record = ParseGameRecord(line);
      ASSERT_TRUE(record.has_value()) << line;
      EXPECT_TRUE(record->finished);
      const std::vector<std::string> problems = CheckGameRecord(*record);
      EXPECT_TRUE(problems.empty()) << problems.front();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::printf("%d of %d killed games resumed from a save\n", resumedInTrickPlay, runs);
}

}  // namespace
}  // namespace varnel
