/*
 * Exercises the bidding arithmetic with plain amounts and the auction with short runs of bids. The
 * AuctionState tests keep one object from start to end, so what a line expects depends on the bids
 * accepted before it. Seats run from 0 to 3, with 0 and 2 playing against 1 and 3. The dial tests
 * cover the same steps of five from the local player's side: what the button would bid, what a
 * press of plus or minus stages, and which of the two stay enabled.
 */
#include "game/table/bid_rules.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace varnel {
namespace {

TEST(Bids, LegalAmountsRunFromTheNextAmountTo120InStepsOfFive) {
  EXPECT_EQ(GetNextBidAmount(true, 70), 70);
  EXPECT_EQ(GetNextBidAmount(false, 70), 75);
  EXPECT_EQ(GetNextBidAmount(false, 115), 120);
  struct Row {
    int amount;
    bool first;
    int standing;
    bool legal;
  };
  // An opening bid may equal the standing amount, so 70 over 70 is legal with `first` set and
  // refused without it. Later bids must be higher but may skip steps: 95 over 80 passes although
  // 85 is the next amount. 72 is off the steps of five and 125 is above the top.
  const Row rows[] = {
      {70, true, 70, true},   {65, true, 70, false},   {72, true, 70, false}, {120, true, 70, true},
      {125, true, 70, false}, {70, false, 70, false},  {75, false, 70, true}, {95, false, 80, true},
      {80, false, 80, false}, {120, false, 115, true}, {-1, true, 70, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsLegalBid(row.amount, row.first, row.standing), row.legal)
        << row.amount << " over " << row.standing << (row.first ? " (first)" : "");
  }
}

TEST(Bids, OpponentsPassedCountsOnlyAbove80) {
  std::array<bool, 4> passed{false, true, false, true};
  // Both opponents of seat 0 have passed, yet at 80 the answer is still no; 85, one step up, is
  // where their passes begin to count.
  EXPECT_FALSE(IsOpponentTeamPassedBid(0, 80, passed));
  EXPECT_TRUE(IsOpponentTeamPassedBid(0, 85, passed));
  EXPECT_TRUE(IsOpponentTeamPassedBid(2, 85, passed));
  EXPECT_FALSE(IsOpponentTeamPassedBid(1, 85, passed));  // seat 1's opponents are 0 and 2
  // One opponent out is not enough: seat 3 is still bidding.
  EXPECT_FALSE(IsOpponentTeamPassedBid(0, 85, {false, true, false, false}));
}

TEST(AuctionState, ThreePassesOrA120BidEndTheAuction) {
  AuctionState auction;
  EXPECT_TRUE(auction.ApplyBid(1, 70));
  EXPECT_FALSE(auction.ApplyBid(2, 70));  // not above the standing bid
  EXPECT_TRUE(auction.ApplyBid(2, 90));   // a person may jump
  EXPECT_TRUE(auction.ApplyBid(3, kBidPass));
  EXPECT_FALSE(auction.ApplyBid(3, 95));  // out once passed
  EXPECT_TRUE(auction.ApplyBid(0, kBidPass));
  // Seats 3 and 0 are out, but seat 1 can still outbid seat 2, so two passes leave the auction
  // open.
  EXPECT_FALSE(auction.CheckforBiddingProcessCompletion());
  EXPECT_TRUE(auction.ApplyBid(1, kBidPass));
  EXPECT_TRUE(auction.CheckforBiddingProcessCompletion());
  EXPECT_EQ(auction.GetPlayerwhoWontheFinalBid(), 2);
  EXPECT_EQ(auction.mGameBidAmount, 90);
  EXPECT_FALSE(auction.ApplyBid(2, 95));  // complete
  EXPECT_FALSE(auction.ApplyBid(4, 95));

  // A fresh auction, with no pass in it: 120 ends the bidding by itself because no higher amount
  // is legal.
  AuctionState top;
  EXPECT_TRUE(top.ApplyBid(3, 115));
  EXPECT_TRUE(top.ApplyBid(0, 120));
  EXPECT_TRUE(top.CheckforBiddingProcessCompletion());
  EXPECT_EQ(top.GetPlayerwhoWontheFinalBid(), 0);
}

TEST(AuctionState, ASeatHasAnsweredItsTurnOnceItStandsAsTheBidderOrHasPassed) {
  AuctionState auction;
  EXPECT_FALSE(auction.HasAnsweredItsTurn(0)) << "the opener before the first bid";
  // Asserted rather than expected, since the answers below mean nothing if this bid was refused.
  ASSERT_TRUE(auction.ApplyBid(0, 70));
  EXPECT_TRUE(auction.HasAnsweredItsTurn(0));
  EXPECT_FALSE(auction.HasAnsweredItsTurn(1));
  ASSERT_TRUE(auction.ApplyBid(1, kBidPass));
  EXPECT_TRUE(auction.HasAnsweredItsTurn(1));
  EXPECT_FALSE(auction.HasAnsweredItsTurn(2));
  ASSERT_TRUE(auction.ApplyBid(2, 75));
  EXPECT_FALSE(auction.HasAnsweredItsTurn(0)) << "outbid, at its next turn";
  // A seat number outside 0 to 3 gets a plain no.
  EXPECT_FALSE(auction.HasAnsweredItsTurn(4));
}

TEST(AuctionState, ThreePassesBeforeAnyBidGiveTheFourthSeatTheBidAt70) {
  // Seat 0 passes first: the winner must be seat 3, never the seat-0 default of a reset table.
  AuctionState auction;
  // No bid is accepted here, so the standing amount stays at 70 and the seat left over wins
  // without a call to ApplyBid of its own.
  for (int seat : {0, 1, 2}) EXPECT_TRUE(auction.ApplyBid(seat, kBidPass));
  EXPECT_TRUE(auction.CheckforBiddingProcessCompletion());
  EXPECT_EQ(auction.GetPlayerwhoWontheFinalBid(), 3);
  EXPECT_EQ(auction.mGameBidAmount, 70);
}

TEST(Bids, LocalOpenerIsNeverTheRightHandSeat) {
  // The fixed seed repeats the same draws on each run, so the counts below cannot vary from run to
  // run.
  engine::Rng rng(4);
  std::array<int, 4> opened{};
  for (int i = 0; i < 600; ++i) ++opened[static_cast<std::size_t>(GetLocalBiddingOpener(rng))];
  EXPECT_EQ(opened[3], 0);
  // 600 draws over three seats average 200 each; the bound of 150 leaves room for ordinary spread.
  for (int seat = 0; seat < 3; ++seat) EXPECT_GT(opened[static_cast<std::size_t>(seat)], 150);
}

TEST(BidDial, WhatTheBidButtonBidsAndWhichDialButtonsWork) {
  AuctionState opening;
  // Setting the members directly gives a standing bid of 80 with nobody passed, without replaying
  // an auction.
  AuctionState at80{80, false, 1, {}};
  AuctionState at115{115, false, 1, {}};
  EXPECT_EQ(GetLocalUserBidAmount(70, opening), 70);
  EXPECT_EQ(GetLocalUserBidAmount(90, at80), 90);  // the dialled amount
  EXPECT_EQ(GetLocalUserBidAmount(80, at80), 85);  // not above the standing bid: the next one
  EXPECT_EQ(GetLocalUserBidAmount(115, at115), 120);
  EXPECT_EQ(GetLocalUserBidAmount(125, at115), 120);

  struct Row {
    int standing;
    int staged;
    BidDialButtons buttons;
  };
  // Buttons are written plus first, then minus. With 80 standing, a staged 85 is already the
  // lowest legal bid, so minus is off; with 115 standing, 120 is both the lowest and the highest,
  // so both are off.
  const Row rows[] = {
      {70, 70, {true, false}},    {80, 90, {true, true}},    {80, 85, {true, false}},
      {115, 115, {false, false}}, {110, 120, {false, true}}, {115, 120, {false, false}},
  };
  for (const Row& row : rows) {
    BidDialButtons buttons = GetBidDialButtonsWhenEnabled(row.standing, row.staged);
    EXPECT_EQ(buttons, row.buttons) << row.staged << " over " << row.standing;
  }

  EXPECT_EQ(IncreaseStagedBid(85, 80), 90);
  EXPECT_EQ(IncreaseStagedBid(120, 115), 120);  // the label may already show 120
  EXPECT_FALSE(IncreaseStagedBid(120, 120));
  // 70 can still be the opening bid, so 75 may step down to it. With 80 standing, 85 may not step
  // down, since 80 would merely equal the standing bid.
  EXPECT_EQ(DecreaseStagedBid(70, 75), 70);
  EXPECT_FALSE(DecreaseStagedBid(70, 70));
  EXPECT_EQ(DecreaseStagedBid(80, 90), 85);
  EXPECT_FALSE(DecreaseStagedBid(80, 85));

  EXPECT_EQ(GetBidDialButtonsAfterDecrease(opening, 70), (BidDialButtons{true, false}));
  EXPECT_EQ(GetBidDialButtonsAfterDecrease(opening, 75), (BidDialButtons{true, true}));
  EXPECT_EQ(GetBidDialButtonsAfterDecrease(at80, 85), (BidDialButtons{true, false}));
  EXPECT_EQ(GetBidDialButtonsAfterDecrease(at80, 95), (BidDialButtons{true, true}));
}

TEST(BidDial, AfterAPressOfPlusTheDialOffersMinusOnceAboveTheStandingBid) {
  AuctionState at80;
  ASSERT_TRUE(at80.ApplyBid(1, 80));
  EXPECT_EQ(GetBidDialButtonsAfterIncrease(at80, 85), (BidDialButtons{true, true}));
  EXPECT_EQ(GetBidDialButtonsAfterIncrease(at80, 120), (BidDialButtons{false, true}));
  EXPECT_EQ(GetBidDialButtonsAfterIncrease(at80, 80), (BidDialButtons{true, false}));
  // GoogleTest prints values through this same text form, so a failed comparison of buttons reads
  // as words.
  EXPECT_EQ(::testing::PrintToString(BidDialButtons{true, false}), "+ on, - off");
}

TEST(BidDial, ATableShownAgainMidAuctionOffersTheNextAmountThisSeatMayBid) {
  struct Row {
    bool hasBid, firstBidAttempt;
    int standing, offered;
  };
  // The first two rows share a standing 70 and differ in firstBidAttempt: with it set 70 itself is
  // offered, without it the next step, 75.
  const Row rows[] = {
      {false, true, 70, 70},    // nobody has bid yet
      {false, false, 70, 75},   // another seat opened at 70
      {false, false, 95, 100},  // another seat leads
      {true, false, 80, 85},    // this seat's own bid stands
      {true, false, 115, 120},
      {true, false, 120, 120},  // the top bid offers itself again, never above
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GetRebuiltDialAmount(row.hasBid, row.firstBidAttempt, row.standing), row.offered)
        << row.hasBid << " " << row.firstBidAttempt << " " << row.standing;
  }
}

}  // namespace
}  // namespace varnel
