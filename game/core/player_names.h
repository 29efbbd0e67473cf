#pragma once
// The names shown for players who have none: the default name a new device starts with, and
// the "Player_" fallbacks the lists and the card table use so that such players can be told
// apart.
#include <string>
#include <string_view>

namespace varnel {

// The name a device's player has before choosing one.
inline constexpr std::string_view kDefaultPlayerName = "Player";

// Whether a name says nothing of its player: empty, or still the default.
bool IsUnnamedPlayer(std::string_view name);

// "Player_" followed by a random number from 100 to 998 (cosmetic draws), for a list row whose
// player has no display name.
std::string FallbackPlayerName();
// The same form with the number taken from the player's id, so that every device shows one
// unnamed player under one name.
std::string FallbackPlayerName(std::string_view playerId);

}  // namespace varnel
