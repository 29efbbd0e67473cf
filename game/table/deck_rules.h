#pragma once
// The rules of the deck as plain data: the deal order of the 41 names, the shuffle, the
// hand-out pointer, and which names already have a card object. The Deck component keeps one
// DeckState and creates or reuses the card object of each name handed out.
#include <array>
#include <optional>
#include <vector>

#include "game/table/card_name.h"
#include "game/table/constants.h"

namespace engine {
class Rng;
}

namespace varnel {

// One name handed out, and whether the component must create its card object (it has none
// yet) or reuse the existing one.
struct CardHandOut {
  CardName name;
  bool createObject = false;
  // "b5 (new object)" or "b5".
  friend std::ostream& operator<<(std::ostream& out, const CardHandOut& handOut) {
    return out << handOut.name << (handOut.createObject ? " (new object)" : "");
  }
};

class DeckState {
 public:
  // mDeck = the 41 names in canonical order; the pointer back at 0.
  void createVarnelCardDeck();
  // A fresh random DeckOrder from the shared game stream, also kept in mDeckIndices.
  DeckOrder shuffleIndices(engine::Rng& rng);
  // Position k takes the name that stood at position order[k]. An order that is not a
  // permutation of 0 to 40, or a deck that does not hold the 41 names, is refused with a log
  // line and leaves the deck unchanged.
  bool UpdateDeck(const DeckOrder& order);
  // The name at the pointer, which then advances and wraps to 0 after the last name. Empty
  // when the deck holds no names (or a by-name creation left the pointer past the end).
  std::optional<CardHandOut> getCard();
  // The object of a given name, created when none exists yet. A creation advances the pointer
  // like a hand-out but never wraps it; every deal resets the pointer first.
  CardHandOut getCardOfType(CardName name);

  bool HasCardObject(CardName name) const {
    return mCardObjects[static_cast<std::size_t>(name.Index())];
  }
  int CardObjectCount() const;

  std::vector<CardName> mDeck;
  std::vector<int> mDeckIndices;
  std::array<bool, TOTAL_PLAY_CARDS> mCardObjects{};  // the names whose object exists
  int mDeckTopPtr = 0;
  bool mAllDeckCardObjectsCreated = false;

 private:
  bool MarkCreated(CardName name);
};

// The Fisher-Yates shuffle of 0 to 40 that the table keeps as mCurrentCardDeckIndices.
DeckOrder ShuffleCardDeckIndices(engine::Rng& rng);

// The cards of one deal, hands in deal order (the table sorts them afterwards).
struct Deal {
  std::array<Hand, TOTAL_PLAYERS> hands;
  Hand nest;
};

// Nine passes of one card to each seat in seat order, then five to the nest: seat s gets deal
// positions s, s + 4, ..., s + 32 and the nest positions 36 to 40. Empty for a bad order.
std::optional<Deal> DealCardsToAllPlayers(const DeckOrder& order);

}  // namespace varnel
