/*
 * Converts cards between canonical index, letter with face value, and short text, and checks deck
 * orders. Parse reads the text and leaves the colour and face rules to Of, which works out the
 * index that the rest of CardName derives everything from. Bad input comes back as an empty
 * optional.
 */
#include "game/table/card_name.h"

#include <charconv>

namespace varnel {

std::optional<int> ColourIndexOfLetter(char letter) {
  auto pos = kCardSymbolLetters.find(letter);
  if (pos == std::string_view::npos) return std::nullopt;
  return static_cast<int>(pos);
}

char ColourLetterOfIndex(int colourIndex) {
  if (colourIndex < 0 || colourIndex >= static_cast<int>(kCardSymbolLetters.size())) {
    return kNoTrump;
  }
  return kCardSymbolLetters[static_cast<std::size_t>(colourIndex)];
}

std::optional<CardName> CardName::FromIndex(int index) {
  if (index < 0 || index >= TOTAL_PLAY_CARDS) return std::nullopt;
  return CardName(index);
}

std::optional<CardName> CardName::Of(char letter, int faceValue) {
  // Handled before the colours, because "z" is not among the colour letters and would be refused
  // below.
  if (letter == kDunloLetter) {
    if (faceValue == CARD_POINT_VALUE_DUNLO) return Dunlo();
    return std::nullopt;
  }
  auto colour = ColourIndexOfLetter(letter);
  if (!colour || faceValue < 5 || faceValue > 14) return std::nullopt;
  // Ten faces to a colour: r13 is 2 * 10 + 13 - 5 = 28. The face check above keeps a number from
  // spilling into the next colour.
  return CardName(*colour * 10 + faceValue - 5);
}

std::optional<CardName> CardName::Parse(std::string_view text) {
  // The lower bound also guarantees that `digits` has a first character to look at.
  if (text.size() < 2 || text.size() > 3) return std::nullopt;
  std::string_view digits = text.substr(1);
  // Only canonical digits: no sign, no leading zero, no spaces.
  if (digits.front() < '1' || digits.front() > '9') return std::nullopt;
  int face = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), face);
  // from_chars stops without an error at the first character that is not a digit, so "r9 " is
  // caught by comparing the end pointer.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return Of(text.front(), face);
}

std::string CardName::ToString() const {
  std::string text(1, Letter());
  text += std::to_string(FaceValue());
  return text;
}

int TotalPoints(const std::vector<CardName>& cards) {
  int sum = 0;
  for (CardName card : cards) sum += card.Points();
  return sum;
}

std::optional<std::vector<CardName>> ParseCardNames(const std::vector<std::string>& texts) {
  std::vector<CardName> cards;
  cards.reserve(texts.size());
  for (const std::string& text : texts) {
    auto card = CardName::Parse(text);
    // One bad name discards the cards already read. An empty input list is different: it succeeds
    // with no cards.
    if (!card) return std::nullopt;
    cards.push_back(*card);
  }
  return cards;
}

std::vector<std::string> CardNameTexts(const std::vector<CardName>& cards) {
  std::vector<std::string> texts;
  texts.reserve(cards.size());
  for (CardName card : cards) texts.push_back(card.ToString());
  return texts;
}

bool IsValidDeckOrder(const DeckOrder& order) {
  if (order.size() != static_cast<std::size_t>(TOTAL_PLAY_CARDS)) return false;
  std::array<bool, TOTAL_PLAY_CARDS> seen{};
  for (int index : order) {
    // The range is tested first so that `seen` is not indexed outside its bounds. With 41 entries,
    // all in range and none repeated, every index must occur once.
    if (index < 0 || index >= TOTAL_PLAY_CARDS || seen[static_cast<std::size_t>(index)]) {
      return false;
    }
    seen[static_cast<std::size_t>(index)] = true;
  }
  return true;
}

DeckOrder IdentityDeckOrder() {
  DeckOrder order(TOTAL_PLAY_CARDS);
  for (int i = 0; i < TOTAL_PLAY_CARDS; ++i) order[static_cast<std::size_t>(i)] = i;
  return order;
}

std::array<CardName, TOTAL_PLAY_CARDS> CanonicalCardNames() {
  std::array<CardName, TOTAL_PLAY_CARDS> names{};
  for (int i = 0; i < TOTAL_PLAY_CARDS; ++i) names[static_cast<std::size_t>(i)] = CardName::At(i);
  return names;
}

}  // namespace varnel
