// Turns around a player who comes back. The master plays a computer seat's turns and a
// player's while the player is away; the player can come back at any moment of the master's
// think, and the room orders the player's return and the master's card as they reach it, so the
// master checks the turn again after each wait, and its card for an away player joins the trick
// only when the room relays it, where every device sees it in the same order as the return. The
// returning device itself makes no move until it has the master's table.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/trace.h"
#include "game/core/game.h"
#include "game/multiplayer/photon_manager.h"
#include "game/table/card_name.h"
#include "game/table/game_play_script.h"
#include "game/table/trick_rules.h"
#include "game/table/varnel_player_state.h"
#include "game/ui/dialog_box.h"

namespace varnel {

bool GamePlayScript::CanPlayNow(int seat, const std::string& cardName) const {
  const VarnelPlayer* player = GetPlayerObject(seat);
  auto card = CardName::Parse(cardName);
  if (!player || !card || !player->HasPlayingCard(*card)) return false;
  // The last trick's winner may lead before this device has collected that trick.
  if (mGameState == eGamePlayDecideTrickRoundWinnerState)
    return mTrick.size() == TOTAL_PLAYERS && GetTrickRoundWinner() == seat;
  if (mGameState != eGamePlayNewTrickCardPlayState &&
      mGameState != eGamePlayExistingTrickCardPlayState)
    return false;
  if (SeatToPlay(mTrick, mPlayerIndexToPlayCard) != seat) return false;
  return IsValidCardForTrick(player->mPlayCards, *card, mFirstTrickRoundCard(), TrumpLetter());
}

GamePlayScript::MastersTurn GamePlayScript::MarkMastersTurn(const VarnelPlayer& seat) const {
  return MastersTurn{seat.mPlayerSeatID, mGameState,
                     mGameRound * TOTAL_TRICK_ROUNDS + mTrickRoundCount, mTrick.size(), mAuction};
}

bool GamePlayScript::MasterStillPlays(const MastersTurn& turn) const {
  const VarnelPlayer* seat = GetPlayerObject(turn.seat);
  const MastersTurn now = seat ? MarkMastersTurn(*seat) : MastersTurn{};
  const bool trickPlay = mGameState == eGamePlayNewTrickCardPlayState ||
                         mGameState == eGamePlayExistingTrickCardPlayState;
  const char* why = nullptr;
  if (!PhotonManager::IsMasterClient()) {
    why = "no longer the master";
  } else if (!seat || seat->mIsPlayerYOU || !(seat->mIsAIPlayer || seat->mPaused)) {
    why = "its player is back";
  } else if (now.state != turn.state || now.trick != turn.trick ||
             now.cardsOnTable != turn.cardsOnTable || !(now.auction == turn.auction)) {
    why = "the turn was played";
  } else if (trickPlay ? SeatToPlay(mTrick, mPlayerIndexToPlayCard) != turn.seat
                       : GetCurrentPlayerIndex() != turn.seat) {
    why = "not the seat's turn";
  }
  if (!why) return true;
  VLOG("GamePlayScript: the master's play for seat " << turn.seat << " dropped: " << why);
  engine::Trace::Emit("master-play-dropped", std::to_string(turn.seat) + " " + why);
  return false;
}

bool GamePlayScript::OwnMoveRefused() {
  if (!IsOnlineTable(mTableType)) return false;
  if (mRequesting) {
    engine::Trace::Emit("move-refused", "waiting for the table");
    if (!DialogBox::showingLoadingScreen())
      DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), false);
    return true;
  }
  // A round trip at most: the master's card for this seat may still be on its way.
  if (PhotonManager::Protocol().ownReturnInFlight()) {
    engine::Trace::Emit("move-refused", "return on its way");
    return true;
  }
  return false;
}

bool GamePlayScript::HoldTimeOutUntilBack(int seat) {
  const VarnelPlayer* self = GetPlayerObject(seat);
  if (!IsOnlineTable(mTableType) || !self || !self->mIsPlayerYOU ||
      !PhotonManager::Protocol().ownReturnInFlight())
    return false;
  StartCoroutine(PlayTimeOutOnceBack(seat), "PlayTimeOutOnceBack");
  return true;
}

engine::Routine GamePlayScript::PlayTimeOutOnceBack(int seat) {
  co_await engine::Until([] { return !PhotonManager::Protocol().ownReturnInFlight(); });
  onPlayerTimedOut(seat);
}

bool GamePlayScript::SendAbsentPlayersCard(VarnelPlayer& seat, engine::GameObject& card) {
  if (!IsOnlineTable(mTableType) || seat.mIsPlayerYOU || !seat.mPaused) return false;
  PhotonManager::discardCard(seat.mPlayerSeatID, card.name());
  return true;
}

}  // namespace varnel
