#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

namespace {
bool EnvEnabled() {
  static const bool enabled = [] {
    const char* v = std::getenv("VARNEL_LOG");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
  }();
  return enabled;
}
}  // namespace

bool Log::Enabled() {
  return EnvEnabled();
}

void Log::SetAppLoggingEnabled(bool) {
  // Nothing to do: without VARNEL_LOG the log is already silent, and with it the operator asked
  // for the lines on purpose.
}

void Log::Write(LogLevel level, const std::string& line) {
  static std::mutex m;
  const char* tag = level == LogLevel::Error     ? "error"
                    : level == LogLevel::Warning ? "warn"
                                                 : "info";
  std::lock_guard<std::mutex> lock(m);
  std::fprintf(stderr, "[varnel %s] %s\n", tag, line.c_str());
}

}  // namespace engine
