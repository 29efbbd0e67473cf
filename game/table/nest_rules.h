#pragma once
// The nest on the wire and its checks: five text slots, filled from the first, an empty slot
// holding "a".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/table/card_name.h"

namespace varnel {

inline constexpr std::string_view kEmptyNestSlot = "a";

// Five slots: the nest's names in nest order, then "a". A nest of more than five is cut to five.
std::vector<std::string> NestCardSlots(const Hand& nest);
// The cards of five received slots, "a" skipped. Empty for a list that is not five slots, a
// slot that is neither "a" nor a card name, or a card named twice.
std::optional<Hand> ParseNestCardSlots(const std::vector<std::string>& slots);
// A discard the bid winner's hand can make: at most five distinct cards, all in the hand.
bool IsValidNestDiscard(const Hand& bidWinnerHand, const Hand& discard);

}  // namespace varnel
