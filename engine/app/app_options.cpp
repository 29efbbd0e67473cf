/*
 * Turns a list of arguments into an AppOptions in a single pass from left to right. A flag sets
 * its field directly, while an option with a value takes the next argument through a small lambda
 * that moves the loop index on. The first argument that cannot be accepted ends the parse with its
 * reason in error. Asking for help is just another flag, so a bad option after it still fails the
 * parse.
 */
#include "engine/app/app_options.h"

#include <charconv>
#include <cstdlib>

namespace engine {

namespace {
// strtod stops at the first character it cannot use, so "3s" leaves end short of the string's end
// and is refused. An empty string would leave end equal to both start and finish, hence the
// separate test for it.
bool ParseDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}
// from_chars accepts no sign for an unsigned type and no leading space, so "-1" fails here instead
// of wrapping round to a huge seed. A number above 64 bits comes back as an out-of-range error.
bool ParseU64(const std::string& s, std::uint64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// A minus sign does parse here, so the caller has to check the range itself.
bool ParseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// The list must not include the program's name, which would be refused as an unknown option. An
// empty list gives the defaults, and error is left untouched on success.
std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args,
                                            std::string& error) {
  AppOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moving i on here keeps the loop from reading the value as an option of its own. The value is
    // taken as it stands, even when it begins with dashes.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--seconds") {
      double d = 0;
      if (!value(v)) return std::nullopt;
      // Zero seconds is accepted, unlike a time scale of zero below.
      if (!ParseDouble(v, d) || d < 0) {
        error = "--seconds takes a number of seconds, not '" + v + "'";
        return std::nullopt;
      }
      o.seconds = d;
    } else if (a == "--seed") {
      std::uint64_t s = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseU64(v, s)) {
        error = "--seed takes a whole number, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = s;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--time-scale") {
      if (!value(v)) return std::nullopt;
      // This parses straight into the result; a failed parse may overwrite the field, but o is
      // dropped by the return.
      if (!ParseDouble(v, o.timeScale) || o.timeScale <= 0) {
        error = "--time-scale takes a positive number, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--server") {
      if (!value(o.server)) return std::nullopt;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      // The npos test must come first: for "800", x + 1 would wrap to 0 and both halves would read
      // 800. "800x600" splits at index 3 into 800 and 600.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
          !ParseInt(v.substr(x + 1), o.height) || o.width < 320 || o.height < 240) {
        error = "--size takes WIDTHxHEIGHT, at least 320x240, not '" + v + "'";
        return std::nullopt;
      }
      // Keeps an explicit 1280x720 distinct from the same numbers left as defaults.
      o.sizeGiven = true;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

// The sizes in this text are typed by hand, so a change to the defaults in AppOptions has to be
// repeated here.
std::string AppOptions::Usage() {
  return "usage: varnel [options]\n"
         "  --headless          no window and no audio; virtual clock in steps of 1/64 s\n"
         "  --seconds N         stop after N seconds of game time\n"
         "  --seed S            seed of the game's random generators\n"
         "  --data-dir DIR      where preferences are kept\n"
         "  --time-scale K      game time runs K times real time while sockets are in use\n"
         "  --trace             one line on stdout per scene load, UI state and dialog\n"
         "  --screenshot FILE   write the frame at --seconds as a PNG\n"
         "  --server HOST:PORT  the varnel-server to play online with (else VARNEL_SERVER;\n"
         "                      else a window runs its own server on 127.0.0.1:47800)\n"
         "  --offline           the offline game only: no server, no login\n"
         "  --size WxH          window size (default 1280x720; headless 1920x1080)\n";
}

}  // namespace engine
