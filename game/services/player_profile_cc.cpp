/*
 * Turns a seat's record into JSON text and back, answering nothing instead of throwing when the
 * text does not fit.
 */
#include "game/services/player_profile_cc.h"

#include "engine/core/log.h"

namespace varnel {

std::optional<PlayerProfileCC> PlayerProfileCC::FromJsonText(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) {
    VLOG_WARN("player profile: not a JSON object");
    return std::nullopt;
  }
  // Well-formed JSON can still hold a field of the wrong type, and get throws on that.
  try {
    return j.get<PlayerProfileCC>();
  } catch (const nlohmann::json::exception& e) {
    VLOG_WARN("player profile: " << e.what());
    return std::nullopt;
  }
}

std::string PlayerProfileCC::ToJsonText() const {
  return nlohmann::json(*this).dump();
}

}  // namespace varnel
