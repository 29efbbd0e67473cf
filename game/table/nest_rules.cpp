/*
 * Converts a hand of nest cards to text slots and back, and checks a proposed discard. The parser
 * and the discard check reject repeats through the same helper, while writing takes the hand as
 * given.
 */
#include "game/table/nest_rules.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"

namespace varnel {
namespace {

bool AllDistinct(const Hand& cards) {
  std::array<bool, TOTAL_PLAY_CARDS> seen{};
  for (CardName card : cards) {
    // The array access is unchecked, so Index() must lie in 0 to TOTAL_PLAY_CARDS - 1.
    bool& s = seen[static_cast<std::size_t>(card.Index())];
    if (s) return false;
    s = true;
  }
  return true;
}

}  // namespace

std::vector<std::string> NestCardSlots(const Hand& nest) {
  std::vector<std::string> slots(TOTAL_NEST_CARDS, std::string(kEmptyNestSlot));
  for (std::size_t i = 0; i < nest.size() && i < slots.size(); ++i) slots[i] = nest[i].ToString();
  return slots;
}

std::optional<Hand> ParseNestCardSlots(const std::vector<std::string>& slots) {
  if (slots.size() != static_cast<std::size_t>(TOTAL_NEST_CARDS)) {
    VLOG_WARN("nest: " << slots.size() << " slots instead of five");
    return std::nullopt;
  }
  Hand cards;
  for (const std::string& slot : slots) {
    // Skipped wherever it stands: a, b6, a, a, a reads as the single card b6, so gaps close up.
    if (slot == kEmptyNestSlot) continue;
    auto card = CardName::Parse(slot);
    if (!card) {
      VLOG_WARN("nest: unknown card name in a slot");
      return std::nullopt;
    }
    cards.push_back(*card);
  }
  if (!AllDistinct(cards)) {
    VLOG_WARN("nest: a card named twice");
    return std::nullopt;
  }
  return cards;
}

bool IsValidNestDiscard(const Hand& bidWinnerHand, const Hand& discard) {
  if (discard.size() > static_cast<std::size_t>(TOTAL_NEST_CARDS) || !AllDistinct(discard)) {
    return false;
  }
  // An empty discard passes, since all_of over no cards is true.
  return std::all_of(discard.begin(), discard.end(), [&](CardName card) {
    return std::find(bidWinnerHand.begin(), bidWinnerHand.end(), card) != bidWinnerHand.end();
  });
}

}  // namespace varnel
