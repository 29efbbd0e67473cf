#pragma once
// What is shown for players who chose nothing: the default name a new device starts with, the
// "Player_" fallbacks and the stand-in pictures the lists and the card table use so that such
// players can be told apart.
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

// The picture a player shows out of `avatarCount`: the chosen index when it is one of them;
// otherwise one of the first avatarCount - 1, picked from the player's id so that every device
// gives one player one face. -1 when there are no pictures.
int ShownAvatarIndex(int chosenIndex, std::string_view playerId, int avatarCount);

}  // namespace varnel
