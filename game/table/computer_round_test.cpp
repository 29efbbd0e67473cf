/*
 * Plays seeded matches round by round and checks each finished round from its record alone: the
 * deal is dealt again, the auction replayed, the tricks walked card by card and the claimed points
 * added up. CheckRound does this for one round and hands back the partnership points, which the
 * match loop feeds into a MatchScore and compares with the bid. One Tally is passed through all
 * rounds, and its counts show at the end that the outcomes being checked did occur. A second test
 * plays one order twice and then a broken one.
 */
#include "game/table/computer_round.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/random.h"
#include "game/table/bid_rules.h"
#include "game/table/computer_player.h"
#include "game/table/varnel_player_state.h"

// Seeded random matches with the computer in all four seats, each round checked against the
// rules independently of the choices that produced it.
namespace varnel {
namespace {

// Collapses cards to their distinct indices, so a repeated card shows in the size: 41 cards with
// one of them doubled give a set of 40.
std::set<int> Indices(const std::vector<CardName>& cards) {
  std::set<int> indices;
  for (CardName card : cards) indices.insert(card.Index());
  return indices;
}

// Counts gathered over the whole run. The test ends by requiring the outcome counts to be above
// zero, so a run that never met, say, a missed bid fails instead of passing without having checked
// it.
struct Tally {
  int rounds = 0;
  int bidsMade = 0;
  int bidsMissed = 0;
  int matchesWonByUs = 0;
  int matchesWonByThem = 0;
  int dunloTricks = 0;
  int trumpedTricks = 0;
};

// Checks one round and returns the partnership points (local seat 0).
TeamRoundScore CheckRound(const ComputerRound& round, Tally& tally) {
  // The deal: nine cards each and five in the nest, every card once, as the order says.
  std::vector<CardName> dealt = round.dealtNest;
  EXPECT_EQ(round.dealtNest.size(), 5u);
  for (const Hand& hand : round.dealtHands) {
    EXPECT_EQ(hand.size(), 9u);
    EXPECT_TRUE(std::is_sorted(hand.begin(), hand.end()));
    dealt.insert(dealt.end(), hand.begin(), hand.end());
  }
  EXPECT_EQ(Indices(dealt).size(), 41u);
  // Dealing the order again gives hands in deal order, while the round stores them sorted, so only
  // the nest can be compared directly.
  auto deal = DealCardsToAllPlayers(round.deckOrder);
  EXPECT_EQ(deal->nest, round.dealtNest);

  // The auction: every bid legal when made, never above the seat's ceiling, the winner in.
  AuctionState auction;
  // The bids are replayed into a fresh auction, so each one is judged against the state that the
  // earlier ones left.
  for (const BidRecord& bid : round.bids) {
    if (bid.amount != kBidPass) {
      EXPECT_LE(bid.amount,
                GetMaxBidAmountThatCanBeDone(round.dealtHands[static_cast<std::size_t>(bid.seat)]));
      // Must be read before ApplyBid changes the auction. A seat that jumps past the next amount
      // fails here even if its ceiling would allow the bid.
      EXPECT_EQ(bid.amount, auction.NextBidAmount());
    }
    EXPECT_TRUE(auction.ApplyBid(bid.seat, bid.amount));
  }
  EXPECT_TRUE(auction.CheckforBiddingProcessCompletion());
  EXPECT_EQ(auction.GetPlayerwhoWontheFinalBid(), round.bidWinner);
  EXPECT_FALSE(auction.mBidPassed[static_cast<std::size_t>(round.bidWinner)]);
  EXPECT_EQ(round.bids.front().seat, round.opener);

  // The nest: the winner took five and laid five back.
  Hand fourteen = round.dealtHands[static_cast<std::size_t>(round.bidWinner)];
  fourteen.insert(fourteen.end(), round.dealtNest.begin(), round.dealtNest.end());
  // Trump is judged on the nine dealt cards plus the five of the nest, before the discard, which
  // is why this hand is rebuilt instead of taken from playHands.
  EXPECT_EQ(round.trumpIndex, GetTrumpCardSuite(fourteen));
  EXPECT_EQ(round.nest.size(), 5u);
  std::vector<CardName> inPlay = round.nest;
  for (const Hand& hand : round.playHands) {
    EXPECT_EQ(hand.size(), 9u);
    inPlay.insert(inPlay.end(), hand.begin(), hand.end());
  }
  // Four hands of nine and a nest of five make 41, so a card both laid back and kept in a hand
  // would lower this count.
  EXPECT_EQ(Indices(inPlay).size(), 41u);

  // Nine tricks in turn order, every card legal from the hand it left.
  std::array<Hand, TOTAL_PLAYERS> hands = round.playHands;
  // The seat after the bid winner leads the first trick: bid winner 3 gives leader 0.
  int leader = (round.bidWinner + 1) % 4;
  EXPECT_EQ(round.tricks.size(), 9u);
  for (std::size_t t = 0; t < round.tricks.size(); ++t) {
    const TrickTable& trick = round.tricks[t];
    EXPECT_EQ(trick.size(), 4u);
    for (std::size_t k = 0; k < trick.size(); ++k) {
      const PlayedCard& played = trick[k];
      // With leader 2 the seats must be 2, 3, 0, 1.
      EXPECT_EQ(played.seat, (leader + static_cast<int>(k)) % 4);
      Hand& hand = hands[static_cast<std::size_t>(played.seat)];
      std::optional<CardName> led;
      // The first card is checked with no led card, the other three against the card that opened
      // the trick.
      if (k > 0) led = trick.front().card;
      EXPECT_TRUE(IsValidCardForTrick(hand, played.card, led, round.trumpSuite))
          << played.card << " by seat " << played.seat << " in trick " << t;
      // The card is removed only after the legality check, which has to see the hand it was played
      // from.
      hand.erase(std::find(hand.begin(), hand.end(), played.card));
    }
    // The winner leads the next trick, so the seat check follows from trick to trick. After the
    // last one, leader is the seat that also takes the nest.
    leader = GetTrickRoundWinner(trick, round.trumpSuite);
    EXPECT_EQ(round.trickWinners[t], leader);
    // A trick holding the dunlo is counted as that alone, even if a trump fell in it too. A
    // trumped trick is one led with a card not of the trump colour, in which a trump was played.
    bool dunlo = std::any_of(trick.begin(), trick.end(), [](auto& p) { return p.card.IsDunlo(); });
    if (dunlo) {
      ++tally.dunloTricks;
    } else if (!trick.front().card.IsOfColour(round.trumpSuite) &&
               std::any_of(trick.begin(), trick.end(),
                           [&](auto& p) { return p.card.IsOfColour(round.trumpSuite); })) {
      ++tally.trumpedTricks;
    }
  }
  for (const Hand& hand : hands) EXPECT_TRUE(hand.empty());

  // Every point claimed: 120, the nest with the last trick.
  std::vector<int> points = round.ClaimedPointsBySeat();
  int total = 0;
  std::vector<CardName> claimed;
  for (int s = 0; s < 4; ++s) {
    total += points[static_cast<std::size_t>(s)];
    claimed.insert(claimed.end(), round.claimedCards[static_cast<std::size_t>(s)].begin(),
                   round.claimedCards[static_cast<std::size_t>(s)].end());
  }
  EXPECT_EQ(total, kRoundPoints);
  // The size and the distinct indices are needed together: 41 cards with 41 different indices were
  // each claimed once.
  EXPECT_EQ(claimed.size(), 41u);
  EXPECT_EQ(Indices(claimed).size(), 41u);
  // Compared from the back: the nest must be the last five cards the final winner claimed, in the
  // same order.
  const auto& lastWinnerCards = round.claimedCards[static_cast<std::size_t>(leader)];
  EXPECT_TRUE(std::equal(round.nest.rbegin(), round.nest.rend(), lastWinnerCards.rbegin()));
  return CalucateFinalRoundScoreForCurrentRound(points, 0);
}

TEST(ComputerRounds, SeededMatchesKeepEveryRule) {
  engine::Rng rng(20261227);
  Tally tally;
  // Whole matches until ten thousand seeded deals have been played out trick by trick.
  constexpr int kRounds = 10000;
  // The round count is tested only between matches, so the match that reaches ten thousand is
  // still played to its end and the total can go past it.
  for (int m = 0; tally.rounds < kRounds; ++m) {
    MatchScore match;
    while (!match.IsGameRoundCompleted()) {
      // Stops the test when a match reaches 100 rounds, as the while loop itself has no limit.
      ASSERT_LT(match.mGameRound, 100) << "match " << m << " never ends";
      // Order and opener are drawn from the same generator, so changing the sequence of these
      // draws changes the rounds that the seed produces.
      DeckOrder order = ShuffleCardDeckIndices(rng);
      auto round = PlayComputerRound(order, GetLocalBiddingOpener(rng));
      ASSERT_TRUE(round) << "match " << m << " round " << match.mGameRound;
      TeamRoundScore points = CheckRound(*round, tally);
      ASSERT_EQ(points.us + points.them, kRoundPoints);
      ++tally.rounds;

      // Seats 0 and 2 play against 1 and 3, so an even bid winner is on our side, in line with
      // local seat 0 in CheckRound.
      bool wonByUs = round->bidWinner % 2 == 0;
      int bidders = wonByUs ? points.us : points.them;
      int before = wonByUs ? match.OurTotal() : match.TheirTotal();
      int otherBefore = wonByUs ? match.TheirTotal() : match.OurTotal();
      match.UpdateTeamRoundScore(points, round->bidAmount, wonByUs);
      int after = wonByUs ? match.OurTotal() : match.TheirTotal();
      int otherAfter = wonByUs ? match.TheirTotal() : match.OurTotal();
      // Reaching the bid exactly is enough. With a bid of 80, 80 points add 80 to the total, while
      // 75 points take 80 off it.
      if (bidders >= round->bidAmount) {
        ++tally.bidsMade;
        EXPECT_EQ(after - before, bidders);
      } else {
        ++tally.bidsMissed;
        EXPECT_EQ(after - before, -round->bidAmount);
      }
      // The other side keeps its points whether or not the bid was made: if the bidders took 75,
      // it gains 45.
      EXPECT_EQ(otherAfter - otherBefore, kRoundPoints - bidders);
      if (::testing::Test::HasFailure()) return;  // one broken round says enough
    }
    // A finished match must have a leader, even if both sides pass the winning score in the same
    // round.
    EXPECT_NE(match.OurTotal(), match.TheirTotal());
    EXPECT_GE(std::max(match.OurTotal(), match.TheirTotal()), VARNEL_TOTAL_WINNING_SCORE);
    if (GetMatchWinner(match.OurTotal(), match.TheirTotal()) == MatchWinner::Us) {
      ++tally.matchesWonByUs;
    } else {
      ++tally.matchesWonByThem;
    }
  }
  // The seeds reach every outcome the checks above are about.
  EXPECT_GT(tally.bidsMade, 0);
  EXPECT_GT(tally.bidsMissed, 0);
  EXPECT_GT(tally.matchesWonByUs, 0);
  EXPECT_GT(tally.matchesWonByThem, 0);
  EXPECT_GT(tally.dunloTricks, 0);
  EXPECT_GT(tally.trumpedTricks, 0);
  RecordProperty("rounds", tally.rounds);
}

TEST(ComputerRounds, SameOrderSameRound) {
  engine::Rng rng(8);
  DeckOrder order = ShuffleCardDeckIndices(rng);
  auto a = PlayComputerRound(order, 1);
  auto b = PlayComputerRound(order, 1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->tricks, b->tricks);
  EXPECT_EQ(a->nest, b->nest);
  DeckOrder bad = order;
  // Copying one entry over another repeats one index and loses another while the size stays 41, so
  // a check of the size alone would not refuse this order.
  bad[0] = bad[1];
  EXPECT_FALSE(PlayComputerRound(bad, 0));
}

}  // namespace
}  // namespace varnel
