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

}  // namespace varnel
