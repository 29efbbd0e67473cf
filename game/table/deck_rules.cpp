/*
 * Turns a shuffled order into a deck and hands out its names one by one, or deals an order
 * straight into hands and nest. A DeckState needs the canonical names first, then UpdateDeck, then
 * getCard for each card. The pointer restarts with every new deck or accepted order, while the
 * record of created objects is kept across deals. DealCardsToAllPlayers uses no DeckState, only
 * the order.
 */
#include "game/table/deck_rules.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace varnel {

// Leaves mCardObjects alone, so objects made for earlier deals are reused.
void DeckState::createVarnelCardDeck() {
  auto names = CanonicalCardNames();
  mDeck.assign(names.begin(), names.end());
  mDeckTopPtr = 0;
}

DeckOrder ShuffleCardDeckIndices(engine::Rng& rng) {
  DeckOrder order = IdentityDeckOrder();
  const int n = static_cast<int>(order.size());
  // Position p swaps with one from p to the end, itself included. The last position has nothing
  // left to swap with, so the loop stops before it.
  for (int p = 0; p < n - 1; ++p) {
    int q = rng.Range(p, n);
    std::swap(order[static_cast<std::size_t>(p)], order[static_cast<std::size_t>(q)]);
  }
  return order;
}

DeckOrder DeckState::shuffleIndices(engine::Rng& rng) {
  mDeckIndices = ShuffleCardDeckIndices(rng);
  return mDeckIndices;
}

bool DeckState::UpdateDeck(const DeckOrder& order) {
  if (!IsValidDeckOrder(order)) {
    VLOG_WARN("deck: refused a deck order that is not a permutation of 0 to 40 (size "
              << order.size() << ")");
    return false;
  }
  if (mDeck.size() != static_cast<std::size_t>(TOTAL_PLAY_CARDS)) {
    VLOG_WARN("deck: refused a deck order for a deck of " << mDeck.size() << " names");
    return false;
  }
  // The copy keeps names readable after their places are overwritten. The order applies to the
  // present arrangement, so position k gets canonical card order[k] only if the deck was in
  // canonical order before.
  std::vector<CardName> before = mDeck;
  for (std::size_t k = 0; k < order.size(); ++k) {
    mDeck[k] = before[static_cast<std::size_t>(order[k])];
  }
  mDeckTopPtr = 0;
  return true;
}

bool DeckState::MarkCreated(CardName name) {
  // A reference, so setting it below marks the name in the array itself.
  bool& exists = mCardObjects[static_cast<std::size_t>(name.Index())];
  if (exists) return false;
  exists = true;
  if (CardObjectCount() == TOTAL_PLAY_CARDS) mAllDeckCardObjectsCreated = true;
  return true;
}

int DeckState::CardObjectCount() const {
  return static_cast<int>(std::count(mCardObjects.begin(), mCardObjects.end(), true));
}

std::optional<CardHandOut> DeckState::getCard() {
  const int size = static_cast<int>(mDeck.size());
  if (mDeckTopPtr < 0 || mDeckTopPtr >= size) {
    // A pointer left past the end yields nothing this once; the next call starts at the first
    // name.
    mDeckTopPtr = 0;
    return std::nullopt;
  }
  CardName name = mDeck[static_cast<std::size_t>(mDeckTopPtr)];
  // A name rebuilt by getCardOfType before the first deal already has its object.
  bool create = MarkCreated(name);
  ++mDeckTopPtr;
  if (mDeckTopPtr >= size) mDeckTopPtr = 0;
  return CardHandOut{name, create};
}

CardHandOut DeckState::getCardOfType(CardName name) {
  bool create = MarkCreated(name);
  if (create) ++mDeckTopPtr;
  return CardHandOut{name, create};
}

std::optional<Deal> DealCardsToAllPlayers(const DeckOrder& order) {
  if (!IsValidDeckOrder(order)) {
    VLOG_WARN("deal: refused a deck order that is not a permutation of 0 to 40");
    return std::nullopt;
  }
  Deal deal;
  std::size_t position = 0;
  // position runs on through both loops: after nine passes of four it is 36, and the last five
  // entries go to the nest.
  for (int pass = 0; pass < TOTAL_TRICK_ROUNDS; ++pass) {
    for (int seat = 0; seat < TOTAL_PLAYERS; ++seat) {
      deal.hands[static_cast<std::size_t>(seat)].push_back(CardName::At(order[position++]));
    }
  }
  while (position < order.size()) deal.nest.push_back(CardName::At(order[position++]));
  return deal;
}

}  // namespace varnel
