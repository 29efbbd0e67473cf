#include "platform/date_time_text.h"

#include "server/backend/iso_time.h"

namespace platform {

std::optional<std::int64_t> ParseRoundTripDateTime(std::string_view text) {
  return server::backend::ParseIso8601(text);
}

}  // namespace platform
