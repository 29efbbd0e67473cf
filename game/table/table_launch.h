#pragma once
// What is written before a table opens. The menu, `varnel --table offline` and the simulator all
// open an offline table with the same settings.
namespace varnel {

inline constexpr int kOfflineStake = 500;

// An offline table, a new game (no saved one), the given stake, not an invitation, offline play.
void WriteOfflineLaunchSettings(int stake = kOfflineStake);

}  // namespace varnel
