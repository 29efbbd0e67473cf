#pragma once
// The --trace stream: one line on stdout per notable app event, stamped with game time.
//   T <seconds, three decimals> <kind> <fields...>
#include <string_view>

namespace engine {

class Trace {
 public:
  static void SetEnabled(bool enabled);
  static bool Enabled();
  static void Emit(std::string_view kind, std::string_view fields);
};

}  // namespace engine
