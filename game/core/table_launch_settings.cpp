/*
 * Stores the one copy of the launch settings and offers two writers, one for offline and one for
 * online tables. Each writer overwrites the table type, stake, saved-game flag, invitation flag
 * and room code before it sets the play mode through Game, so none of these carries over from an
 * earlier launch. The stakes on offer and the quit flags are left alone.
 */
#include "game/core/table_launch_settings.h"

#include "game/core/game.h"

namespace varnel {

int TableLaunchSettings::mTableType = kOfflineTable;
int TableLaunchSettings::mBetAmount = kOfflineStake;
bool TableLaunchSettings::isSavedGameExists = false;
std::string TableLaunchSettings::mJoinRoomCode;
bool TableLaunchSettings::mIsInvitedToGame = false;
int TableLaunchSettings::mGameMode = 0;
std::vector<int> TableLaunchSettings::mBets = {500, 1000, 2000};
bool TableLaunchSettings::mQuitting = false;
bool TableLaunchSettings::mDeliberateQuit = false;

void WriteOfflineLaunchSettings(int stake) {
  TableLaunchSettings::mTableType = kOfflineTable;
  TableLaunchSettings::mBetAmount = stake;
  TableLaunchSettings::isSavedGameExists = false;
  TableLaunchSettings::mIsInvitedToGame = false;
  TableLaunchSettings::mJoinRoomCode.clear();
  Game::SetGameMode(PlayModes::Offline);
}

void WriteOnlineLaunchSettings(int tableType, const std::string& code, int stake) {
  TableLaunchSettings::mTableType = tableType;
  TableLaunchSettings::mBetAmount = stake;
  TableLaunchSettings::isSavedGameExists = false;
  TableLaunchSettings::mIsInvitedToGame = false;
  // A code passed with any type but kPrivateTable is dropped.
  TableLaunchSettings::mJoinRoomCode = tableType == kPrivateTable ? code : std::string();
  Game::SetGameMode(tableType == kPrivateTable ? PlayModes::OnlinePrivate
                                               : PlayModes::OnlineRandom);
}

}  // namespace varnel
