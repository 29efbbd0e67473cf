// Whole online games as players meet them: N private tables of four headless autopilot devices
// (one varnel process each) on one varnel-server child process, all at one time scale, played
// at once to their final scores. Reports games per real minute, the server's CPU per table,
// the relay latency the devices see (a call to all from its sending to its own copy coming
// back) at the 50th and 99th percentile, and how well the devices kept the time scale: the
// game time a game took against its real time times the scale (1 is the pace asked for).
// Every device shares 127.0.0.1, so the server is started without its per-address login rate
// and with its room caps raised; the benchmark says so when it starts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/process_cpu.h"
#include "tests/client_process.h"
#include "tests/server_process.h"

namespace {

using varnel::testing::ClientProcess;
using varnel::testing::ServerProcess;
using Clock = std::chrono::steady_clock;

constexpr double kTimeScale = 8;    // a game of a few minutes plays in well under one
constexpr double kJoinBound = 60;   // real seconds for a device to come into its room
constexpr double kGameBound = 900;  // real seconds for every table's game

using bench::ProcessCpuSeconds;

// The game time stamp of a trace line ("T 12.500 kind ...").
double Stamp(const std::string& line) {
  return line.rfind("T ", 0) == 0 ? std::atof(line.c_str() + 2) : 0;
}

std::string After(const std::string& line, const std::string& kind) {
  const auto at = line.find(kind + " ");
  return at == std::string::npos ? std::string() : line.substr(at + kind.size() + 1);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void OnlineGames(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  const std::string scale = std::to_string(kTimeScale);
  for (auto _ : state) {
    std::fprintf(stderr,
                 "online games: %d tables of 4 on one server at time scale %g; the server runs "
                 "with --login-rate 0 --rooms-per-minute 1000 --rooms-per-address 1000, since "
                 "every device logs in from 127.0.0.1\n",
                 tables, kTimeScale);
    ServerProcess server({"--time-scale", scale, "--login-rate", "0", "--rooms-per-minute", "1000",
                          "--rooms-per-address", "1000"});
    if (server.port() == 0) {
      state.SkipWithError("the server did not start");
      return;
    }
    const auto dir = std::filesystem::temp_directory_path() /
                     ("varnel-bench-online-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto device = [&](const std::vector<std::string>& table, int n) {
      return std::make_unique<ClientProcess>(varnel::testing::AutopilotDeviceArgs(
          server.port(), scale, (dir / ("device" + std::to_string(n) + ".jsonl")).string(), table));
    };
    std::vector<std::unique_ptr<ClientProcess>> devices;
    // Each table's creator first, then its three guests by the traced code.
    for (int t = 0; t < tables; ++t) {
      devices.push_back(device({"--table", "private"}, t * 4));
      auto code = devices.back()->WaitFor("room-code ", kJoinBound);
      if (!code) {
        state.SkipWithError("a private table was not created");
        return;
      }
      for (int g = 1; g < 4; ++g)
        devices.push_back(
            device({"--table", "private", "--code", After(*code, "room-code")}, t * 4 + g));
    }
    for (auto& d : devices) {
      if (!d->WaitFor("seats ", kJoinBound)) {
        state.SkipWithError("a table was not seated");
        return;
      }
    }
    const auto start = Clock::now();
    const double cpuStart = ProcessCpuSeconds(server.pid());
    double gameSeconds = 0;
    for (std::size_t i = 0; i < devices.size(); ++i) {
      auto done = devices[i]->WaitFor("game-recorded", kGameBound);
      if (!done) {
        state.SkipWithError("a game did not end");
        return;
      }
      // The creator is the master: its game time from the seating to the record.
      if (i % 4 == 0) gameSeconds += Stamp(*done) - Stamp(*devices[i]->WaitFor("seats ", 1));
    }
    const double real = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ProcessCpuSeconds(server.pid()) - cpuStart;
    std::vector<double> relay;
    for (auto& d : devices)
      for (const std::string& line : d->Lines("relay"))
        relay.push_back(std::atof(After(line, "relay").c_str()));
    state.counters["games_per_min"] = tables / (real / 60);
    state.counters["server_cpu_pct_per_table"] = 100 * cpu / real / tables;
    state.counters["relay_p50_ms"] = Percentile(relay, 0.50);
    state.counters["relay_p99_ms"] = Percentile(relay, 0.99);
    state.counters["relay_samples"] = static_cast<double>(relay.size());
    // How well the devices kept the pace asked for: 1 when a game's game time ran at the scale.
    state.counters["pace_vs_scale"] = gameSeconds / tables / (real * kTimeScale);
    state.SetIterationTime(real);
    std::filesystem::remove_all(dir);
  }
}

BENCHMARK(OnlineGames)->Arg(2)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
