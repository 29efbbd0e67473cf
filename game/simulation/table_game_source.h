#pragma once
// Whole offline games played by the card table itself: a fresh headless app per game with the
// game scene open at an OFFLINE table, the autopilot playing the local seat with the computer
// player's choices, on the virtual clock, with the table reporting each step to the recorder.
#include <string>

#include "game/simulation/game_source.h"

namespace varnel {

class TableGameSource : public GameSource {
 public:
  static constexpr std::string_view kName = "table";
  // A game that has not ended after this much game time is reported as stalled.
  static constexpr double kMaxGameSeconds = 6 * 3600.0;

  // Game seconds per frame step of 1/64 s: 1 plays at the table's own pace; more plays
  // faster with every wait rounded up to whole, longer frames.
  explicit TableGameSource(double timeScale = 1.0) : timeScale_(timeScale) {}

  // What the boot does before any table opens: loads the built-in skins, whose identities the
  // computer seats take. Empty, or why they cannot be loaded. Once per process.
  static std::string LoadSkin();

  std::string_view Name() const override { return kName; }
  void PlayGame(std::uint64_t seed, GameRecorder& recorder) override;

 private:
  double timeScale_;
};

}  // namespace varnel
