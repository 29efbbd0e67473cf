/*
 * Leaves parsing and formatting to the backend's ISO 8601 routines.
 */
#include "platform/date_time_text.h"

#include "server/backend/iso_time.h"

namespace platform {

std::optional<std::int64_t> ParseRoundTripDateTime(std::string_view text) {
  return server::backend::ParseIso8601(text);
}

std::string FormatRoundTripDateTime(std::int64_t ms) {
  std::string text = server::backend::FormatIso8601(ms, 0, 3);  // "...:09.123Z"
  // Goes in before the final Z: ".123Z" becomes ".1230000Z".
  text.insert(text.size() - 1, "0000");
  return text;
}

}  // namespace platform
