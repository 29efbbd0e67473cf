// varnel-server: the realtime rooms and the game backend on one port.
#include <pthread.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "server/backend/iso_time.h"
#include "server/server_app.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: varnel-server [options]\n"
         "  --port P                 port to listen on (0: a free one; default 0)\n"
         "  --listen ADDR            address to listen on (default 127.0.0.1)\n"
         "  --data-dir DIR           where the backend keeps its database\n"
         "  --time-scale K           server time runs K times faster than real time\n"
         "  --threads N              I/O threads (default: one a core, at most 4)\n"
         "  --workers N              backend handler threads (default 4)\n"
         "  --room-rate-limit N      frames per second a room client may send (default 200)\n"
         "  --rooms-per-minute N     rooms one connection may create per minute (default 30)\n"
         "  --rooms-per-address N    rooms alive created from one address (default 256)\n"
         "  --title-data FILE        title configuration (JSON)\n"
         "  --maintenance            every backend call answers \"service unavailable\"\n"
         "  --login-rate N           logins per minute per address (0: no limit; default 30)\n"
         "  --stat-interval S        seconds between statistic updates (default 60)\n"
         "  --leaderboard-max-start N  deepest leaderboard startPosition (default 1000)\n"
         "  --clock-start ISO8601    instant the backend clock starts at\n"
         "  --help                   this text\n";
}

// An empty variable counts as unset. With only HOME=/srv/game the result is
// /srv/game/.local/share/varnel-server; with neither variable the path is relative, so the data
// directory then depends on where the server is started.
std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "varnel-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/varnel-server";
  return "varnel-server-data";
}

// Accepts text only when from_chars consumes all of it: "80" gives 80, while "80x", " 80", "+80"
// and the empty string give nullopt, as does a number T cannot hold. An unsigned T refuses a minus
// sign too, so "-1" cannot turn into a huge size_t.
template <typename T>
std::optional<T> ParseNumber(const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Exit status 2 means a bad command line, 1 a data directory or listening failure, and 0 a stop by
// signal or --help. Options are applied left to right over the defaults, so a repeated option
// keeps its last value.
int main(int argc, char** argv) {
  server::ServerOptions options;
  options.dataDir = DefaultDataDir();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the next argument and moves i past it. It runs only after the option name has matched,
    // because && stops early. When the last argument lacks its value, the condition is false, no
    // later name matches either, and the final else reports the option as incomplete.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string> v;
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else if (arg == "--port" && (v = value())) {
      auto port = ParseNumber<long>(*v);
      // The range is checked on the long, before the cast to 16 bits, where 70000 would become
      // 4464. The comma expression prints the usage text and then returns 2.
      if (!port || *port < 0 || *port > 65535) return Usage(std::cerr), 2;
      options.port = static_cast<std::uint16_t>(*port);
    } else if (arg == "--listen" && (v = value())) {
      options.address = *v;
    } else if (arg == "--data-dir" && (v = value())) {
      options.dataDir = *v;
    } else if (arg == "--time-scale" && (v = value())) {
      auto k = ParseNumber<double>(*v);
      // Written as !(k > 0) rather than k <= 0 because from_chars accepts "nan", and every ordered
      // comparison with NaN is false. The other floating-point options use the same form.
      if (!k || !(*k > 0) || *k > 1000) return Usage(std::cerr), 2;
      options.timeScale = *k;
    } else if (arg == "--room-rate-limit" && (v = value())) {
      auto n = ParseNumber<double>(*v);
      if (!n || !(*n >= 1) || *n > 1e7) return Usage(std::cerr), 2;
      options.roomRateLimit = *n;
    } else if (arg == "--threads" && (v = value())) {
      auto n = ParseNumber<long>(*v);
      if (!n || *n < 1 || *n > 256) return Usage(std::cerr), 2;
      options.threads = static_cast<int>(*n);
    } else if (arg == "--workers" && (v = value())) {
      auto n = ParseNumber<long>(*v);
      if (!n || *n < 1 || *n > 256) return Usage(std::cerr), 2;
      options.workers = static_cast<int>(*n);
    } else if (arg == "--rooms-per-minute" && (v = value())) {
      auto n = ParseNumber<int>(*v);
      if (!n || *n < 1) return Usage(std::cerr), 2;
      options.roomsPerMinute = *n;
    } else if (arg == "--rooms-per-address" && (v = value())) {
      auto n = ParseNumber<std::size_t>(*v);
      if (!n || *n < 1) return Usage(std::cerr), 2;
      options.roomsPerAddress = *n;
    } else if (arg == "--leaderboard-max-start" && (v = value())) {
      auto n = ParseNumber<int>(*v);
      if (!n || *n < 0) return Usage(std::cerr), 2;
      options.backend.leaderboardMaxStart = *n;
    } else if (arg == "--title-data" && (v = value())) {
      options.backend.titleDataFile = *v;
    } else if (arg == "--maintenance") {
      options.backend.maintenance = true;
    } else if (arg == "--login-rate" && (v = value())) {
      auto n = ParseNumber<int>(*v);
      if (!n || *n < 0) return Usage(std::cerr), 2;
      options.backend.loginsPerMinute = *n;
    } else if (arg == "--stat-interval" && (v = value())) {
      auto seconds = ParseNumber<double>(*v);
      if (!seconds || !(*seconds >= 0)) return Usage(std::cerr), 2;
      options.backend.statisticIntervalSeconds = *seconds;
    } else if (arg == "--clock-start" && (v = value())) {
      // The parsed instant is only a check here; the backend options receive the text itself.
      if (!server::backend::ParseIso8601(*v)) return Usage(std::cerr), 2;
      options.backend.clockStart = *v;
    } else {
      std::cerr << "varnel-server: unknown or incomplete option " << arg << "\n";
      Usage(std::cerr);
      return 2;
    }
  }

  std::error_code ec;
  // A directory that already exists is no error, so ec is set only when the path cannot be made or
  // is not a directory.
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    std::cerr << "varnel-server: cannot create data directory " << options.dataDir << ": "
              << ec.message() << "\n";
    return 1;
  }

  // Block the stop signals before any thread starts, so that only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit the signal mask of the thread that creates them, so this has to stay ahead
  // of the ServerApp.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // With SIGPIPE ignored, writing to a connection the peer has closed fails with EPIPE instead of
  // ending the whole process.
  std::signal(SIGPIPE, SIG_IGN);

  server::ServerApp app(options);
  server::InstallModules(app.services());
  std::string error;
  auto port = app.Start(&error);
  if (!port) {
    std::cerr << "varnel-server: cannot listen on " << options.address << ":" << options.port
              << ": " << error << "\n";
    return 1;
  }
  std::cerr << "varnel-server: started on " << options.address << ":" << *port << " data "
            << options.dataDir.string() << " time-scale " << options.timeScale << "\n";
  // Prints the port that Start returned, not options.port, which is 0 when a free one was asked
  // for. std::endl flushes, so a program reading this line through a pipe gets it at once.
  std::cout << "varnel-server listening on " << options.address << ":" << *port << std::endl;

  int received = 0;
  // Holds the main thread until SIGINT or SIGTERM arrives. Both remain blocked in this thread
  // afterwards, so a second Ctrl-C does not cut Stop short.
  sigwait(&stopSignals, &received);
  app.Stop();
  std::cerr << "varnel-server: stopped (signal " << received << ")\n";
  return 0;
}
