#pragma once
// The Deck component: builds the 41 names, shuffles them into a DeckOrder, creates the 41 card
// objects once (during the first deal, or by name when a game is rebuilt) and hands them out
// for each deal. The rules of the order and the pointer are DeckState's.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/table/card_name.h"
#include "game/table/deck_rules.h"

namespace varnel {

class Card;

class Deck : public engine::Component {
 public:
  // The current skin's index (0 before the skins are loaded); skin 1 has its own card colours.
  static int skinIndex();

  void createVarnelCardDeck() { state_.createVarnelCardDeck(); }
  DeckOrder shuffleIndices();
  bool UpdateDeck(const DeckOrder& order) { return state_.UpdateDeck(order); }
  // The card at the hand-out pointer, or none past the end.
  engine::GameObject* getCard();
  // The object of a name, created when it does not exist yet; never two of one name.
  engine::GameObject* getCardOfType(CardName cardName, bool resetParent);
  engine::GameObject* getCardOfType(const std::string& cardName, bool resetParent);
  void setCardNumberValue(engine::GameObject* cardObject, CardName cardName);

  // The existing object of a name, or none.
  engine::GameObject* FindCardObject(CardName cardName) const;

  engine::Ref<engine::GameObject> mDeckParent;
  // What a tap on a card object does (the table's onCardClick).
  std::function<void(engine::GameObject*)> onCardTapped;
  int CARD_THEME = 0;
  std::vector<engine::Ref<engine::GameObject>> mCardObjects;
  const std::vector<CardName>& mDeck() const { return state_.mDeck; }
  int mDeckTopPtr() const { return state_.mDeckTopPtr; }
  bool mAllDeckCardObjectsCreated() const { return state_.mAllDeckCardObjectsCreated; }

  // A window resized into a small one sizes the cards' colour names again.
  void LateUpdate() override;

 private:
  float PixelScale() const;
  engine::GameObject* CreateCardObject(CardName name);
  void PlaceAtSpawn(engine::GameObject* object, bool resetParent);
  DeckState state_;
  float textScale_ = 0;
};

}  // namespace varnel
