#pragma once
// CardName: the identity of one of the 41 cards. Its text form ("b5" ... "y14", "z20") is what
// hands, tricks, snapshots and table messages carry; inside the game it is a canonical index,
// so names compare, sort and hash cheaply.
#include <array>
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/table/constants.h"

namespace varnel {

// Colour letters in colour-index order ("b" Black 0 ... "y" Yellow 3); the Dunlo card is "z".
inline constexpr std::string_view kCardSymbolLetters = "bgry";
inline constexpr char kDunloLetter = 'z';
// Trump letter of a round whose trump is not named yet (the table's "NA").
inline constexpr char kNoTrump = 'N';

// Colour index 0..3 of a colour letter, or empty for any other character (the Dunlo card's "z").
std::optional<int> ColourIndexOfLetter(char letter);
// The colour letter of a colour index 0..3 (the deck's mCardSymbols); kNoTrump otherwise.
char ColourLetterOfIndex(int colourIndex);

class CardName {
 public:
  static constexpr int kDunloIndex = TOTAL_PLAY_CARDS - 1;

  // Value-initialised names read as "b5", the first card of the canonical order.
  constexpr CardName() = default;

  // The card at canonical index 0..40 (10 x colour index + face - 5; "z20" is 40).
  static std::optional<CardName> FromIndex(int index);
  // Same, for an index the caller knows to be in range.
  static constexpr CardName At(int index) { return CardName(index); }
  static std::optional<CardName> Of(char letter, int faceValue);
  static constexpr CardName Dunlo() { return CardName(kDunloIndex); }

  // Accepts exactly the 41 names; anything else (the nest's empty slot "a", "b4", "b05",
  // "r 9", "z14") is refused with an empty result.
  static std::optional<CardName> Parse(std::string_view text);
  std::string ToString() const;

  constexpr int Index() const { return index_; }
  constexpr bool IsDunlo() const { return index_ == kDunloIndex; }
  constexpr char Letter() const {
    return IsDunlo() ? kDunloLetter : kCardSymbolLetters[static_cast<std::size_t>(index_ / 10)];
  }
  // 5..14, or 20 for the Dunlo card.
  constexpr int FaceValue() const { return IsDunlo() ? CARD_POINT_VALUE_DUNLO : 5 + index_ % 10; }
  // 5 for a 5, 10 for a 10 and a 14, 20 for the Dunlo card, 0 otherwise.
  constexpr int Points() const {
    switch (FaceValue()) {
      case 5:
        return 5;
      case 10:
      case 14:
        return 10;
      case 20:
        return 20;
      default:
        return 0;
    }
  }
  // A 5, 10 or 14: the cards the computer keeps out of tricks it may lose.
  constexpr bool IsPointFace() const {
    int face = FaceValue();
    return face == CARD_POINT_VALUE_5 || face == CARD_POINT_VALUE_10 || face == CARD_POINT_VALUE_14;
  }
  // Of the trump colour; never true for the Dunlo card, whose letter is "z".
  constexpr bool IsOfColour(char letter) const { return Letter() == letter; }

  friend constexpr auto operator<=>(CardName, CardName) = default;
  friend std::ostream& operator<<(std::ostream& out, CardName name) {
    return out << name.ToString();
  }

 private:
  constexpr explicit CardName(int index) : index_(index) {}
  int index_ = 0;
};

using Hand = std::vector<CardName>;

// Sum of the point values of some cards.
int TotalPoints(const std::vector<CardName>& cards);

// Text forms, in order; a name that does not parse makes the whole list empty.
std::optional<std::vector<CardName>> ParseCardNames(const std::vector<std::string>& texts);
std::vector<std::string> CardNameTexts(const std::vector<CardName>& cards);

// DeckOrder: entry k is the canonical index of the card at deal position k.
using DeckOrder = std::vector<int>;

// A permutation of 0 to 40, the only kind of order the deck deals from.
bool IsValidDeckOrder(const DeckOrder& order);
DeckOrder IdentityDeckOrder();

// The 41 names in canonical order: b5..b14, g5..g14, r5..r14, y5..y14, z20.
std::array<CardName, TOTAL_PLAY_CARDS> CanonicalCardNames();

}  // namespace varnel

template <>
struct std::hash<varnel::CardName> {
  std::size_t operator()(varnel::CardName name) const noexcept {
    return static_cast<std::size_t>(name.Index());
  }
};
