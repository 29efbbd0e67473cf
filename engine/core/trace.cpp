/*
 * Prints events to stdout as single lines while the flag is on, and does nothing otherwise.
 */
#include "engine/core/trace.h"

#include <cstdio>
#include <string>

#include "engine/core/time.h"

namespace engine {

namespace {
bool& Flag() {
  static bool enabled = false;
  return enabled;
}
}  // namespace

void Trace::SetEnabled(bool enabled) {
  Flag() = enabled;
}
bool Trace::Enabled() {
  return Flag();
}

void Trace::Emit(std::string_view kind, std::string_view fields) {
  if (!Flag()) return;
  std::string line(fields);
  // A line break inside the fields would split one event over two lines.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::printf("T %.3f %.*s %s\n", Time::time(), static_cast<int>(kind.size()), kind.data(),
              line.c_str());
  // Flushed per event, so a reader on a pipe sees it at once.
  std::fflush(stdout);
}

}  // namespace engine
