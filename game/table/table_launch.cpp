/*
 * Fills the static settings that a table launch reads. Both writers set the same fields and the
 * game mode, so nothing from an earlier launch carries over.
 */
#include "game/table/table_launch.h"

#include "game/core/game.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"

namespace varnel {

void WriteOfflineLaunchSettings(int stake) {
  GamePlayScript::mTableType = Constants::OFFLINE;
  GamePlayScript::mBetAmount = stake;
  GamePlayScript::isSavedGameExists = false;
  GamePlayScript::mIsInvitedToGame = false;
  GamePlayScript::mJoinRoomCode.clear();
  Game::SetGameMode(PlayModes::Offline);
}

void WriteOnlineLaunchSettings(int tableType, const std::string& code, int stake) {
  GamePlayScript::mTableType = tableType;
  GamePlayScript::mBetAmount = stake;
  GamePlayScript::isSavedGameExists = false;
  GamePlayScript::mIsInvitedToGame = false;
  // A code is kept for a private table only; with another type it is dropped, even if the caller
  // passed one.
  GamePlayScript::mJoinRoomCode = tableType == Constants::PRIVATE_TABLE ? code : std::string();
  Game::SetGameMode(tableType == Constants::PRIVATE_TABLE ? PlayModes::OnlinePrivate
                                                         : PlayModes::OnlineRandom);
}

}  // namespace varnel
