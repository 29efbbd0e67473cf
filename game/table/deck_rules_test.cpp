/*
 * Exercises the deck rules as plain data, with no card objects: applying and refusing orders, the
 * seeded shuffle, the hand-out pointer with its record of created objects, and the deal. Most
 * tests build a canonical deck first, since UpdateDeck and getCard have nothing to work on without
 * one. Random orders come from generators with fixed seeds, so a failure can be repeated.
 */
#include "game/table/deck_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"

namespace varnel {
namespace {

TEST(DeckState, IdentityOrderLeavesTheCanonicalDeckUnchanged) {
  DeckState deck;
  deck.createVarnelCardDeck();
  auto canonical = CanonicalCardNames();
  ASSERT_TRUE(deck.UpdateDeck(IdentityDeckOrder()));
  EXPECT_EQ(deck.mDeck, std::vector<CardName>(canonical.begin(), canonical.end()));
}

TEST(DeckState, SameOrderGivesTheSameDealOnTwoDevices) {
  engine::Rng rng(99);
  DeckOrder order = ShuffleCardDeckIndices(rng);
  ASSERT_TRUE(IsValidDeckOrder(order));
  // Two separate states that share nothing but the order must end up with equal decks.
  DeckState a, b;
  for (DeckState* deck : {&a, &b}) {
    deck->createVarnelCardDeck();
    ASSERT_TRUE(deck->UpdateDeck(order));
  }
  EXPECT_EQ(a.mDeck, b.mDeck);
  // Position k holds the card of canonical index order[k].
  for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(a.mDeck[k].Index(), order[k]);
  EXPECT_EQ(DealCardsToAllPlayers(order)->hands[2], DealCardsToAllPlayers(order)->hands[2]);
}

TEST(DeckState, BadOrderIsRefusedAndTheDeckKept) {
  DeckState deck;
  deck.createVarnelCardDeck();
  engine::Rng rng(5);
  ASSERT_TRUE(deck.UpdateDeck(ShuffleCardDeckIndices(rng)));
  // Taken after a shuffle, so a refusal that put the deck back in canonical order would show as a
  // difference.
  std::vector<CardName> before = deck.mDeck;
  // Moves the pointer to 1, so that a reset to 0 by a refused order can be seen below.
  deck.getCard();
  DeckOrder repeated = IdentityDeckOrder();
  // Now 8 stands twice and 7 is missing, while the size is still 41.
  repeated[7] = 8;
  EXPECT_FALSE(deck.UpdateDeck(repeated));
  EXPECT_FALSE(deck.UpdateDeck({1, 2, 3}));
  EXPECT_EQ(deck.mDeck, before);
  EXPECT_EQ(deck.mDeckTopPtr, 1);  // a refused order does not restart the deal either
  EXPECT_FALSE(DealCardsToAllPlayers(repeated));
  // Here the order is valid; it is refused because this deck holds no names yet.
  DeckState empty;
  EXPECT_FALSE(empty.UpdateDeck(IdentityDeckOrder()));
}

TEST(DeckState, ShuffleIsSeededAndKeptInDeckIndices) {
  // a and b share a seed, so the member function and the free function must give the same order; c
  // has another seed and must differ.
  engine::Rng a(7), b(7), c(8);
  DeckState deck;
  deck.createVarnelCardDeck();
  DeckOrder order = deck.shuffleIndices(a);
  EXPECT_EQ(order, deck.mDeckIndices);
  EXPECT_EQ(order, ShuffleCardDeckIndices(b));
  EXPECT_NE(order, ShuffleCardDeckIndices(c));
  // Every card reaches every position over enough shuffles (no position is stuck).
  std::array<std::set<int>, TOTAL_PLAY_CARDS> seenAt{};
  // With an even shuffle a card lands on a given position about 2000 / 41, or 49, times, so one
  // that is missing from a position points to a fault in the swap range.
  for (int i = 0; i < 2000; ++i) {
    DeckOrder o = ShuffleCardDeckIndices(c);
    for (std::size_t k = 0; k < o.size(); ++k) seenAt[k].insert(o[k]);
  }
  for (const auto& seen : seenAt) EXPECT_EQ(seen.size(), 41u);
}

TEST(DeckState, HandOutCreatesEachObjectOnceAndWrapsAfterTheLastCard) {
  DeckState deck;
  deck.createVarnelCardDeck();
  engine::Rng rng(3);
  ASSERT_TRUE(deck.UpdateDeck(deck.shuffleIndices(rng)));
  std::set<int> created;
  for (int i = 0; i < TOTAL_PLAY_CARDS; ++i) {
    auto out = deck.getCard();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->name, deck.mDeck[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(out->createObject);
    created.insert(out->name.Index());
  }
  EXPECT_EQ(created.size(), 41u);
  EXPECT_TRUE(deck.mAllDeckCardObjectsCreated);
  // The pointer wraps as part of the last hand-out, not on the call after it.
  EXPECT_EQ(deck.mDeckTopPtr, 0);
  // A 42nd hand-out starts again at deal position 0 and reuses the object.
  auto again = deck.getCard();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->name, deck.mDeck[0]);
  EXPECT_FALSE(again->createObject);
}

TEST(DeckState, RebuildByNameBeforeTheFirstDealNeverMakesTwoObjectsOfOneName) {
  DeckState deck;
  deck.createVarnelCardDeck();
  CardName r9 = *CardName::Parse("r9");
  EXPECT_TRUE(deck.getCardOfType(r9).createObject);
  EXPECT_FALSE(deck.getCardOfType(r9).createObject);
  // Only the call that created the object moved the pointer, so two calls leave it at 1.
  EXPECT_EQ(deck.mDeckTopPtr, 1);
  // The first deal after the rebuild reuses r9's object instead of creating another one.
  deck.createVarnelCardDeck();
  // The fresh deck put the pointer back to 0 but kept r9 marked as created, so 41 hand-outs make
  // 40 new objects.
  int creations = 0;
  for (int i = 0; i < TOTAL_PLAY_CARDS; ++i) {
    auto out = deck.getCard();
    ASSERT_TRUE(out);
    if (out->createObject) ++creations;
    if (out->name == r9) {
      EXPECT_FALSE(out->createObject);
    }
  }
  EXPECT_EQ(creations, 40);
  EXPECT_EQ(deck.CardObjectCount(), 41);
  EXPECT_TRUE(deck.mAllDeckCardObjectsCreated);
}

// Without createVarnelCardDeck the deck has size 0, so even pointer 0 is past the end.
TEST(DeckState, EmptyDeckHandsOutNothing) {
  DeckState deck;
  EXPECT_FALSE(deck.getCard());
}

TEST(Deal, NineCardsToEachSeatInPassesAndTheLastFiveToTheNest) {
  engine::Rng rng(11);
  DeckOrder order = ShuffleCardDeckIndices(rng);
  auto deal = DealCardsToAllPlayers(order);
  ASSERT_TRUE(deal);
  std::set<int> all;
  for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
    const Hand& hand = deal->hands[static_cast<std::size_t>(seat)];
    ASSERT_EQ(hand.size(), 9u);
    // A seat's card from a given pass sits at pass * 4 + seat: for seat 2 in pass 3 that is
    // order[14].
    for (int pass = 0; pass < 9; ++pass) {
      EXPECT_EQ(hand[static_cast<std::size_t>(pass)].Index(),
                order[static_cast<std::size_t>(pass * 4 + seat)]);
      all.insert(hand[static_cast<std::size_t>(pass)].Index());
    }
  }
  ASSERT_EQ(deal->nest.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(deal->nest[static_cast<std::size_t>(i)].Index(),
              order[static_cast<std::size_t>(36 + i)]);
    all.insert(deal->nest[static_cast<std::size_t>(i)].Index());
  }
  // Four hands of nine and the nest of five fill the set to 41 only if no card was dealt twice.
  EXPECT_EQ(all.size(), 41u);
}

}  // namespace
}  // namespace varnel
