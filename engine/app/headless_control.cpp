/*
 * Runs text commands against the app, at once or when a named state comes. A reader thread splits
 * standard input into lines and posts each one to the main thread, where Execute looks up the
 * handler or, for an `at` line, parks the command. A hook in the frame's input phase goes through
 * the parked commands and runs those whose state holds or was entered. The shared ControlState has
 * no lock, so apart from the stop flag, which the reader polls, it belongs to the main thread.
 */
#include "engine/app/headless_control.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "engine/core/frame.h"
#include "engine/core/main_thread.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace engine {

namespace {

struct Command {
  std::string usage;
  HeadlessControl::Handler handler;
};

// A parked `at` line. For "at trick#2 say hi", state is "trick#2", words is {"say", "hi"} and line
// keeps the full text for traces and error reports.
struct Waiting {
  std::string state;
  std::vector<std::string> words;
  std::string line;
  bool due = false;  // its state was entered
};

struct ControlState {
  // std::less<> lets find take a string_view without building a string first.
  std::map<std::string, Command, std::less<>> commands;
  std::function<bool(std::string_view)> matcher;
  std::vector<Waiting> waiting;
  std::map<std::string, int, std::less<>> entries;  // entries into each state word so far
  // Zero means that no hook has been added.
  std::uint64_t hook = 0;
  // Must be joined before the statics are torn down, since destroying a joinable std::thread
  // terminates the process.
  std::thread reader;
  std::atomic<bool> stop{false};
};

ControlState& S() {
  static ControlState s;
  return s;
}

// Splits on runs of white space, so repeated spaces and a trailing '\r' leave no empty words. A
// blank line gives an empty vector, which callers must rule out before reading words[0].
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The reason goes to stderr only; the trace carries just the command line.
void Report(const std::string& line, const std::string& error) {
  std::fprintf(stderr, "varnel: command '%s': %s\n", line.c_str(), error.c_str());
  Trace::Emit("command-error", line);
}

// Needs at least one word. A name that is not registered returns before the trace, so `command` is
// traced only for lines that reach a handler.
bool Run(const std::vector<std::string>& words, const std::string& line, std::string& error) {
  auto it = S().commands.find(words[0]);
  if (it == S().commands.end()) {
    error = "unknown command " + words[0];
    return false;
  }
  // Traced before the handler runs, so anything the handler traces itself comes after this line.
  Trace::Emit("command", line);
  std::vector<std::string> args(words.begin() + 1, words.end());
  return it->second.handler(args, error);
}

// Runs the waiting commands whose state holds, in the order they were read.
bool Holds(const Waiting& w) {
  // Once marked, the command may run even though its state has already passed.
  if (w.due) return true;
  // A counted entry is only ever an entry; a plain state also runs while it holds.
  return w.state.find('#') == std::string::npos && S().matcher && S().matcher(w.state);
}

void RunWaiting() {
  if (S().waiting.empty()) return;
  // The list is moved out first because a handler may call Execute with another `at` line, and
  // that push_back would upset a loop over the same vector.
  auto waiting = std::move(S().waiting);
  S().waiting.clear();
  std::vector<Waiting> still;
  for (auto& w : waiting) {
    // Tested just before each command's turn, so a handler that changes the state affects the
    // commands after it in the same pass.
    if (!Holds(w)) {
      still.push_back(std::move(w));
      continue;
    }
    std::string error;
    if (!Run(w.words, w.line, error)) Report(w.line, error);
  }
  // Commands read while these ran come after them.
  still.insert(still.end(), std::make_move_iterator(S().waiting.begin()),
               std::make_move_iterator(S().waiting.end()));
  S().waiting = std::move(still);
}

// Adds the hook with the first `at` line and keeps its id, so later ones do not add a second.
void EnsureHook() {
  if (S().hook) return;
  S().hook = Frame::AddHook(FramePhase::Input, RunWaiting);
}

}  // namespace

void HeadlessControl::Register(std::string name, std::string usage, Handler handler) {
  S().commands[std::move(name)] = Command{std::move(usage), std::move(handler)};
}

bool HeadlessControl::IsRegistered(std::string_view name) {
  return S().commands.find(name) != S().commands.end();
}

std::vector<std::string> HeadlessControl::UsageLines() {
  std::vector<std::string> lines;
  for (auto& [name, command] : S().commands) lines.push_back(command.usage);
  return lines;
}

void HeadlessControl::SetStateMatcher(std::function<bool(std::string_view state)> matcher) {
  S().matcher = std::move(matcher);
}

// Counts the entry whether or not a command waits for it. A second "trick" makes n 2 and marks
// commands waiting for "trick" as well as "trick#2". Nothing runs here; the input hook does that.
void HeadlessControl::StateEntered(std::string_view state) {
  const int n = ++S().entries[std::string(state)];
  const std::string counted = std::string(state) + "#" + std::to_string(n);
  for (auto& w : S().waiting)
    if (w.state == state || w.state == counted) w.due = true;
}

void HeadlessControl::RegisterAppCommands() {
  Register("pause", "pause N  go to the background for N seconds of the app's clock, then return",
           [](const std::vector<std::string>& args, std::string& error) {
             double seconds = 0;
             if (args.size() != 1 || !ParseSeconds(args[0], seconds)) {
               error = "pause takes a number of seconds";
               return false;
             }
             // Returns at once. HeadlessHost::Step moves the app's clock through the pause and
             // ends it.
             Application::PauseFor(seconds);
             return true;
           });
  // A silent device tells its clock: tools watching a table judge a stall by game time, which a
  // busy machine slows down, not by real time.
  Register("clock", "clock  trace the time now (the app's clock, the background included)",
           [](auto&, std::string&) {
             char appClock[32];
             std::snprintf(appClock, sizeof appClock, "%.3f", Time::appTime());
             Trace::Emit("clock", appClock);
             return true;
           });
  Register("quit", "quit  end the app as its quit does", [](auto&, std::string&) {
    Application::Quit();
    return true;
  });
}

// strtod also reads "inf" and "nan", which isfinite turns away. The upper limit of 86400 is itself
// allowed, and seconds may be overwritten even when the result is false.
bool HeadlessControl::ParseSeconds(const std::string& text, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(seconds) && seconds >= 0 &&
         seconds <= 24 * 3600;
}

// For an `at` line, true means that the command was accepted, not that it ran; a later refusal
// goes through Report instead of error.
bool HeadlessControl::Execute(std::string_view text, std::string* error) {
  std::string ignored;
  // Gives the code below one place to write a reason, whether or not the caller wants it.
  std::string& err = error ? *error : ignored;
  std::string line(text);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  std::vector<std::string> words = Words(line);
  if (words.empty()) {
    err = "empty command";
    return false;
  }
  // `at` is handled before the lookup, so a command registered under that name could not be
  // reached from here.
  if (words[0] == "at") {
    if (words.size() < 3) {
      err = "at takes a state and a command";
      return false;
    }
    if (!S().matcher) {
      err = "no states are known to wait for";
      return false;
    }
    // Catches a mistyped name when the line is read, not when the state arrives. The arguments are
    // judged only when the handler runs. As `at` is not registered, one `at` cannot be nested in
    // another.
    if (!IsRegistered(words[2])) {
      err = "unknown command " + words[2];
      return false;
    }
    EnsureHook();
    S().waiting.push_back(
        {words[1], std::vector<std::string>(words.begin() + 2, words.end()), line});
    return true;
  }
  return Run(words, line, err);
}

void HeadlessControl::StartReadingStandardInput() {
  ControlState& s = S();
  // The thread stays joinable after its input has ended, so starting again has no effect until
  // StopReading has joined it.
  if (s.reader.joinable()) return;
  s.stop = false;
  s.reader = std::thread([] {
    std::string pending;
    char buffer[512];
    while (!S().stop) {
      pollfd fd{STDIN_FILENO, POLLIN, 0};
      // The 100 ms limit makes the loop look at stop regularly, which bounds how long StopReading
      // waits in join.
      int ready = ::poll(&fd, 1, 100);
      if (ready < 0) break;
      if (ready == 0) continue;
      ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) break;  // the input ended
      // A read can end in the middle of a line. "pau" followed by "se 3\nqu" yields the line
      // "pause 3" and keeps "qu" for the next read.
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        std::vector<std::string> words = Words(line);
        if (words.empty() || words[0][0] == '#') continue;
        // The line is captured by value because the local is gone by the time the main thread runs
        // this.
        MainThread::Post([line] {
          std::string error;
          if (!HeadlessControl::Execute(line, &error)) Report(line, error);
        });
      }
    }
  });
}

void HeadlessControl::StopReading() {
  ControlState& s = S();
  s.stop = true;
  if (s.reader.joinable()) s.reader.join();
}

void HeadlessControl::Reset() {
  // The reader is joined first, so no new line is posted while the rest is cleared.
  StopReading();
  ControlState& s = S();
  s.commands.clear();
  s.matcher = nullptr;
  s.waiting.clear();
  s.entries.clear();
  if (s.hook) Frame::RemoveHook(s.hook);
  // Back to zero, so that the next `at` line adds a hook again.
  s.hook = 0;
}

}  // namespace engine
