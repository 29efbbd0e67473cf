#pragma once
// Who must acknowledge a table step: the human players taking part (active) and those of them
// who are paused, kept as sets of actor numbers rather than bare counts. A pause or return
// sets or clears one actor's flag, so a repeated message counts once; a player who goes away,
// inactive or for good, leaves both sets, so the one who drops out never takes away someone
// else's pause and a player who quits without a pause message is no longer waited for.
#include <set>
#include <vector>

namespace varnel {

class PlayerPresence {
 public:
  // The active set becomes exactly these actors (paused flags of those kept stay).
  void ResetTo(const std::vector<int>& actors);
  void Enter(int actor);
  // Gone from the room, inactive or for good.
  void Remove(int actor);
  // Sets or clears the actor's pause; only an active actor can be paused.
  void SetPaused(int actor, bool paused);
  // Only the local player is taking part, nobody paused.
  void ResetToOne(int localActor);
  void Clear();

  int activeCount() const { return static_cast<int>(active_.size()); }
  int pausedCount() const { return static_cast<int>(paused_.size()); }
  // Acknowledgements a step needs: the active players who are not paused.
  int required() const { return activeCount() - pausedCount(); }
  bool IsActive(int actor) const { return active_.count(actor) > 0; }
  bool IsPaused(int actor) const { return paused_.count(actor) > 0; }

 private:
  std::set<int> active_;
  std::set<int> paused_;  // always a subset of active_
};

}  // namespace varnel
