/*
 * Keeps the paused actors a subset of the active ones: whatever takes an actor out of the active
 * set also drops their pause.
 */
#include "game/multiplayer/player_presence.h"

namespace varnel {

void PlayerPresence::ResetTo(const std::vector<int>& actors) {
  active_ = std::set<int>(actors.begin(), actors.end());
  // erase returns the next position, so the walk survives removals: with 1 and 3 active, pauses of
  // 2 and 3 shrink to 3.
  for (auto it = paused_.begin(); it != paused_.end();)
    it = active_.count(*it) ? std::next(it) : paused_.erase(it);
}

void PlayerPresence::Enter(int actor) {
  active_.insert(actor);
}

void PlayerPresence::Remove(int actor) {
  active_.erase(actor);
  paused_.erase(actor);
}

void PlayerPresence::SetPaused(int actor, bool paused) {
  if (!paused) {
    paused_.erase(actor);
  } else if (active_.count(actor)) {
    paused_.insert(actor);
  }
}

void PlayerPresence::ResetToOne(int localActor) {
  active_ = {localActor};
  paused_.clear();
}

void PlayerPresence::Clear() {
  active_.clear();
  paused_.clear();
}

}  // namespace varnel
