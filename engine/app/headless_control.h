#pragma once
// The headless app's control: commands read from standard input, one a line, run on the main
// thread at the start of a frame. Each layer registers its own commands by name at start-up:
//   <name> [args...]            runs at the next frame
//   at <state> <name> [args...] waits until the state holds or is next entered, then runs
//   at <state>#N <name> [args...] waits for the N-th entry into the state since the start
// Blank lines and lines starting with '#' are skipped. An unknown command or a refused one writes
// a line on stderr and traces `command-error`; every command run traces `command <line>`.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class HeadlessControl {
 public:
  // Runs the command with its arguments; false with `error` set when it cannot.
  using Handler = std::function<bool(const std::vector<std::string>& args, std::string& error)>;

  // A later registration of the same name replaces the earlier one.
  static void Register(std::string name, std::string usage, Handler handler);
  static bool IsRegistered(std::string_view name);
  // One "usage  meaning" line per command, sorted by name.
  static std::vector<std::string> UsageLines();

  // Whether a named state holds now, for `at <state>`; installed by the layer that knows states.
  static void SetStateMatcher(std::function<bool(std::string_view state)> matcher);
  // The layer that knows states tells of each entry into one, under each word that names it
  // ("10" and "eGamePlayDecideTrickRoundWinnerState"). A command waiting for that word runs at
  // the next frame even when the state is gone by then, so a short state is not missed.
  static void StateEntered(std::string_view state);

  // The app's own commands: `pause N` (to the background for N seconds of the app's clock, then
  // back) and `quit`.
  static void RegisterAppCommands();
  // A command's duration argument: a number of seconds from 0 to a day.
  static bool ParseSeconds(const std::string& text, double& seconds);

  // Runs one line now, or keeps it until its `at` state holds. False with `error` set for an
  // empty, unknown or refused command.
  static bool Execute(std::string_view line, std::string* error = nullptr);

  // Reads standard input on a thread of its own until it ends; the lines run on the main thread.
  static void StartReadingStandardInput();
  static void StopReading();

  // Forgets commands, waits and the matcher (tests).
  static void Reset();
};

}  // namespace engine
