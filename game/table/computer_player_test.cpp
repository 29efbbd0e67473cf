/*
 * Checks the computer player's decisions against fixed hands and tables: bidding, naming trump,
 * laying back the nest, leading, following and the think delay. Cards are written as a colour
 * letter and a number, and a table as seat:card entries in playing order, so a case reads as a
 * line of text. Most tests loop over such rows, and the row's text is attached to a failure. Hands
 * are put in hand order first, because many choices take the first match in that order. The follow
 * tests also work out the trick winner so far before asking for a card, since that seat is an
 * input to the decision.
 */
#include "game/table/computer_player.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/table/card_test_helpers.h"

// Every expected card below was worked out by hand from the rules of the computer player.
namespace varnel {
namespace {

using testing::C;
using testing::Cards;
using testing::Table;

// Gives a hand in the order a seat holds it during play. The expected cards depend on this:
// colours come out b, g, r, y, so where several cards fit equally well the black one is met first,
// however the text lists them.
Hand Sorted(const std::string& texts) {
  Hand hand = Cards(texts);
  SortPlayingCards(hand);
  return hand;
}

TEST(ComputerBidCeiling, LongColourPointsAndTheDunloCard) {
  struct Row {
    const char* what;
    const char* hand;
    int ceiling;
  };
  // P counts 5 for a 5, 10 for a 10 or a 14 in the long colour, and 20 for the Dunlo card: b5,
  // b10, b14 and z20 give 5 + 10 + 10 + 20 = 45. On equal lengths yellow is the long colour here,
  // so the first row ignores red's 25 points and has P 20. That is the reverse of the tie order
  // used for naming trump. Swapping r6 for the Dunlo card beside the same seven greens lifts the
  // ceiling from 100 to 110.
  const Row rows[] = {
      {"4 yellow, 4 red with its points, Dunlo: yellow is long (P 20)",
       "y6 y7 y8 y9 r5 r6 r10 r14 z20", 95},
      {"7 green, no Dunlo", "g5 g6 g7 g8 g9 g11 g12 b6 r6", 100},
      {"7 green and the Dunlo", "g5 g6 g7 g8 g9 g11 g12 b6 z20", 110},
      {"6 of a colour is enough", "b6 b7 b8 b9 b11 b12 g6 r6 y6", 100},
      {"4 black with 14 and 10, no Dunlo: P 20", "b6 b7 b10 b14 g6 g7 r6 y6 y7", 80},
      {"5 black with 14, 10, 5 and the Dunlo: P 45", "b5 b6 b7 b10 b14 g6 r6 y6 z20", 100},
      {"4 red with 14, 10, 5, no Dunlo: P 25", "r5 r6 r10 r14 b6 b7 g6 g7 y6", 80},
      {"3 yellow and the Dunlo, no points: P 20", "y6 y7 y8 b6 b7 g6 g7 r6 z20", 95},
      {"all pairs: yellow long before black's points, P 20", "b5 b10 g6 g7 r6 r7 y6 y7 z20", 75},
      {"all pairs, yellow 14: P 30", "b5 b6 g10 g7 r6 r7 y7 y14 z20", 85},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(GetMaxBidAmountThatCanBeDone(Sorted(row.hand)), row.ceiling);
  }
}

TEST(ComputerBid, NeverAboveTheCeilingAndNotPastItsPartnerOnce80IsPassed) {
  VarnelPlayerState seat;
  seat.mPlayerSeatID = 0;
  seat.mPlayCards = Sorted("g5 g6 g7 g8 g9 g11 g12 b6 r6");  // ceiling 100

  AuctionState opening;
  // The first call both bids and fills in the ceiling, which the next line reads back from the
  // seat.
  EXPECT_EQ(DecideComputerBid(seat, opening), 70);
  EXPECT_EQ(seat.mMaxBidAmount, 100);

  // Both opponents (1 and 3) out: 80 is still bid over 75, 85 is not bid over 80.
  AuctionState at75{75, false, 2, {false, true, false, true}};
  // The third value is the seat holding the bid, here partner seat 2, and the flags mark by seat
  // number who has passed.
  AuctionState at80{80, false, 2, {false, true, false, true}};
  // Back to the not-yet-computed value, so that the next checks show whether a call needed the
  // ceiling.
  seat.mMaxBidAmount = -1;
  // The next bid would be 85, well under the ceiling of 100, so only the rule about the partner
  // can cause this pass.
  EXPECT_EQ(DecideComputerBid(seat, at80), kBidPass);
  EXPECT_EQ(seat.mMaxBidAmount, -1);  // passed before the ceiling was needed
  EXPECT_EQ(DecideComputerBid(seat, at75), 80);

  // Against opponents still in, it bids up to its ceiling and no further.
  AuctionState at95{95, false, 1, {}};
  AuctionState at100{100, false, 1, {}};
  // The ceiling itself may be bid: 95 + 5 = 100 is allowed, while the next step to 105 is not.
  EXPECT_EQ(DecideComputerBid(seat, at95), 100);
  EXPECT_EQ(DecideComputerBid(seat, at100), kBidPass);

  // The stored ceiling is used, not recomputed, within a round.
  seat.mMaxBidAmount = 75;
  // The same auction got a bid of 80 above with the ceiling at 100. With 75 stored the seat
  // passes, which would not happen if the ceiling were worked out again from the hand.
  EXPECT_EQ(DecideComputerBid(seat, at75), kBidPass);

  // The stored ceiling of 75 would still allow an opening 70, so the pass that follows comes from
  // the seat's own passed state.
  seat.SetBidPassed();
  EXPECT_EQ(DecideComputerBid(seat, opening), kBidPass);
}

TEST(ComputerTrump, LongestColourFirstOfBGRYOnTies) {
  // Black and green both have four cards, and black wins the tie. These hands have 14 cards
  // because trump is named after the five nest cards have joined the nine dealt ones.
  EXPECT_EQ(GetTrumpCardSuite(Sorted("b6 b7 b8 b9 g6 g7 g8 g9 r6 r7 y6 y7 y8 z20")),
            Constants::Black);
  EXPECT_EQ(GetTrumpCardSuite(Sorted("r5 r10 r14 z20 g6 g7 g8 g9 b6 b7 y6 y7 y8 b8")),
            Constants::Green);  // points and the Dunlo card play no part
  EXPECT_EQ(GetTrumpCardSuite(Sorted("y5 y6 y7 y8 y9 b6 b7 g6 g7 r6 r7 r8 r9 z20")),
            Constants::Yellow);
}

TEST(ComputerDiscard, NonPointCardsFirstThenFivesThenTensThenTheHandInOrder) {
  struct Row {
    const char* what;
    const char* hand;
    char trump;
    const char* discard;
  };
  // In the value by value row the trump is green, so g6 is passed over: the three other 6s go
  // first, then b7, and with no 8 or 9 the fifth card is b11. The last two rows run out of
  // candidates and fall back to plain hand order, which spares neither 14s nor trumps.
  const Row rows[] = {
      {"non-trump 6, 7, 9, 12, 13 in that order", "b6 g7 y9 b12 g13 r5 r6 r7 r8 b14 g14 y10 y5 z20",
       'r', "b6 g7 y9 b12 g13"},
      {"three of them, then the 5s in hand order", "b6 g7 y9 b5 y5 g10 r6 r7 r8 r9 r11 b14 z20 y10",
       'r', "b6 g7 y9 b5 y5"},
      {"three, one 5, then the 10s", "b6 g7 y9 b5 g10 y10 r6 r7 r8 r9 r11 r12 b14 z20", 'r',
       "b6 g7 y9 b5 g10"},
      {"value by value across colours", "y6 b7 g6 b6 r6 b13 b11 y14 z20 g14 b14 r14 g5 g10", 'g',
       "b6 r6 y6 b7 b11"},
      {"only trumps, 14s and the Dunlo: the first cards of the hand",
       "r5 r6 r7 r8 r9 r10 r11 r12 r13 r14 b14 g14 y14 z20", 'r', "b14 g14 r5 r6 r7"},
      {"one candidate, then the hand without repeating it",
       "r5 r6 r7 r8 r9 r10 r11 r12 r13 b6 b14 g14 y14 z20", 'r', "b6 b14 g14 r5 r6"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Hand hand = Sorted(row.hand);
    // Nine cards must remain after five are laid back, so a mistyped row is stopped here rather
    // than failing the size check below in a confusing way.
    ASSERT_EQ(hand.size(), 14u);
    EXPECT_EQ(ChooseDiscardCards(hand, 5, row.trump), Cards(row.discard));
    VarnelPlayerState seat;
    seat.mPlayCards = hand;
    // Must agree with the call above, which only chooses. This one also takes the cards out of the
    // seat, so it works on its own copy of the hand.
    EXPECT_EQ(DiscardCardsFromPlayCard(seat, 5, row.trump), Cards(row.discard));
    EXPECT_EQ(seat.mPlayCards.size(), 9u);
    for (CardName card : Cards(row.discard)) EXPECT_FALSE(seat.HasPlayingCard(card));
  }
}

TEST(ComputerDiscard, CompletesADiscardThePersonStarted) {
  Hand hand = Sorted("b6 g7 y9 b12 g13 r5 r6 r7 r8 b14 g14 y10 y5 z20");
  // Two cards are already aside, so 5 - 2 = 3 are chosen, in the usual order but skipping g7 and
  // b12.
  EXPECT_EQ(GetDiscardNestCardsFromPlayCards(hand, Cards("g7 b12"), 'r'), Cards("b6 y9 g13"));
  EXPECT_EQ(GetDiscardNestCardsFromPlayCards(hand, Cards("z20 b6"), 'r'), Cards("g7 y9 b12"));
  EXPECT_EQ(GetDiscardNestCardsFromPlayCards(hand, {}, 'r'), Cards("b6 g7 y9 b12 g13"));
  EXPECT_TRUE(GetDiscardNestCardsFromPlayCards(hand, Cards("b6 g7 y9 b12 g13"), 'r').empty());
  // Six cards aside makes the number still needed 5 - 6 = -1, which has to give an empty result
  // just as zero does.
  EXPECT_TRUE(GetDiscardNestCardsFromPlayCards(hand, Cards("b6 g7 y9 b12 g13 r5"), 'r').empty());
  EXPECT_EQ(hand.size(), 14u);  // the hand is left unchanged
}

TEST(ComputerLead, TrumpsThenAcesThenLowNonPointCards) {
  struct Row {
    const char* what;
    const char* hand;
    char trump;
    const char* lead;
  };
  // The rows with three trumps lead the highest one, even with a low card elsewhere. With two
  // trumps the lead goes to a 14 of another colour, then to the lowest non-point card outside
  // trump, and only then to a low trump.
  const Row rows[] = {
      {"last card, even the Dunlo", "z20", 'r', "z20"},
      {"three trumps 5, 10, 12: the 12", "b6 g7 r5 r10 r12", 'r', "r12"},
      {"three trumps 6, 9, 14: the 14", "b6 r6 r9 r14 y8", 'r', "r14"},
      {"two trumps: a 14 of another colour", "b6 g14 r6 r7 y14", 'r', "g14"},
      {"two trumps, no 14: lowest non-point card elsewhere", "b7 b10 g6 r5 r9 y8", 'r', "g6"},
      {"6 before 7, skipping the 10", "b5 b7 b10 g8 r9 r12", 'r', "b7"},
      {"nothing low elsewhere: a low trump", "b5 b10 y5 r6 r8", 'r', "r6"},
      {"only points: the first card", "b5 b10 r5 r10", 'r', "b5"},
      {"the Dunlo card is kept", "b5 z20", 'r', "b5"},
      {"a trump 14 counts as trump, not as an ace", "b8 r14 r7", 'r', "b8"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The result is optional, and an empty one compares unequal to a card, so a missing lead fails
    // the row without being dereferenced.
    EXPECT_EQ(GetNewPlayingCard(Sorted(row.hand), row.trump), C(row.lead));
  }
  EXPECT_FALSE(GetNewPlayingCard({}, 'r'));
}

TEST(ComputerFollow, EveryBranchOnHandMadeTricks) {
  // Seat 3 decides (partner 1) unless a row says otherwise; the winner so far is the trick
  // winner of the table with two or more cards down.
  struct Row {
    const char* what;
    const char* hand;
    const char* table;
    char trump;
    const char* play;
    // No row sets this, so seat 3 decides throughout, with seats 0 and 2 as opponents. Its place
    // in the trick follows from the table: one entry makes it second to play, three make it last.
    int seat = 3;
  };
  // Two rows traced: with r5, r12 and r13 against r9, r6 and r11, both r12 and r13 win, and the
  // cheaper r12 is played. When seat 2 has trumped a black trick with r9, the trumps r6, r11 and
  // r13 are searched in hand order and r11 is the first above 9.
  const Row rows[] = {
      {"one card of the led colour", "b5 g6 r7", "2:b9", 'r', "b5"},
      // Two or more of the colour, the top one loses.
      {"last, opponent winning: first non-point", "b5 b7 b10 g6", "0:b13 1:b6 2:b14", 'r', "b7"},
      {"last, partner winning: the 10", "r6 r10 r12", "0:r9 1:r13 2:r7", 'g', "r10"},
      {"last, partner winning, no 10: the 5", "b5 b7", "0:b9 1:b14 2:b6", 'r', "b5"},
      {"last, partner winning, no points: first non-point", "b7 b8 g6", "0:b9 1:b14 2:b6", 'r',
       "b7"},
      {"third: first non-point", "b5 b7 b10", "1:b14 2:b9", 'r', "b7"},
      {"third, only points: first of the colour", "b5 b10", "1:b14 2:b9", 'r', "b5"},
      // The top one wins.
      {"last in a trump trick: the lowest winning trump", "b6 r5 r12 r13", "0:r9 1:r6 2:r11", 'r',
       "r12"},
      {"last, partner winning, top not a 14: the 10", "b5 b10 b12", "0:b6 1:b9 2:b7", 'r', "b10"},
      {"last, partner winning, top is the 14: the 14", "r6 r10 r14", "0:r7 1:r9 2:r8", 'g', "r14"},
      {"last, partner winning, no points: top", "b8 b12", "0:b6 1:b9 2:b7", 'r', "b12"},
      {"last, opponent winning: top", "b5 b10 b12", "0:b6 1:b7 2:b9", 'r', "b12"},
      {"second: top", "b5 b12 b13", "2:b9", 'r', "b13"},
      {"Dunlo led: trumps are the follow colour", "b6 r6 r9", "2:z20", 'r', "r6"},
      // None of the follow colour, last behind the partner.
      {"trump led, only the Dunlo: the Dunlo behind a winning partner", "b6 g10 z20",
       "0:r6 1:r14 2:r8", 'r', "z20"},
      {"points to the partner: the first non-trump 10", "g5 g10 r6 y7", "0:b6 1:b14 2:b8", 'r',
       "g10"},
      {"points to the partner: else a 5", "g5 r6 y7", "0:b6 1:b14 2:b8", 'r', "g5"},
      {"points to the partner: else a non-point card", "g14 r10 y7", "0:b6 1:b14 2:b8", 'r', "y7"},
      {"points to the partner: else the first card", "g14 r14", "0:b6 1:b14 2:b8", 'r', "g14"},
      // None of the follow colour and no trump.
      {"the Dunlo card", "g6 y5 z20", "2:b9", 'r', "z20"},
      {"partner leads a 14: the first 5 or 10", "g6 g10 y5", "1:b14 2:b6", 'r', "g10"},
      {"partner leads a 14, no points: the first card", "g6 y7", "1:b14 2:b6", 'r', "g6"},
      {"partner weak: the first non-point card", "g6 g10 y5", "1:b6 2:b9", 'r', "g6"},
      {"second, partner not played: first non-point", "g5 g8 y14", "2:b9", 'r', "g8"},
      {"only points: the lowest face", "g14 y5 y10", "2:b9", 'r', "y5"},
      // None of the follow colour, trumps held, a point card down.
      {"one trump: it", "g6 r9 y7", "2:b10", 'r', "r9"},
      {"opponent trumped, Dunlo held, not last: the Dunlo", "g6 r8 r12 z20", "1:b10 2:r6", 'r',
       "z20"},
      {"opponent trumped, Dunlo held, last: the first trump", "g6 r8 r12 z20", "0:b10 1:b6 2:r6",
       'r', "r8"},
      {"opponent trumped with the 9: the first trump above it", "g5 r6 r11 r13", "0:b10 1:b7 2:r9",
       'r', "r11"},
      {"opponent played the Dunlo: a trump not a 5 or 10", "r5 r10 r12", "1:b10 2:z20", 'r', "r12"},
      {"opponent played the Dunlo, only 5 and 10: the first trump", "g6 r5 r10", "1:b10 2:z20", 'r',
       "r5"},
      {"nobody winning against us, not last: the highest trump", "g6 r7 r12", "2:b10", 'r', "r12"},
      // None of the follow colour, trumps held, no point card down.
      {"a plain card of another colour", "g5 g8 r7 r12", "2:b9", 'r', "g8"},
      {"no plain card: the first trump", "g5 y14 r7 r12 z20", "2:b9", 'r', "r7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TrickTable table = Table(row.table);
    // Mirrors the precondition of the follow choice: a winner is passed in only once two cards are
    // down.
    int winner = table.size() >= 2 ? GetTrickRoundWinner(table, row.trump) : kNoSeat;
    Hand hand = Sorted(row.hand);
    auto play = GetPlayingCardForRound(hand, row.seat, table, row.trump, winner);
    // Stops before the dereferences below if no card was chosen.
    ASSERT_TRUE(play);
    EXPECT_EQ(*play, C(row.play));
    // This entry point works out the winner so far itself, so equal results show that it reckons
    // it the same way as the line above.
    EXPECT_EQ(ChooseComputerCard(hand, row.seat, table, row.trump), play);
    // Whatever the strategy prefers, the card must also be legal for the led card, so a mistaken
    // expectation in a row is caught too.
    EXPECT_TRUE(IsValidCardForTrick(hand, *play, table.front().card, row.trump));
  }
  EXPECT_FALSE(GetPlayingCardForRound({}, 3, Table("2:b9"), 'r', kNoSeat));
  // With nothing on the table the follow choice is the lead.
  EXPECT_EQ(GetPlayingCardForRound(Sorted("b6 r5 r10 r12"), 3, {}, 'r', kNoSeat), C("r12"));
}

TEST(ComputerFollow, WhoTheComputerThinksIsWinning) {
  struct Row {
    const char* table;
    bool opponentWinning;
  };
  // Seat 3 asks; its partner is seat 1; trump red.
  const Row rows[] = {
      {"2:r9", true},              // trump led, no 14 or Dunlo yet: assume the worst
      {"1:r14 2:r6", false},       // the partner's 14
      {"1:r6 2:y14", true},        // a 14 of any colour counts with one or two cards down
      {"0:r6 1:r14 2:r8", false},  // three down: the highest of the led colour
      {"0:r6 1:r9 2:r12", true},
      {"0:r6 1:z20 2:r12", false},  // the Dunlo card numbered 20
      {"2:b9", false},              // plain lead, nobody trumped, one card down
      {"1:b9 2:r6", true},          // an opponent trumped
      {"0:b9 1:r6 2:b12", false},   // the partner trumped and wins
      {"0:b9 1:b6 2:b12", true},    // three down: the table's winner
      {"0:b9 1:b12 2:b6", false},
  };
  for (const Row& row : rows) {
    TrickTable table = Table(row.table);
    int winner = table.size() >= 2 ? GetTrickRoundWinner(table, 'r') : kNoSeat;
    EXPECT_EQ(IsOpponentWinningTrickRound(3, table, 'r', winner), row.opponentWinning) << row.table;
  }
  // Table order decides, not strength: seat 1's Dunlo card comes before seat 2's trump. The Dunlo
  // card counts as a trump in this query.
  EXPECT_EQ(GetTrumpPlayedPlayerID(Table("0:b9 1:z20 2:r6"), 'r'), 1);
  EXPECT_EQ(GetTrumpPlayedPlayerID(Table("0:b9 1:b6"), 'r'), kNoSeat);
  // Here the Dunlo card is left out, unlike in the query above: r6 is returned although z20 is on
  // the table.
  EXPECT_EQ(GetHighestTrumpCardInthePlayedCardList(Table("0:b9 1:r6 2:z20"), 'r'), C("r6"));
  EXPECT_FALSE(GetHighestTrumpCardInthePlayedCardList(Table("0:b9"), 'r'));
}

TEST(ComputerFollow, BeatsTheTable) {
  EXPECT_TRUE(CheckIfPlayerCardValueIsHighestCard(Table("0:b9 1:b12"), C("b13"), 'r'));
  // Beating the led 9 is not enough, since the 11 must also beat the 12 already down.
  EXPECT_FALSE(CheckIfPlayerCardValueIsHighestCard(Table("0:b9 1:b12"), C("b11"), 'r'));
  // A black 14 loses to even the lowest trump on the table, while r7 beats that same r6.
  EXPECT_FALSE(CheckIfPlayerCardValueIsHighestCard(Table("0:b9 1:r6"), C("b14"), 'r'));
  EXPECT_TRUE(CheckIfPlayerCardValueIsHighestCard(Table("0:b9 1:r6"), C("r7"), 'r'));
  EXPECT_FALSE(CheckIfPlayerCardValueIsHighestCard(Table("0:r9 1:z20"), C("r14"), 'r'));
}

TEST(ComputerQueries, DiscardHelpers) {
  Hand hand = Sorted("b5 b10 g9 g12 r6 r11 y14");
  // There is no 6, 7 or 8 outside red, so the search by value first succeeds at 9.
  EXPECT_EQ(GetNonPointCardForDiscard(hand, 'r', false), C("g9"));
  EXPECT_EQ(GetNonPointCardForDiscard(hand, 'r', true), C("r6"));
  EXPECT_FALSE(GetNonPointCardForDiscard(Sorted("b5 r14"), 'r', true));
  // b5 comes earlier in the hand, but a 10 is looked for before a 5.
  EXPECT_EQ(GetNonTrumpCardForDiscard(hand, 'r'), C("b10"));
  // Red is trump, so r10 and r5 are not given away and the only other point card, y5, is taken.
  EXPECT_EQ(GetNonTrumpCardForDiscard(Sorted("r10 r5 y5"), 'r'), C("y5"));
  // Both point cards are trumps, so the choice falls to the first card that is not a 5, 10 or 14,
  // and the Dunlo card qualifies.
  EXPECT_EQ(GetNonTrumpCardForDiscard(Sorted("r10 r5 z20"), 'r'), C("z20"));
}

TEST(ComputerThinkDelay, RangesByTableAndState) {
  // The fixed seed makes the 200 draws the same on every run, so a range failure can be repeated.
  engine::Rng rng(21);
  for (int i = 0; i < 200; ++i) {
    // The nest claim state is used on purpose: its short 0.5 s delay must not apply offline.
    float offline = GetRandomDelayTime(rng, false, Constants::OFFLINE, eGamePlayNestCardClaimState);
    EXPECT_GE(offline, 0.75f);
    EXPECT_LE(offline, 2.0f);
    float online = GetRandomDelayTime(rng, false, Constants::FAKE_MULTIPLAYER,
                                      eGamePlayExistingTrickCardPlayState);
    EXPECT_GE(online, 2.5f);
    EXPECT_LE(online, 7.0f);
  }
  // These delays are fixed values rather than draws from a range, so they are compared exactly.
  EXPECT_EQ(GetRandomDelayTime(rng, false, Constants::MULTIPLAYER, eGamePlayNestCardClaimState),
            0.5f);
  EXPECT_EQ(GetRandomDelayTime(rng, false, Constants::PRIVATE_TABLE, eGameDecideWinningTeamState),
            0.5f);
  // Skipping takes precedence over the table type, since offline play would otherwise wait at
  // least 0.75 s.
  EXPECT_EQ(GetRandomDelayTime(rng, true, Constants::OFFLINE, eGamePlayState), 0.01f);
}

}  // namespace
}  // namespace varnel
