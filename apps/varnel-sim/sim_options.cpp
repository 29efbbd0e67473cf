/*
 * Turns the simulator's argument list into a SimOptions and supplies its usage text.
 * ParseSimOptions walks the list once, starting from the defaults and overwriting a field per
 * option; its two lambdas share the loop index and the error string, and whole numbers go through
 * ParseCount. The first bad argument ends the parse with an empty result and the reason in error.
 * Nothing is printed here, so the caller chooses between stdout and stderr.
 */
#include "apps/varnel-sim/sim_options.h"

#include <charconv>

namespace varnel::sim {

namespace {

constexpr int kMaxJobs = 256;

// Digits only, and all of the text: "12x", "-1", "1e3" and anything above 2^64 - 1 give nullopt.
std::optional<std::uint64_t> ParseCount(const std::string& text) {
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  SimOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Steps i onto the value, so the loop does not read it again as an option. Whatever follows is
    // taken, even if it starts with dashes: "--out --quiet" names a file "--quiet". The reference
    // arg still names the option for the error text.
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    // Writes out only on success; on failure error is already set.
    auto number = [&](std::uint64_t& out) {
      const std::string* text = value();
      if (!text) return false;
      auto parsed = ParseCount(*text);
      if (!parsed) {
        error = arg + " takes a whole number, not \"" + *text + "\"";
        return false;
      }
      out = *parsed;
      return true;
    };
    if (arg == "--games") {
      if (!number(options.games)) return std::nullopt;
    } else if (arg == "--seed") {
      if (!number(options.seed)) return std::nullopt;
    } else if (arg == "--first") {
      if (!number(options.first)) return std::nullopt;
    } else if (arg == "--jobs") {
      std::uint64_t jobs = 0;
      if (!number(jobs)) return std::nullopt;
      // Compared as 64 bits before the cast, since 4294967297 could become 1 as an int.
      if (jobs < 1 || jobs > kMaxJobs) {
        error = "--jobs takes 1 to " + std::to_string(kMaxJobs);
        return std::nullopt;
      }
      options.jobs = static_cast<int>(jobs);
    } else if (arg == "--time-scale") {
      const std::string* text = value();
      if (!text) return std::nullopt;
      double scale = 0;
      auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), scale);
      // The negated range also refuses NaN, which from_chars can produce and which fails both
      // comparisons.
      if (ec != std::errc() || end != text->data() + text->size() || !(scale >= 1 && scale <= 64)) {
        error = "--time-scale takes a number from 1 to 64, not \"" + *text + "\"";
        return std::nullopt;
      }
      options.timeScale = scale;
    } else if (arg == "--out") {
      const std::string* text = value();
      if (!text) return std::nullopt;
      options.out = *text;
    } else if (arg == "--source") {
      const std::string* text = value();
      if (!text) return std::nullopt;
      options.source = *text;
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after --help, so a bad option later in the list still gives an error.
      options.help = true;
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return options;
}

std::string SimUsage() {
  return "usage: varnel-sim [options]\n"
         "  --games N      games to play (default 100)\n"
         "  --seed S       base seed; game k plays with a seed mixed from S and k (default 1)\n"
         "  --first K      index of the first game (default 0)\n"
         "  --out FILE     write one JSON line per game (\"-\" for stdout)\n"
         "  --jobs J       play in J processes, games split by index (default 1)\n"
         "  --check        check every record against the rules; fail on a problem\n"
         "  --source NAME  where games come from: table (the card table, default) or rules\n"
         "  --time-scale K the table's game seconds per virtual second, 1 to 64 (default 1)\n"
         "  --quiet        no summary on stderr\n"
         "  --help         this text\n";
}

}  // namespace varnel::sim
