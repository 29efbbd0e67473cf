#pragma once
// TableLaunchSettings: what the game scene reads when it opens a table, written beforehand by
// the menu, an accepted invitation, the command line or the simulator. They live in the hub so
// that every writer and the table read one copy; they outlast the scene change.
#include <string>
#include <vector>

namespace varnel {

// Values of the table type (the table's Constants carry the same values under its own names).
enum TableTypes : int {
  kOfflineTable = 0,          // three computer seats on this device
  kMultiplayerTable = 1,      // an online table with random players
  kFakeMultiplayerTable = 2,  // a lone device playing computer seats on online rules
  kPrivateTable = 3,          // an online table with friends, by code
};

// The stake of an offline game opened without a choice of stake.
inline constexpr int kOfflineStake = 500;

struct TableLaunchSettings {
  static int mTableType;
  // The local player's stake of the next game, in coins.
  static int mBetAmount;
  // The game scene resumes the saved offline game instead of starting a new one.
  static bool isSavedGameExists;
  // Private tables: empty to create a room with a fresh code, else the code or room to join.
  static std::string mJoinRoomCode;
  static bool mIsInvitedToGame;
  static int mGameMode;
  // The stakes on offer.
  static std::vector<int> mBets;
  static bool mQuitting;
  static bool mDeliberateQuit;
};

// An offline table, a new game (no saved one), the given stake, not an invitation, offline play
// mode: what the menu, `varnel --table offline` and the simulator all write.
void WriteOfflineLaunchSettings(int stake = kOfflineStake);

// A random table (kMultiplayerTable) or a private one (kPrivateTable, joining `code`, or creating
// a table when it is empty), a new game, not an invitation.
void WriteOnlineLaunchSettings(int tableType, const std::string& code, int stake = kOfflineStake);

}  // namespace varnel
