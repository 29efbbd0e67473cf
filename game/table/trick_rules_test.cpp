/*
 * Checks trick winners, turn order, scoring against the bid, the end of a match and the printed
 * forms, mostly through tables of worked cases. Tricks are written as "seat:card" in play order, a
 * card being its colour letter and face, and helpers turn the text into values. SCOPED_TRACE adds
 * a row's description or totals to a failure, so a broken row can be told from its neighbours. The
 * match tests build their history either round by round or by filling the score lists directly.
 */
#include "game/table/trick_rules.h"

#include <gtest/gtest.h>

#include "game/table/card_test_helpers.h"

namespace varnel {
namespace {

using testing::C;
using testing::Cards;
using testing::Table;

TEST(GetTrickRoundWinner, DunloThenHighestTrumpThenHighestOfTheLedColour) {
  struct Row {
    const char* what;
    const char* trick;
    char trump;
    int winner;
  };
  // Some tricks start at a seat other than 0, so that a seat cannot be confused with a position:
  // in "2:r9 3:r13 0:r10 1:b14" the winner is the second card, but the answer is seat 3.
  const Row rows[] = {
      {"highest of the led colour", "0:b9 1:b12 2:b6 3:b11", 'r', 1},
      {"a higher card of another colour cannot win", "0:b9 1:g14 2:b6 3:y13", 'r', 0},
      {"one trump beats the led colour", "0:b14 1:b12 2:r5 3:b13", 'r', 2},
      {"highest of two trumps", "0:b14 1:r6 2:r5 3:r11", 'r', 3},
      {"trump led: highest trump", "2:r9 3:r13 0:r10 1:b14", 'r', 3},
      {"the Dunlo card beats trumps", "1:r14 2:z20 3:r13 0:r10", 'r', 2},
      {"the Dunlo card led wins", "3:z20 0:r14 1:b5 2:r6", 'r', 3},
      {"the Dunlo card last wins", "0:g5 1:g14 2:r14 3:z20", 'r', 3},
      {"winner so far of two cards", "1:y6 2:y8", 'g', 2},
      {"no trump named: led colour", "0:y6 1:r14 2:y8 3:y7", kNoTrump, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(GetTrickRoundWinner(Table(row.trick), row.trump), row.winner);
  }
  EXPECT_EQ(GetTrickRoundWinner(TrickTable{}, 'r'), kNoSeat);
  // b12 is the higher card and stands second, and the second seat listed is 0; the answer comes
  // from the seat list, not from the card's index.
  EXPECT_EQ(GetTrickRoundWinner(Cards("b9 b12"), {3, 0}, 'r'), 0);
  // Two cards with one seat cannot be paired, so nobody wins.
  EXPECT_EQ(GetTrickRoundWinner(Cards("b9 b12"), {3}, 'r'), kNoSeat);
}

TEST(SeatToPlay, TheLeaderThenClockwiseFromTheLastCardAndNobodyOnceFull) {
  EXPECT_EQ(SeatToPlay(TrickTable{}, 2), 2);
  // The leader passed here disagrees with the trick, which shows that the last card decides once
  // there is one.
  EXPECT_EQ(SeatToPlay(Table("2:b9"), 0), 3);
  EXPECT_EQ(SeatToPlay(Table("2:b9 3:b12"), 2), 0);
  EXPECT_EQ(SeatToPlay(Table("3:b9 0:b12 1:b6"), 3), 2);
  EXPECT_EQ(SeatToPlay(Table("3:b9 0:b12 1:b6 2:b11"), 3), kNoSeat);
}

TEST(RoundScore, PointsPerPartnershipFromEachSeat) {
  // Seats 0 and 2 are partners: 30 + 45 = 75 against 20 + 25 = 45. The extra parentheses keep the
  // commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(CalucateFinalRoundScoreForCurrentRound({30, 20, 45, 25}, 0), (TeamRoundScore{75, 45}));
  EXPECT_EQ(CalucateFinalRoundScoreForCurrentRound({30, 20, 45, 25}, 1), (TeamRoundScore{45, 75}));
  // Seat 3 is in seat 1's partnership, so it sees the same split as the line above.
  EXPECT_EQ(CalucateFinalRoundScoreForCurrentRound({30, 20, 45, 25}, 3), (TeamRoundScore{45, 75}));
}

TEST(RoundScore, MadeAndMissedBidsOnBothSides) {
  struct Row {
    const char* what;
    TeamRoundScore points;
    int bid;
    bool wonByUs;
    TeamRoundScore scored;
  };
  // Both sides are tried with bids made and missed. Where they take 75 against a bid of 80, they
  // score -80 while our 45 stands; a bid met exactly counts as made.
  const Row rows[] = {
      {"we bid 120 and take everything", {120, 0}, 120, true, {120, 0}},
      {"we bid 100 and take 95", {95, 25}, 100, true, {-100, 25}},
      {"we make the bid exactly", {80, 40}, 80, true, {80, 40}},
      {"we bid 70 and take more", {85, 35}, 70, true, {85, 35}},
      {"they make their bid", {30, 90}, 85, false, {30, 90}},
      {"they miss their bid by 5", {45, 75}, 80, false, {45, -80}},
      {"they take nothing", {120, 0}, 70, false, {120, -70}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ScoreRoundAgainstBid(row.points, row.bid, row.wonByUs), row.scored);
  }
}

TEST(MatchScore, RoundsAppendOneEntryPerSideAndAForcedTieTopsBothUpTo300) {
  MatchScore match;
  // 95 misses the bid of 100 and becomes -100; next, 80 meets 75 and stands. The totals are then
  // -100 + 80 = -20 and 25 + 40 = 65.
  match.UpdateTeamRoundScore({95, 25}, 100, true);
  match.UpdateTeamRoundScore({80, 40}, 75, true);
  EXPECT_EQ(match.mOurTeamScore, (std::vector<int>{-100, 80}));
  EXPECT_EQ(match.mAITeamScore, (std::vector<int>{25, 40}));
  EXPECT_EQ(match.OurTotal(), -20);
  EXPECT_EQ(match.TheirTotal(), 65);
  EXPECT_EQ(match.mGameRound, 2);
  match.mbForceTieGame = true;
  // The points and bid given here are ignored. The entries added are 300 + 20 = 320 for us and 300
  // - 65 = 235 for them.
  match.UpdateTeamRoundScore({120, 0}, 120, true);
  EXPECT_EQ(match.OurTotal(), 300);
  EXPECT_EQ(match.TheirTotal(), 300);
  EXPECT_FALSE(match.mbForceTieGame);
  EXPECT_EQ(match.mGameRound, 3);
  EXPECT_TRUE(match.IsGameTied());
  // Equal totals at the winning score are a tie, and a tie does not end the match.
  EXPECT_FALSE(match.IsGameRoundCompleted());
  match.ClearTeamScores();
  EXPECT_EQ(match.OurTotal(), 0);
  EXPECT_TRUE(match.mAITeamScore.empty());
}

TEST(GameEnd, ThreeHundredWithDifferentTotalsEndsTheMatch) {
  struct Row {
    int us;
    int them;
    bool over;
    bool tied;
    MatchWinner winner;
  };
  // One total at 300 is enough to end it, even against -120. 299 each is equal but below the mark,
  // so it is neither over nor tied, and 310 each is tied but goes on.
  const Row rows[] = {
      {310, 310, false, true, MatchWinner::None},  {300, 295, true, false, MatchWinner::Us},
      {-40, 290, false, false, MatchWinner::None}, {299, 299, false, false, MatchWinner::None},
      {300, 300, false, true, MatchWinner::None},  {305, 320, true, false, MatchWinner::Them},
      {-120, 300, true, false, MatchWinner::Them}, {299, 0, false, false, MatchWinner::None},
      {300, 299, true, false, MatchWinner::Us},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.us << " against " << row.them);
    EXPECT_EQ(IsGameRoundCompleted(row.us, row.them), row.over);
    EXPECT_EQ(IsGameTied(row.us, row.them), row.tied);
    EXPECT_EQ(GetMatchWinner(row.us, row.them), row.winner);
  }
}

TEST(TrickRules, ABidIsMadeAtItsAmountAndAForcedTieTopsBothTotalsUpOnce) {
  EXPECT_TRUE(IsBidMade({85, 35}, 85, true));
  EXPECT_FALSE(IsBidMade({80, 40}, 85, true));
  EXPECT_TRUE(IsBidMade({20, 100}, 100, false));
  MatchScore match;
  // The totals are 240 and 120, so the tie below has to add 60 and 180 to bring both to 300.
  match.mOurTeamScore = {150, 90};
  match.mAITeamScore = {-80, 200};
  match.ApplyForcedTie();  // no tie asked for: nothing
  EXPECT_EQ(match.mOurTeamScore.size(), 2u);
  match.mbForceTieGame = true;
  match.ApplyForcedTie();
  EXPECT_EQ(match.OurTotal(), VARNEL_TOTAL_WINNING_SCORE);
  EXPECT_EQ(match.TheirTotal(), VARNEL_TOTAL_WINNING_SCORE);
  EXPECT_FALSE(match.mbForceTieGame);
}

TEST(TrickRules, RuleValuesPrintReadablyInTestMessages) {
  EXPECT_EQ(::testing::PrintToString(TeamRoundScore{85, 35}), "us 85, them 35");
  // Parse gives an optional, dereferenced unchecked because the text is a valid card name.
  EXPECT_EQ(::testing::PrintToString(PlayedCard{2, *CardName::Parse("y14")}), "y14 by seat 2");
  EXPECT_EQ(::testing::PrintToString(MatchWinner::Them), "Them");
  // GoogleTest prints a vector element by element with the element's own operator<<, so a whole
  // trick is readable in a failure message.
  EXPECT_EQ(
      ::testing::PrintToString(TrickTable{{0, CardName::Dunlo()}, {1, *CardName::Parse("b5")}}),
      "{ z20 by seat 0, b5 by seat 1 }");
}

}  // namespace
}  // namespace varnel
