#pragma once
// Every decision of the computer player, as deterministic functions of the seat's hand (in hand
// order), the trump letter and the cards on the table. The table controller asks them for a
// computer seat and to complete a person's turn when the turn timer runs out; the autopilot asks
// them for the local seat. A choice of a card is
// empty only for an empty hand.
#include <optional>
#include <vector>

#include "game/table/bid_rules.h"
#include "game/table/card_name.h"
#include "game/table/trick_rules.h"
#include "game/table/varnel_player_state.h"

namespace engine {
class Rng;
}

namespace varnel {

// Before trick play.

// How high the seat will bid with its nine cards: 75 to 110, from its long colour's length and
// points and the Dunlo card.
int GetMaxBidAmountThatCanBeDone(const Hand& hand);
// The seat's bid at its turn (an amount, or kBidPass). Computes and stores its ceiling on first
// use in the round; passes rather than raise its partner past 80 once both opponents are out.
int DecideComputerBid(VarnelPlayerState& seat, const AuctionState& auction);
// The colour index 0..3 the seat names as trump: its longest colour, b, g, r, y on equal counts.
int GetTrumpCardSuite(const Hand& hand);
// The cards to lay back as the nest, in the order chosen: non-trump 6, 7, 8, 9, 11, 12, 13, then
// non-trump 5s and 10s, then the first cards of the hand. The hand is unchanged.
std::vector<CardName> ChooseDiscardCards(const Hand& hand, int numCards, char trumpSuite,
                                         const std::vector<CardName>& cardsToExclude = {});
// The same choice taken out of the seat's hand.
std::vector<CardName> DiscardCardsFromPlayCard(VarnelPlayerState& seat, int numCards,
                                               char trumpSuite);
// Completes a discard a person started: 5 less the cards already put aside, none of them again.
std::vector<CardName> GetDiscardNestCardsFromPlayCards(const Hand& hand,
                                                       const std::vector<CardName>& cardsToExclude,
                                                       char trumpSuite);

// Trick play.

std::optional<CardName> GetNewPlayingCard(const Hand& hand, char trumpSuite);
// The card to follow with. The led card is the table's first entry; the current winner is the
// trick winner so far, or kNoSeat with fewer than two cards down. An empty table gives the lead.
std::optional<CardName> GetPlayingCardForRound(const Hand& hand, int seatId,
                                               const TrickTable& playedCardList, char trumpSuite,
                                               int currentRoundWinnerID);

// The table's call for a seat's turn (a computer seat, or a person's turn that timed out): the
// lead on an empty table, else the follow with the trick winner so far as the table reckons it.
std::optional<CardName> ChooseComputerCard(const Hand& hand, int seatId, const TrickTable& table,
                                           char trumpSuite);

// The queries the two choices are built from.

// The lowest of 6, 7, 8, 9, 11, 12, 13 (value by value, first in hand order), of the trump
// colour or of the other colours.
std::optional<CardName> GetNonPointCardForDiscard(const Hand& hand, char trumpSuite,
                                                  bool searchInTrumpCardList);
// Points for the partner's trick: the first non-trump 10, else 5, else the first card that is
// not a 5, 10 or 14, else the first card.
std::optional<CardName> GetNonTrumpCardForDiscard(const Hand& hand, char trumpSuite);
bool IsOpponentWinningTrickRound(int seatId, const TrickTable& playedCardList, char trumpSuite,
                                 int currentRoundWinnerID);
bool CheckIfPlayerCardValueIsHighestCard(const TrickTable& playedCardList, CardName card,
                                         char trumpSuite);
// The first card on the table of the trump colour or the Dunlo card; kNoSeat if none.
int GetTrumpPlayedPlayerID(const TrickTable& playedCardList, char trumpSuite);
// The leading seat of a trick led in trump, as the computer reckons it.
int GetHighestTrumpCardPlayedPlayerID(const TrickTable& playedCardList);
std::optional<CardName> GetHighestTrumpCardInthePlayedCardList(const TrickTable& playedCardList,
                                                               char trumpSuite);

// The think delay before a computer seat's card: 0.75 to 2 s offline; 2.5 to 7 s at the other
// tables, 0.5 s while the nest is claimed or the round decided; 0.01 s when skipped.
float GetRandomDelayTime(engine::Rng& rng, bool skipRandomDelay, int tableType, int gameState);

}  // namespace varnel
