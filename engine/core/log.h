#pragma once
// Diagnostic log, off unless the environment sets VARNEL_LOG (any non-empty value other than 0).
// Lines go to stderr. Use the macros so a switched-off log costs one test.
#include <sstream>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static bool Enabled();
  static void Write(LogLevel level, const std::string& line);
  // The app's own switch (the design turns the logger off at start-up); VARNEL_LOG still wins.
  static void SetAppLoggingEnabled(bool enabled);
};

}  // namespace engine

#define VLOG_AT(level, expr)                           \
  do {                                                 \
    if (::engine::Log::Enabled()) {                    \
      std::ostringstream vlog_stream_;                 \
      vlog_stream_ << expr;                            \
      ::engine::Log::Write(level, vlog_stream_.str()); \
    }                                                  \
  } while (0)
#define VLOG(expr) VLOG_AT(::engine::LogLevel::Info, expr)
#define VLOG_WARN(expr) VLOG_AT(::engine::LogLevel::Warning, expr)
#define VLOG_ERROR(expr) VLOG_AT(::engine::LogLevel::Error, expr)
