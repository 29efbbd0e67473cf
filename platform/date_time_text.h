#pragma once
// Instants as the round-trip date-time text the user data keeps ("2025-01-06T07:08:09.1234567Z"
// or with a "+hh:mm" offset), read into milliseconds since the Unix epoch.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The smallest date-time (0001-01-01T00:00:00Z), the value of "never".
inline constexpr std::int64_t kMinDateTimeMs = -62135596800000;

std::optional<std::int64_t> ParseRoundTripDateTime(std::string_view text);
// The round-trip text of an instant in UTC, seven fraction digits: "2025-01-06T07:08:09.1230000Z".
std::string FormatRoundTripDateTime(std::int64_t ms);

}  // namespace platform
