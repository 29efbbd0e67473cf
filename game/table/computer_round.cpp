#include "game/table/computer_round.h"

#include "game/table/bid_rules.h"
#include "game/table/computer_player.h"
#include "game/table/varnel_player_state.h"

namespace varnel {

std::vector<int> ComputerRound::ClaimedPointsBySeat() const {
  std::vector<int> points;
  for (const auto& cards : claimedCards) points.push_back(TotalPoints(cards));
  return points;
}

std::optional<ComputerRound> PlayComputerRound(const DeckOrder& order, int openerSeat) {
  auto deal = DealCardsToAllPlayers(order);
  if (!deal) return std::nullopt;
  ComputerRound round;
  round.deckOrder = order;
  round.opener = ((openerSeat % TOTAL_PLAYERS) + TOTAL_PLAYERS) % TOTAL_PLAYERS;
  std::array<VarnelPlayerState, TOTAL_PLAYERS> seats;
  for (int s = 0; s < TOTAL_PLAYERS; ++s) {
    auto& seat = seats[static_cast<std::size_t>(s)];
    seat.mPlayerSeatID = s;
    seat.mTeammatePlayerID = PartnerSeat(s);
    seat.AppendPlayingCardList(deal->hands[static_cast<std::size_t>(s)]);
    seat.SortPlayingCards();
    round.dealtHands[static_cast<std::size_t>(s)] = seat.mPlayCards;
  }
  round.dealtNest = deal->nest;

  // The auction: turns go round from the opener; a seat that has passed stays out. Every turn
  // bids 5 more or passes, so it ends within a bounded number of turns.
  AuctionState auction;
  for (int turn = round.opener; !auction.CheckforBiddingProcessCompletion();
       turn = (turn + 1) % TOTAL_PLAYERS) {
    auto& seat = seats[static_cast<std::size_t>(turn)];
    if (seat.IsBidPassed()) continue;
    int bid = DecideComputerBid(seat, auction);
    if (!auction.ApplyBid(turn, bid)) return std::nullopt;  // an illegal bid: no round
    if (bid == kBidPass) seat.SetBidPassed();
    round.bids.push_back({turn, bid});
  }
  round.bidWinner = auction.GetPlayerwhoWontheFinalBid();
  round.bidAmount = auction.mGameBidAmount;

  // The nest, the trump and the new nest.
  auto& winner = seats[static_cast<std::size_t>(round.bidWinner)];
  winner.AppendPlayingCardList(deal->nest);
  winner.SortPlayingCards();
  round.trumpIndex = GetTrumpCardSuite(winner.mPlayCards);
  round.trumpSuite = ColourLetterOfIndex(round.trumpIndex);
  round.nest = DiscardCardsFromPlayCard(winner, TOTAL_NEST_CARDS, round.trumpSuite);
  for (int s = 0; s < TOTAL_PLAYERS; ++s) {
    round.playHands[static_cast<std::size_t>(s)] = seats[static_cast<std::size_t>(s)].mPlayCards;
  }

  // Nine tricks; the player after the bid winner leads the first, each winner the next.
  int leader = (round.bidWinner + 1) % TOTAL_PLAYERS;
  for (int trick = 0; trick < TOTAL_TRICK_ROUNDS; ++trick) {
    TrickTable table;
    for (int k = 0; k < TOTAL_PLAYERS; ++k) {
      int s = (leader + k) % TOTAL_PLAYERS;
      auto& seat = seats[static_cast<std::size_t>(s)];
      auto card = ChooseComputerCard(seat.mPlayCards, s, table, round.trumpSuite);
      if (!card || !seat.RemovePlayingCard(*card)) return std::nullopt;  // not in the hand
      table.push_back({s, *card});
    }
    leader = GetTrickRoundWinner(table, round.trumpSuite);
    std::vector<CardName> taken;
    for (const PlayedCard& played : table) taken.push_back(played.card);
    auto& claimed = round.claimedCards[static_cast<std::size_t>(leader)];
    claimed.insert(claimed.end(), taken.begin(), taken.end());
    round.tricks.push_back(std::move(table));
    round.trickWinners.push_back(leader);
  }
  // The last trick's winner also takes the nest.
  auto& lastClaimed = round.claimedCards[static_cast<std::size_t>(leader)];
  lastClaimed.insert(lastClaimed.end(), round.nest.begin(), round.nest.end());
  return round;
}

}  // namespace varnel
