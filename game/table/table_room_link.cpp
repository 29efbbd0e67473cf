/*
 * Answers the room layer's questions about the card table by reading GamePlayScript afresh on each
 * call; the link keeps no state of its own. Install publishes it through PhotonManager::tableLink.
 * The questions about a seat go through SeatPlayer, so an absent table or an unknown seat gives no
 * seat or a plain false before a game rule is asked.
 */
#include "game/table/table_room_link.h"

#include "game/multiplayer/photon_manager.h"
#include "game/table/bid_rules.h"
#include "game/table/card_name.h"
#include "game/table/constants.h"
#include "game/table/game_play_script.h"
#include "game/table/nest_rules.h"
#include "game/table/table_presence_controller.h"
#include "game/table/varnel_player_state.h"

namespace varnel {

namespace {

GamePlayScript* Table() {
  return GamePlayScript::mObjInstance.get();
}

// The seat's player, or none while the table is not seated.
VarnelPlayer* SeatPlayer(int seat) {
  GamePlayScript* table = Table();
  if (!table || seat < 0 || seat >= TOTAL_PLAYERS) return nullptr;
  VarnelPlayer* player = table->GetPlayerObject(seat);
  // The id must agree with the index asked for, so a player object that does not carry this seat's
  // number yet counts as absent.
  return player && player->mPlayerSeatID == seat ? player : nullptr;
}

}  // namespace

void TableRoomLink::Install() {
  // The static lives until the process ends, so the stored pointer stays valid, and a second
  // Install stores the same address again.
  static TableRoomLink link;
  PhotonManager::tableLink = &link;
}

int TableRoomLink::tableType() const {
  return GamePlayScript::mTableType;
}
std::string TableRoomLink::joinRoomCode() const {
  return GamePlayScript::mJoinRoomCode;
}
void TableRoomLink::SetJoinRoomCode(const std::string& code) {
  GamePlayScript::mJoinRoomCode = code;
}
bool TableRoomLink::isInvitedToGame() const {
  return GamePlayScript::mIsInvitedToGame;
}
void TableRoomLink::SetInvitedToGame(bool invited) {
  GamePlayScript::mIsInvitedToGame = invited;
}

bool TableRoomLink::gameStarted() const {
  return Table() && Table()->mGameState != eGameStateNone;
}
bool TableRoomLink::decidingTrickWinner() const {
  return Table() && Table()->mGameState == eGamePlayDecideTrickRoundWinnerState;
}
int TableRoomLink::deferredRequestCount() const {
  return TablePresenceController::DeferredRequestCount();
}
bool TableRoomLink::showingNoCoinsDialog() const {
  return Table() && Table()->mIsShowingNocoinsDialog;
}

std::optional<SeatFacts> TableRoomLink::Seat(int seat) const {
  VarnelPlayer* player = SeatPlayer(seat);
  if (!player) return std::nullopt;
  return SeatFacts{player->mPlayerID, player->mIsAIPlayer, player->mPaused};
}

std::optional<int> TableRoomLink::SeatOfPlayer(int actor) const {
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    VarnelPlayer* player = SeatPlayer(seat);
    // AI seats are passed over, so an AI player whose id happens to equal the actor number is not
    // taken for that peer.
    if (player && !player->mIsAIPlayer && player->mPlayerID == actor) return seat;
  }
  return std::nullopt;
}

bool TableRoomLink::IsDeckOrder(const std::vector<int>& order) const {
  return IsValidDeckOrder(order);
}

bool TableRoomLink::IsNest(const std::vector<std::string>& cards) const {
  return ParseNestCardSlots(cards).has_value();
}

bool TableRoomLink::CanBid(int seat, int amount) const {
  GamePlayScript* table = Table();
  // Only the seat whose turn it is gets as far as the auction rules.
  if (!table || !SeatPlayer(seat) || table->GetCurrentPlayerIndex() != seat) return false;
  AuctionState auction = table->mAuction;  // asked, not changed
  return auction.ApplyBid(seat, amount);
}

bool TableRoomLink::CanNameTrump(int seat, int trumpIndex) const {
  GamePlayScript* table = Table();
  // Trump belongs to the bid winner, and an index that maps to no colour is refused: the test
  // accepts 2 and refuses 4.
  return table && SeatPlayer(seat) && table->mGameBidWinner == seat &&
         ColourLetterOfIndex(trumpIndex) != kNoTrump;
}

bool TableRoomLink::CanLayNest(int seat, const std::vector<std::string>& cards) const {
  VarnelPlayer* player = SeatPlayer(seat);
  auto discard = ParseNestCardSlots(cards);
  // The order of the conditions matters: both the player and the parsed discard are dereferenced
  // by the last one.
  return player && discard && IsValidNestDiscard(player->mPlayCards, *discard);
}

bool TableRoomLink::CanPlay(int seat, const std::string& cardName) const {
  GamePlayScript* table = Table();
  return table && SeatPlayer(seat) && table->CanPlayNow(seat, cardName);
}

}  // namespace varnel
