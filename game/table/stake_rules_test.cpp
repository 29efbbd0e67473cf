/*
 * Runs the stake functions on fixed numbers: tables of cases for the coin check and the payout,
 * single expectations for the pot, the round counter and the experience. A failing row prints some
 * of its inputs, because the rows of a table share one expectation.
 */
#include "game/table/stake_rules.h"

#include <gtest/gtest.h>

namespace varnel {
namespace {

// Coins equal to the stake count as covered, and 499 against 500 falls short. Online rows with a
// video ready still leave, because the table type is tested before the video.
TEST(StakeRules, TheCheckAcceptsCoveredStakesAndOtherwiseTakesTheTablesWayOut) {
  struct Case {
    int coins, stake, table;
    bool video;
    StakeCheck expected;
  } cases[] = {
      {500, 500, Constants::OFFLINE, false, StakeCheck::Accept},
      {2000, 2000, Constants::MULTIPLAYER, false, StakeCheck::Accept},
      {499, 500, Constants::OFFLINE, true, StakeCheck::OfferVideo},
      {300, 500, Constants::OFFLINE, false, StakeCheck::ToMenu},
      {1999, 2000, Constants::MULTIPLAYER, true, StakeCheck::LeaveOnline},
      {0, 1000, Constants::PRIVATE_TABLE, false, StakeCheck::LeaveOnline},
      {900, 1000, Constants::FAKE_MULTIPLAYER, true, StakeCheck::LeaveOnline},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecideStakeCheck(c.coins, c.stake, c.table, c.video), c.expected)
        << c.coins << " coins, stake " << c.stake << ", table " << c.table;
}

// For the private table row, seats 2 and 0 staked 500 + 2000; half of that is 1250, and our 1000
// makes 2250. Offline rows add 500 to the stake whatever the seats hold.
TEST(StakeRules, AWonGamePaysTheStakeAndHalfTheOpponentsStakes) {
  struct Case {
    int table, stake;
    std::array<int, TOTAL_PLAYERS> stakes;
    int localSeat, payout;
  } cases[] = {
      {Constants::OFFLINE, 500, {500, 500, 500, 500}, 0, 1000},
      {Constants::OFFLINE, 1000, {1000, 500, 500, 500}, 0, 1500},
      {Constants::OFFLINE, 2000, {2000, 500, 500, 500}, 0, 2500},
      // Our stake 1000, the opponents 1000 and a computer seat's 500.
      {Constants::MULTIPLAYER, 1000, {1000, 1000, 1000, 500}, 0, 1750},
      // Seen from seat 1: the opponents are seats 2 and 0.
      {Constants::PRIVATE_TABLE, 1000, {2000, 1000, 500, 1000}, 1, 2250},
      {Constants::MULTIPLAYER, 2000, {500, 2000, 500, 2000}, 3, 2500},
      {Constants::FAKE_MULTIPLAYER, 500, {500, 500, 500, 500}, 0, 1000},
      // Half rounds toward zero.
      {Constants::MULTIPLAYER, 500, {500, 500, 500, 1000}, 2, 1250},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WinningBetAmount(c.table, c.stake, c.stakes, c.localSeat), c.payout)
        << "table " << c.table << ", seat " << c.localSeat;
  EXPECT_EQ(TotalBetAmount({2000, 500, 500, 500}), 3500);
}

TEST(StakeRules, ARoundCountsAsWonOnlyWhenWeTookTheBidAndMadeIt) {
  EXPECT_TRUE(IsRoundWonByUs({90, 30}, 90, true));
  EXPECT_FALSE(IsRoundWonByUs({85, 35}, 90, true));
  EXPECT_FALSE(IsRoundWonByUs({30, 90}, 80, false));  // the opponents' bid, made
  // Our 90 points exceed the 80 bid, yet the bid was not ours, so the round does not count.
  EXPECT_FALSE(IsRoundWonByUs({90, 30}, 80, false));  // the opponents' bid, missed
  EXPECT_EQ(GameExperience(3, 1, true), 100 + 60 + 50 + 500);
  // 100 for the game plus five rounds at 20; a lost game adds nothing more.
  EXPECT_EQ(GameExperience(5, 0, false), 200);
}

}  // namespace
}  // namespace varnel
