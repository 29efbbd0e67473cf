#pragma once
// The command line of varnel-sim.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnel::sim {

struct SimOptions {
  std::uint64_t games = 100;
  std::uint64_t seed = 1;
  std::uint64_t first = 0;  // index of the first game: --first 417 --games 1 replays game 417
  int jobs = 1;
  double timeScale = 1;  // game seconds per second of the table's virtual clock
  std::string out;       // JSON lines; "-" is stdout; empty writes none
  std::string source;
  bool check = false;
  bool quiet = false;  // no summary (the worker processes)
  bool help = false;
};

// Empty, with the reason in error, for an unknown option or a bad value.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error);
std::string SimUsage();

}  // namespace varnel::sim
