#pragma once
// Instants as milliseconds since the Unix epoch, and their ISO 8601 text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server::backend {

// "2025-01-06T12:08:09.123Z"; with a non-zero offset (or forceOffset) "...T07:08:09.123-05:00".
// fractionDigits is 3 (milliseconds) or 6 (microseconds, the last three zero).
std::string FormatIso8601(std::int64_t ms, int offsetMinutes = 0, int fractionDigits = 3,
                          bool forceOffset = false);

// Accepts "YYYY-MM-DDTHH:MM:SS", an optional fraction of 1 to 9 digits, and "Z" or "+hh:mm"/
// "-hh:mm". Empty when the text is not such an instant.
std::optional<std::int64_t> ParseIso8601(std::string_view text);

// The weekly reset falls on Monday 00:00 UTC; a week's version counts whole weeks since the
// first Monday of the epoch (1970-01-05).
std::int64_t WeeklyVersion(std::int64_t ms);
std::int64_t WeeklyVersionStart(std::int64_t version);

}  // namespace server::backend
