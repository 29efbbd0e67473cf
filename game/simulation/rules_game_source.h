#pragma once
// Whole offline games played by the table's rules alone (PlayComputerRound for each round and
// the match's score lists), with the computer in all four seats. Needs no engine, so it plays
// thousands of games a second; it shuffles and picks the opener from its own seeded stream,
// as the table does from the shared one.
#include "game/simulation/game_source.h"

namespace varnel {

class RulesGameSource : public GameSource {
 public:
  static constexpr std::string_view kName = "rules";
  // A match that has not ended after this many rounds is reported as a failure.
  static constexpr int kMaxRounds = 200;

  std::string_view Name() const override { return kName; }
  void PlayGame(std::uint64_t seed, GameRecorder& recorder) override;
};

}  // namespace varnel
