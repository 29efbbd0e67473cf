#pragma once
// The rules of a player name, the same for the guest window's first entry and for later changes
// in the profile editor: the typed text is cleaned, then checked in a fixed order, each refusal
// naming the text the player sees.
#include <optional>
#include <string>
#include <string_view>

#include "game/core/enums.h"
#include "game/core/lkeys.h"

namespace varnel::profile {

inline constexpr int kMinNameLength = 3;
// What the name fields hold; the server keeps a larger cap of its own.
inline constexpr int kMaxNameLength = 20;

// Keeps the ASCII letters, the digits and single spaces between words: runs of white space
// become one space, every other character is dropped, and the ends are trimmed after the drop,
// so "Zoë !" cleans to "Zo" and "a - b" to "a b".
std::string CleanPlayerName(std::string_view typed);

// The refusal of a cleaned name, or none: too short or too long, then a blocked word. A skin
// without the backend has no word filter.
std::optional<LKeys> NameError(std::string_view cleaned, GameMode mode);

// The guest window's first entry on a skin: the avatar comes first on a skin with the backend
// (a skin without it asks for no avatar), then the name.
std::optional<LKeys> GuestEntryError(std::string_view cleaned, int avatarIndex, GameMode mode);

// The profile editor's save, with the avatar the editor would store (a pending tap already
// applied): no avatar, then the name.
std::optional<LKeys> UpdateEntryError(std::string_view cleaned, int avatarIndex);

}  // namespace varnel::profile
