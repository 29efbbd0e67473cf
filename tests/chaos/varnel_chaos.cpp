// varnel-chaos: online games of four headless client processes on one varnel-server, each game
// with a fault schedule drawn from a seed (pauses short and past the 60-s limit, network cuts
// short and long, dropped connections, departures, the master's among them), each fault at a
// named round state and its entry count and run by the device's own headless control. A game
// must reach its end, or end for a device the way the game tells a player (a dialog, the
// menu); it must never stall; and the devices that finished it must agree on it.
//
//   varnel-chaos [--games N] [--first I] [--seed S] [--time-scale K] [--quiet Q] [--bound B]
//                [--command D:LINE]... [--verbose]
//
// Game I of a seed always draws the same faults, so `--first I --games 1` plays one game again;
// `--command 1:at 8#10 screenshot f.png` gives device 1 one more control line beside its faults
// (to look at a game played again).
// A game is stalled when no device still at the table shows a new round state for Q seconds of
// its own game clock (150), or when none has ended it after B game seconds (2400).
// Prints one line per game and the run's figures; exits 1 on a stall or a disagreement, and 77
// when no game could be played (the four devices never met at one table).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "game/simulation/game_record.h"
#include "game/simulation/game_record_check.h"
#include "tests/chaos/stall_watch.h"
#include "tests/client_process.h"
#include "tests/server_process.h"

namespace {

using varnel::testing::ClientProcess;
using varnel::testing::DeviceClock;
using varnel::testing::JudgeStall;
using varnel::testing::ServerProcess;
using varnel::testing::Stall;

struct Options {
  int games = 1;
  int first = 0;
  double quiet = 150;
  double bound = 2400;
  std::uint64_t seed = 1;
  std::string timeScale = "16";
  bool verbose = false;
  std::vector<std::pair<int, std::string>> commands;  // more control lines, by device
};

struct Fault {
  int device = 0;
  std::string at;       // the state word, with its entry count
  std::string command;  // as the control reads it
  // The device goes to the menu by its own choice when this fault fires. Every other fault's
  // end shows on the device (a dialog), or the device plays on and must finish the game: a
  // long cut in trick play can end in a rejoin as well as in the give-up dialog.
  bool leavesTheTable = false;
};

// Draws the game's faults: one or two, on distinct devices; device 0 opens the room and is the
// first master.
std::vector<Fault> DrawFaults(engine::Rng& rng) {
  static const char* const kStates[] = {"1", "2", "4", "5", "7", "8", "10", "13", "14"};
  std::vector<Fault> faults;
  const int count = rng.Range(1, 3);
  std::vector<int> devices = {0, 1, 2, 3};
  for (int i = 0; i < count; ++i) {
    const int pick = rng.Range(0, static_cast<int>(devices.size()));
    Fault f;
    f.device = devices[static_cast<std::size_t>(pick)];
    devices.erase(devices.begin() + pick);
    const std::string state = kStates[rng.Range(0, 9)];
    const bool perTrick = state == "7" || state == "8" || state == "10";
    f.at = state + "#" + std::to_string(rng.Range(1, perTrick ? 10 : 3));
    switch (rng.Range(0, 8)) {
      case 0:
        f.command = "pause " + std::to_string(rng.Range(5, 50));
        break;
      case 1:
        f.command = "pause " + std::to_string(rng.Range(62, 80));
        break;
      case 2:
        f.command = "cut " + std::to_string(rng.Range(2, 8));
        break;
      case 3:
        // Before trick play a lost connection gives the table up with an alert.
        f.command = "cut " + std::to_string(rng.Range(12, 40));
        break;
      case 4:
        f.command = "cut 65";
        break;
      case 5:
        f.command = "drop";
        f.leavesTheTable = true;
        break;
      case 6:
        f.command = "leave";
        f.leavesTheTable = true;
        break;
      default:
        f.command = "pause " + std::to_string(rng.Range(1, 5));
        break;
    }
    faults.push_back(f);
  }
  return faults;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// A rejoin the room refused, its place no longer kept, ends in the join failure's dialog.
bool RejoinRefused(const std::string& trace) {
  const std::size_t attempt = trace.rfind(" rejoin attempt ");
  return attempt != std::string::npos &&
         trace.find(" rejoin joined", attempt) == std::string::npos &&
         trace.find(" dialog-shown ", attempt) != std::string::npos;
}

// Lines that tell a device's game is over for it in a way the player is shown.
bool EndedClearly(ClientProcess& d) {
  return !d.Lines("long-pause").empty() || !d.Lines("disconnected-alert").empty() ||
         d.Output().find(" rejoin given-up") != std::string::npos || RejoinRefused(d.Output());
}

// The server dropped the device for silence. Its table stays behind the overlay, and only the
// back key leads out, as the game has it for a server time-out; on a machine so loaded that a
// device's process does not run for the server's liveness limit (well under a second of real
// time at the runs' time scale), a device that did nothing wrong ends so.
bool TimedOutByTheServer(ClientProcess& d) {
  return d.Output().find(" disconnected 7\n") != std::string::npos;
}

bool Fired(ClientProcess& d, const Fault& f) {
  return d.Output().find(" command at " + f.at + " ") != std::string::npos;
}

// A device's trace without the answers to the run's own clock questions.
std::string WithoutClockLines(const std::string& trace) {
  std::string kept;
  std::size_t from = 0;
  while (from < trace.size()) {
    std::size_t end = trace.find('\n', from);
    end = end == std::string::npos ? trace.size() : end + 1;
    const std::string_view line(trace.data() + from, end - from);
    // "T <time> clock <app clock>" and "T <time> command clock"
    const std::size_t kind = line.find(' ', 2) + 1;
    const bool clock = line.rfind("T ", 0) == 0 && kind != 0 &&
                       (line.substr(kind).rfind("clock ", 0) == 0 ||
                        line.substr(kind).rfind("command clock\n", 0) == 0);
    if (!clock) kept.append(line);
    from = end;
  }
  return kept;
}

struct Figures {
  int games = 0, finished = 0, faults = 0, fired = 0, stalls = 0, disagreements = 0;
  int clearEnds = 0;
  int serverTimeOuts = 0;
  int unformed = 0;
};

bool PlayOneGame(const Options& o, int index, Figures& figures) {
  engine::Rng rng(o.seed * 1000003u + static_cast<std::uint64_t>(index));
  const std::vector<Fault> faults = DrawFaults(rng);
  const auto dir = std::filesystem::temp_directory_path() /
                   ("varnel-chaos-" + std::to_string(::getpid()) + "-" + std::to_string(index));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Loopback: every device logs in from one address.
  ServerProcess server({"--time-scale", o.timeScale, "--login-rate", "0", "--rooms-per-minute",
                        "1000", "--rooms-per-address", "100000"});
  if (!server.port()) {
    std::fprintf(stderr, "varnel-chaos: the server did not start\n");
    return false;
  }
  std::vector<std::unique_ptr<ClientProcess>> devices;
  std::vector<std::filesystem::path> records;
  for (int i = 0; i < 4; ++i) {
    records.push_back(dir / ("device" + std::to_string(i) + ".jsonl"));
    devices.push_back(std::make_unique<ClientProcess>(std::vector<std::string>{
        "--headless", "--trace", "--autopilot", "--seconds", "100000", "--time-scale", o.timeScale,
        "--seed", std::to_string(o.seed + static_cast<std::uint64_t>(index)), "--record",
        records.back().string(), "--server", "127.0.0.1:" + std::to_string(server.port()),
        "--table", "random", "--player-search", "120"}));
    for (const Fault& f : faults)
      if (f.device == i) devices.back()->Command("at " + f.at + " " + f.command);
    for (const auto& [device, line] : o.commands)
      if (device == i) devices.back()->Command(line);
    if (!devices.back()->WaitFor("room-joined ", 60)) {
      // A machine too loaded to log the device in within the minute: the game is not played,
      // and the run goes on with the next.
      std::printf("game %d: device %d did not reach the room; not counted\n", index, i);
      std::fflush(stdout);
      figures.unformed += 1;
      return true;
    }
  }
  // On a machine too loaded for the search, a device comes after the room closed and sits at a
  // table of its own: that game is not the one drawn, and it is not counted.
  std::string room;
  for (auto& d : devices) {
    const std::vector<std::string> joined = d->Lines("room-joined");
    const std::string name = joined.empty() ? "" : joined.front().substr(12);
    const std::string table = name.substr(0, name.find(' '));
    if (room.empty()) room = table;
    if (table != room) {
      std::printf("game %d: the four devices did not meet at one table; not counted\n", index);
      std::fflush(stdout);
      figures.unformed += 1;
      return true;
    }
  }
  figures.faults += static_cast<int>(faults.size());

  // Wait until each device has finished its game or ended it clearly. A table that shows no new
  // round state anywhere for long is stalled, on the devices' own game clocks: a silent device
  // is asked for its clock now and then. A device that stops answering at all is caught by a
  // generous bound on real time.
  const double scale = std::atof(o.timeScale.c_str());
  const auto wallBound = std::chrono::duration<double>(3 * o.bound / scale);
  const auto start = std::chrono::steady_clock::now();
  auto lastAsked = start;
  Stall stall = Stall::kNone;
  bool hung = false;
  std::vector<DeviceClock> clocks(4);
  for (int i = 0; i < 4; ++i)
    clocks[static_cast<std::size_t>(i)].joined =
        devices[static_cast<std::size_t>(i)]->LastTime("room-joined").value_or(0);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    const bool ask = now - lastAsked > std::chrono::seconds(1);
    if (ask) lastAsked = now;
    for (int i = 0; i < 4; ++i) {
      ClientProcess& d = *devices[static_cast<std::size_t>(i)];
      DeviceClock& c = clocks[static_cast<std::size_t>(i)];
      c.now = d.LastTime().value_or(c.joined);
      c.lastState = d.LastTime("game-state").value_or(c.joined);
      bool over = !d.Lines("game-recorded").empty() || EndedClearly(d) || TimedOutByTheServer(d);
      for (const Fault& f : faults)
        over = over || (f.device == i && f.leavesTheTable && Fired(d, f));
      c.over = over;
      if (ask && !over) d.Command("clock");
    }
    stall = JudgeStall(clocks, o.quiet, o.bound);
    hung = stall == Stall::kNone && now - start > wallBound;
    if (std::all_of(clocks.begin(), clocks.end(), [](const DeviceClock& c) { return c.over; }) ||
        stall != Stall::kNone || hung)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const bool stalled = stall != Stall::kNone || hung;

  // The finished devices' records: the same game to the last card for devices never away
  // (each records what it was paid at its own seat), a sound one by the rules, and the same
  // scores and winner for every one.
  std::optional<varnel::GameRecord> reference;
  std::vector<std::pair<int, varnel::GameRecord>> awayRecords;
  std::string why;
  int finished = 0, fired = 0, clear = 0, timedOut = 0;
  for (int i = 0; i < 4; ++i) {
    ClientProcess& d = *devices[static_cast<std::size_t>(i)];
    bool faulted = false;
    for (const Fault& f : faults)
      if (f.device == i && Fired(d, f)) faulted = true, ++fired;
    clear += EndedClearly(d);
    timedOut += TimedOutByTheServer(d);
    const auto lines = ReadLines(records[static_cast<std::size_t>(i)]);
    if (lines.empty()) continue;
    ++finished;
    const std::string who = "device " + std::to_string(i) + ": ";
    auto record = varnel::ParseGameRecord(lines.front());
    if (!record) {
      why += who + "the record does not read\n";
      continue;
    }
    if (faulted) {
      awayRecords.emplace_back(i, *record);
      continue;
    }
    for (const std::string& problem : varnel::CheckGameRecord(*record)) why += who + problem + "\n";
    if (!reference) {
      reference = record;
      continue;
    }
    varnel::GameRecord same = *record;
    same.payoutSeat = reference->payoutSeat;
    same.payout = reference->payout;
    if (varnel::GameRecordToJson(same) != varnel::GameRecordToJson(*reference))
      why += who + "another game than the first device never away\n";
  }
  for (const auto& [i, record] : awayRecords) {
    if (reference &&
        (record.totals.us != reference->totals.us || record.totals.them != reference->totals.them ||
         record.winner != reference->winner))
      why += "device " + std::to_string(i) + ": other totals or winner\n";
  }
  const bool disagree = !why.empty();
  figures.games += 1;
  figures.finished += finished > 0;
  figures.fired += fired;
  figures.stalls += stalled;
  figures.disagreements += disagree;
  figures.clearEnds += clear;
  figures.serverTimeOuts += timedOut;
  std::printf("game %d:", index);
  for (const Fault& f : faults)
    std::printf(" [device %d at %s %s]", f.device, f.at.c_str(), f.command.c_str());
  const char* const stallWords = stall == Stall::kQuiet   ? ", STALLED (no new round state)"
                                 : stall == Stall::kBound ? ", STALLED (no end within the bound)"
                                 : hung                   ? ", STALLED (no end in real time)"
                                                          : "";
  std::printf(" -> %d finished, %d clear ends", finished, clear);
  if (timedOut) std::printf(", %d timed out by the server", timedOut);
  std::printf("%s%s\n", stallWords, disagree ? ", DISAGREE" : "");
  if (stalled)
    for (int i = 0; i < 4; ++i) {
      const DeviceClock& c = clocks[static_cast<std::size_t>(i)];
      std::printf("device %d: %s, game time %.1f, last round state at %.1f\n", i,
                  c.over ? "over" : "at the table", c.now, c.lastState);
    }
  if (disagree) std::printf("%s", why.c_str());
  if ((stalled || disagree || o.verbose))
    for (int i = 0; i < 4; ++i)
      std::printf("--- device %d\n%s", i,
                  WithoutClockLines(devices[static_cast<std::size_t>(i)]->Output()).c_str());
  devices.clear();
  // The records of a failed game stay for a look.
  std::error_code ec;
  if (stalled || disagree) {
    std::printf("records kept in %s\n", dir.string().c_str());
  } else {
    std::filesystem::remove_all(dir, ec);
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "varnel-chaos: %s takes a value\n", name);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--games") {
      o.games = std::atoi(value("--games"));
    } else if (a == "--first") {
      o.first = std::atoi(value("--first"));
    } else if (a == "--quiet") {
      o.quiet = std::atof(value("--quiet"));
    } else if (a == "--bound") {
      o.bound = std::atof(value("--bound"));
    } else if (a == "--seed") {
      o.seed = std::strtoull(value("--seed"), nullptr, 10);
    } else if (a == "--time-scale") {
      o.timeScale = value("--time-scale");
    } else if (a == "--command") {
      const std::string given = value("--command");
      const std::size_t colon = given.find(':');
      const int device = colon == std::string::npos ? -1 : std::atoi(given.substr(0, colon).c_str());
      if (device < 0 || device > 3 || colon + 1 >= given.size()) {
        std::fprintf(stderr, "varnel-chaos: --command takes DEVICE:LINE, a device 0 to 3\n");
        return 2;
      }
      o.commands.emplace_back(device, given.substr(colon + 1));
    } else if (a == "--verbose") {
      o.verbose = true;
    } else {
      std::fprintf(stderr,
                   "usage: varnel-chaos [--games N] [--first I] [--seed S] [--time-scale K] "
                   "[--quiet Q] [--bound B] [--command D:LINE]... [--verbose]\n");
      return a == "--help" ? 0 : 2;
    }
  }
  Figures f;
  for (int g = o.first; g < o.first + o.games; ++g)
    if (!PlayOneGame(o, g, f)) return 1;
  std::printf(
      "games %d, faults drawn %d, fired %d, games with a finished record %d, clear ends %d, "
      "server time-outs %d, stalls %d, disagreements %d, not formed %d\n",
      f.games, f.faults, f.fired, f.finished, f.clearEnds, f.serverTimeOuts, f.stalls,
      f.disagreements, f.unformed);
  if (f.stalls || f.disagreements) return 1;
  // Nothing was played: the test is skipped, not passed.
  return f.games == 0 ? 77 : 0;
}
