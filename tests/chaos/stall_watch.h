#pragma once
// When a chaos game counts as stalled, judged on the devices' own game clocks: a busy machine
// slows a device's clock down with everything it runs, so a table that only waited for its
// processes to be scheduled is not a stall; a table whose game stood still in game time is.
#include <vector>

namespace varnel::testing {

// What a device's trace has told of its clock so far.
struct DeviceClock {
  double now = 0;        // the game time of its latest trace line
  double lastState = 0;  // the game time of its latest round state (of joining, before one)
  double joined = 0;     // the game time it joined the room
  bool over = false;     // its game is over for it (finished, or ended as it was told)
};

enum class Stall {
  kNone,
  kQuiet,  // no device still at the table has shown a new round state for the quiet time
  kBound,  // every device still at the table has played past the bound without an end
};

// Only the devices still at the table count; with none left nothing is stalled.
inline Stall JudgeStall(const std::vector<DeviceClock>& devices, double quiet, double bound) {
  bool anyPlaying = false, allQuiet = true, allPastBound = true;
  for (const DeviceClock& d : devices) {
    if (d.over) continue;
    anyPlaying = true;
    allQuiet = allQuiet && d.now - d.lastState > quiet;
    allPastBound = allPastBound && d.now - d.joined > bound;
  }
  if (!anyPlaying) return Stall::kNone;
  if (allQuiet) return Stall::kQuiet;
  if (allPastBound) return Stall::kBound;
  return Stall::kNone;
}

}  // namespace varnel::testing
