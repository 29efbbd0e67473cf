#pragma once
// The player property "pWentToBG": whether the player's app is in the background. Its value is
// a byte array (a boxed boolean in the .NET binary record format, gzip-compressed) that our
// peers publish and nobody reads back, so the two values are fixed bytes here.
#include <cstdint>
#include <vector>

#include "platform/rooms/room_client.h"

namespace varnel {

inline constexpr const char* PLAYERWENTTOBG = "pWentToBG";

const std::vector<std::uint8_t>& BackgroundFlagBytes(bool wentToBackground);

// Publishes the local player's flag to the room (replacing an earlier value).
void PublishBackgroundFlag(platform::RoomClient& client, bool wentToBackground);

}  // namespace varnel
