/*
 * Checks the nest's slot form in both directions and the limits on a discard. Hands are built from
 * spaced card names, and the order of the names matters in the slot comparisons.
 */
#include "game/table/nest_rules.h"

#include <gtest/gtest.h>

#include "game/table/card_test_helpers.h"

namespace varnel {
namespace {

using testing::Cards;
using Slots = std::vector<std::string>;

TEST(NestSlots, FilledFromTheFirstWithEmptySlotsAfter) {
  EXPECT_EQ(NestCardSlots(Cards("b6 z20 r14 g5 y9")), (Slots{"b6", "z20", "r14", "g5", "y9"}));
  EXPECT_EQ(NestCardSlots(Cards("b6 z20")), (Slots{"b6", "z20", "a", "a", "a"}));
  EXPECT_EQ(NestCardSlots({}), (Slots{"a", "a", "a", "a", "a"}));
  EXPECT_EQ(ParseNestCardSlots({"b6", "z20", "a", "a", "a"}), Cards("b6 z20"));
  EXPECT_EQ(ParseNestCardSlots(NestCardSlots(Cards("b6 z20 r14 g5 y9"))),
            Cards("b6 z20 r14 g5 y9"));
}

TEST(NestSlots, MalformedSlotsAreRefused) {
  // The first two lists fail on their count before a name is read; the b6 pair parses and fails
  // only at the distinctness check.
  for (const Slots& bad : {Slots{"b6", "a", "a", "a"}, Slots{"b6", "a", "a", "a", "a", "a"},
                           Slots{"b6", "x9", "a", "a", "a"}, Slots{"b6", "b6", "a", "a", "a"},
                           Slots{"", "a", "a", "a", "a"}}) {
    EXPECT_FALSE(ParseNestCardSlots(bad));
  }
}

TEST(NestDiscard, OnlyDistinctCardsOfTheHandAtMostFive) {
  Hand hand = Cards("b6 b7 g8 g9 r10 r11 y12 y13 z20 b14 g14 r14 y14 b5");
  EXPECT_TRUE(IsValidNestDiscard(hand, Cards("b6 b7 g8 g9 z20")));
  EXPECT_TRUE(IsValidNestDiscard(hand, Cards("b6 b7")));
  EXPECT_FALSE(IsValidNestDiscard(hand, Cards("b6 b7 g8 g9 r5")));  // r5 not in the hand
  // Five cards fit the limit, so the repeated b6 alone refuses it.
  EXPECT_FALSE(IsValidNestDiscard(hand, Cards("b6 b6 g8 g9 z20")));
  // Six distinct cards, all in the hand: only the limit of five fails.
  EXPECT_FALSE(IsValidNestDiscard(hand, Cards("b6 b7 g8 g9 z20 b14")));
}

}  // namespace
}  // namespace varnel
