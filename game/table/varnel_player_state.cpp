/*
 * Holds the rules for which cards a seat may play and the bookkeeping of its hand and claimed
 * cards. The filter and the single-card check are free functions over a hand, so they can be used
 * without a seat. The class methods change only the seat's own lists and round values.
 */
#include "game/table/varnel_player_state.h"

#include <algorithm>

namespace varnel {

void SortPlayingCards(Hand& hand) {
  std::stable_sort(hand.begin(), hand.end());
}

Hand GetValidCardListForCard(const Hand& hand, std::optional<CardName> firstCardPlayed,
                             char trumpSuite) {
  if (!firstCardPlayed) return hand;
  auto withLetter = [&hand](char letter) {
    Hand cards;
    for (CardName card : hand) {
      if (card.IsDunlo() || card.IsOfColour(letter)) cards.push_back(card);
    }
    return cards;
  };
  auto holds = [&hand](auto pred) { return std::any_of(hand.begin(), hand.end(), pred); };
  const char led = firstCardPlayed->Letter();
  // The Dunlo card is looked for separately because holding it does not count as holding the led
  // colour.
  const bool holdsDunlo = holds([](CardName c) { return c.IsDunlo(); });

  if (firstCardPlayed->IsDunlo()) {
    // After a Dunlo lead with r as trump, b6 r7 r11 y5 may play only r7 r11.
    if (holds([trumpSuite](CardName c) { return c.IsOfColour(trumpSuite); })) {
      return withLetter(trumpSuite);
    }
    return hand;
  }
  if (holds([led](CardName c) { return c.IsOfColour(led); })) return withLetter(led);
  // The Dunlo card counts as trump: with no trump left it must answer a trump lead.
  if (led == trumpSuite && holdsDunlo) return Hand{CardName::Dunlo()};
  return hand;
}

bool IsValidCardForTrick(const Hand& hand, CardName card, std::optional<CardName> firstCardPlayed,
                         char trumpSuite) {
  // A card outside the hand fails too, because the filter returns only cards from the hand.
  Hand valid = GetValidCardListForCard(hand, firstCardPlayed, trumpSuite);
  return std::find(valid.begin(), valid.end(), card) != valid.end();
}

void VarnelPlayerState::AppendPlayingCardList(const std::vector<CardName>& cards) {
  mPlayCards.insert(mPlayCards.end(), cards.begin(), cards.end());
}

bool VarnelPlayerState::RemovePlayingCard(CardName card) {
  auto it = std::find(mPlayCards.begin(), mPlayCards.end(), card);
  if (it == mPlayCards.end()) return false;
  // Removes one copy only; the others keep their order, so a sorted hand stays sorted.
  mPlayCards.erase(it);
  return true;
}

bool VarnelPlayerState::HasPlayingCard(CardName card) const {
  return std::find(mPlayCards.begin(), mPlayCards.end(), card) != mPlayCards.end();
}

void VarnelPlayerState::AppendClaimedCardList(const std::vector<CardName>& cards) {
  for (CardName card : cards) {
    // The check runs against the growing list, so a card repeated within one batch is also added
    // once.
    if (std::find(mClaimedCards.begin(), mClaimedCards.end(), card) == mClaimedCards.end()) {
      mClaimedCards.push_back(card);
    }
  }
}

void VarnelPlayerState::Reset(int tableType) {
  mNestCards.clear();
  mPlayCards.clear();
  mClaimedCards.clear();
  mCurrentBidAmount = 0;
  mRoundScore = 0;
  mBidPassed = false;
  mCurrentMaxCardValue = CARD_POINT_VALUE_14;
  mMaxBidAmount = -1;
  if (IsLocalTable(tableType)) mPaused = false;
}

}  // namespace varnel
