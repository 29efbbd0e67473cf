#pragma once
// Something that plays whole offline games and reports each step to a GameRecorder: the card
// table itself, or the table's rules alone. The simulator, its tests and the benchmarks take
// games from one of these.
#include <cstdint>
#include <memory>
#include <string_view>

#include "game/simulation/game_record.h"

namespace varnel {

class GameSource {
 public:
  virtual ~GameSource() = default;
  // The name the simulator's --source option gives it.
  virtual std::string_view Name() const = 0;
  // Plays one game from its seed to the match's end. A game that cannot reach its end is
  // reported with the recorder's OnFailure. The same seed always plays the same game, whatever
  // was played before it in the process.
  virtual void PlayGame(std::uint64_t seed, GameRecorder& recorder) = 0;
};

// The source of a --source name; an empty name gives the default, the card table, which plays
// at the given time scale. Null for an unknown name.
std::unique_ptr<GameSource> MakeGameSource(std::string_view name, double timeScale = 1);

}  // namespace varnel
