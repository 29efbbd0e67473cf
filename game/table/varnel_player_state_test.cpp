/*
 * Checks hand sorting, the playable-card rules and the life of a seat's data through a round.
 * Hands are written as short strings, a colour letter and a face value per card, which the helpers
 * turn into names. The rules are covered by a table whose rows run through both the list filter
 * and the single-card check, so the two cannot drift apart unnoticed.
 */
#include "game/table/varnel_player_state.h"

#include <gtest/gtest.h>

#include "game/table/card_test_helpers.h"

namespace varnel {
namespace {

using testing::C;
using testing::Cards;

TEST(SortPlayingCards, ColoursThenFacesAscendingDunloLast) {
  // The input mixes colours and faces and puts the Dunlo card first, so each part of the order has
  // to move something.
  Hand hand = Cards("z20 y5 b14 r10 b5 g9 r6");
  SortPlayingCards(hand);
  EXPECT_EQ(hand, Cards("b5 b14 g9 r6 r10 y5 z20"));
}

TEST(PlayableCards, EveryRuleOfLeadingAndFollowing) {
  struct Row {
    const char* what;
    const char* hand;
    const char* led;  // "" when leading
    char trump;
    const char* playable;
  };
  // Neighbouring rows differ in what decides the case. With r as trump, g7 r9 z20 may play
  // anything after b12, since blue is missing but is not trump. After r9, the hand b6 g7 z20 is
  // held to z20, because the Dunlo card is its only trump.
  const Row rows[] = {
      {"leading: the whole hand", "b6 g7 r9 z20", "", 'r', "b6 g7 r9 z20"},
      {"led colour held: that colour", "b6 b9 g7 r9", "b12", 'r', "b6 b9"},
      {"led colour held, Dunlo too: both", "b6 g7 r9 z20", "b12", 'r', "b6 z20"},
      {"led colour missing: any card", "g7 r9 y5", "b12", 'r', "g7 r9 y5"},
      {"led colour missing, Dunlo held: any card", "g7 r9 z20", "b12", 'r', "g7 r9 z20"},
      {"trump led, trumps held", "b6 r5 r13 z20", "r9", 'r', "r5 r13 z20"},
      {"trump led, only the Dunlo as trump: only the Dunlo", "b6 g7 z20", "r9", 'r', "z20"},
      {"trump led, no trump and no Dunlo: any card", "b6 g7 y14", "r9", 'r', "b6 g7 y14"},
      {"Dunlo led, trumps held: the trumps", "b6 r7 r11 y5", "z20", 'r', "r7 r11"},
      {"Dunlo led, no trump: any card", "b6 g7 y5", "z20", 'r', "b6 g7 y5"},
      {"only the Dunlo left", "z20", "g8", 'r', "z20"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::optional<CardName> led;
    // For a leading row the optional stays empty, which the filter takes as no card led.
    if (*row.led) led = C(row.led);
    EXPECT_EQ(GetValidCardListForCard(Cards(row.hand), led, row.trump), Cards(row.playable));
    // Every card of the hand is asked about, so the single-card check is tested for refusals as
    // well as for permitted cards.
    for (CardName card : Cards(row.hand)) {
      Hand playable = Cards(row.playable);
      bool expected = std::find(playable.begin(), playable.end(), card) != playable.end();
      EXPECT_EQ(IsValidCardForTrick(Cards(row.hand), card, led, row.trump), expected) << card;
    }
  }
  // A card not in the hand is never playable.
  EXPECT_FALSE(IsValidCardForTrick(Cards("b6"), C("b7"), std::nullopt, 'r'));
}

TEST(VarnelPlayerState, HandAndClaimedCards) {
  VarnelPlayerState seat;
  EXPECT_FALSE(seat.RemovePlayingCard(C("b5")));  // an empty hand stays empty
  EXPECT_TRUE(seat.mPlayCards.empty());
  seat.AddPlayingCard(C("r9"));
  seat.AppendPlayingCardList(Cards("z20 b5"));
  seat.SortPlayingCards();
  EXPECT_EQ(seat.mPlayCards, Cards("b5 r9 z20"));
  EXPECT_TRUE(seat.RemovePlayingCard(C("r9")));
  EXPECT_FALSE(seat.HasPlayingCard(C("r9")));

  seat.AppendClaimedCardList(Cards("b10 g6 y14 z20"));
  seat.AppendClaimedCardList(Cards("g6 b5"));  // the same trick handled again adds only b5
  EXPECT_EQ(seat.mClaimedCards, Cards("b10 g6 y14 z20 b5"));
  // The 45 points are for five distinct cards: g6 was handed over twice but is in the list once.
  EXPECT_EQ(seat.GetTotalCLaimedPointsForRound(), 45);
}

TEST(VarnelPlayerState, ResetClearsTheRoundButKeepsTheSeat) {
  for (int tableType : {Constants::OFFLINE, Constants::MULTIPLAYER, Constants::FAKE_MULTIPLAYER,
                        Constants::PRIVATE_TABLE}) {
    VarnelPlayerState seat;
    // The kept fields get values other than their defaults, so a Reset that wrongly restored
    // defaults would be noticed.
    seat.mPlayerSeatID = 2;
    seat.mPlayerID = 7;
    seat.mBetAmount = 500;
    seat.mIsAIPlayer = false;
    seat.mPaused = true;
    seat.AppendPlayingCardList(Cards("b5 b6"));
    seat.AddClaimedCard(C("r10"));
    seat.SetBidPassed();
    seat.mCurrentBidAmount = 85;
    seat.mMaxBidAmount = 95;
    seat.mRoundScore = 40;
    seat.Reset(tableType);
    EXPECT_TRUE(seat.mPlayCards.empty());
    EXPECT_TRUE(seat.mClaimedCards.empty());
    EXPECT_FALSE(seat.IsBidPassed());
    EXPECT_EQ(seat.mCurrentBidAmount, 0);
    EXPECT_EQ(seat.mMaxBidAmount, -1);
    EXPECT_EQ(seat.mRoundScore, 0);
    EXPECT_EQ(seat.mPlayerSeatID, 2);
    EXPECT_EQ(seat.mPlayerID, 7);
    EXPECT_EQ(seat.mBetAmount, 500);
    EXPECT_FALSE(seat.mIsAIPlayer);
    // The flag was set to true before the reset, so it must survive at online tables and be
    // cleared at the others.
    EXPECT_EQ(seat.mPaused, IsOnlineTable(tableType)) << tableType;
  }
}

}  // namespace
}  // namespace varnel
