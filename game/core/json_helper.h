#pragma once
// Plain records to JSON text by field name and back. Records describe themselves with
// NLOHMANN_DEFINE_TYPE_*_WITH_DEFAULT, so fields absent from a text keep their initial values.
// A text that does not parse, or holds a field of the wrong type, gives no record.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/log.h"

namespace varnel {

class JSONHelper {
 public:
  // Text fields with invalid UTF-8 are written with U+FFFD in place of the bad bytes, as the
  // preference store does; the dump never throws.
  template <class T>
  static std::string SerializeJSON(const T& record) {
    return nlohmann::json(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  template <class T>
  static std::optional<T> DeSerializeJSON(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) {
      VLOG_WARN("JSON record could not be read");
      return std::nullopt;
    }
    try {
      T record{};
      from_json(j, record);
      return record;
    } catch (const nlohmann::json::exception& e) {
      VLOG_WARN("JSON record has a field of the wrong type: " << e.what());
      return std::nullopt;
    }
  }
};

}  // namespace varnel
