#pragma once
// One whole round played by the computer in all four seats, through the table's rules only:
// the deal from a DeckOrder, the auction, the nest and trump, the discard and nine tricks. The
// simulation tools, the benchmarks and the rule tests play rounds with it.
#include <array>
#include <optional>
#include <vector>

#include "game/table/card_name.h"
#include "game/table/deck_rules.h"
#include "game/table/trick_rules.h"

namespace varnel {

struct BidRecord {
  int seat = 0;
  int amount = kBidPass;
};

struct ComputerRound {
  DeckOrder deckOrder;
  std::array<Hand, TOTAL_PLAYERS> dealtHands;  // in hand order
  Hand dealtNest;
  int opener = 0;
  std::vector<BidRecord> bids;  // every turn that changed the auction, in order
  int bidWinner = 0;
  int bidAmount = STARTING_BID_AMOUNT;
  int trumpIndex = 0;
  char trumpSuite = kNoTrump;
  Hand nest;                                  // the bid winner's discard
  std::array<Hand, TOTAL_PLAYERS> playHands;  // the hands when the first trick is led
  std::vector<TrickTable> tricks;
  std::vector<int> trickWinners;
  std::array<std::vector<CardName>, TOTAL_PLAYERS> claimedCards;  // the nest included

  std::vector<int> ClaimedPointsBySeat() const;
};

// Empty for a DeckOrder that is not a permutation of 0 to 40.
std::optional<ComputerRound> PlayComputerRound(const DeckOrder& order, int openerSeat);

}  // namespace varnel
