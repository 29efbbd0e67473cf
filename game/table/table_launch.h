#pragma once
// What is written before a table opens. The menu, `varnel --table offline` and the simulator all
// open an offline table with the same settings.
#include <string>

namespace varnel {

inline constexpr int kOfflineStake = 500;

// An offline table, a new game (no saved one), the given stake, not an invitation, offline play.
void WriteOfflineLaunchSettings(int stake = kOfflineStake);

// A random table (Constants::MULTIPLAYER) or a private one (Constants::PRIVATE_TABLE, joining
// `code`, or creating a table when it is empty), a new game, not an invitation.
void WriteOnlineLaunchSettings(int tableType, const std::string& code, int stake = kOfflineStake);

}  // namespace varnel
