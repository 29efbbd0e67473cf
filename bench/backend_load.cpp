// Logins and leaderboard reads per second of varnel-server's backend over loopback HTTP, with
// 100,000 players in the store and the server pinned to one core; each benchmark also reports
// the p99 latency of its requests (p99_us). The store is seeded in process before the server
// starts on it; the run is bounded by fixed iteration counts.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "server/backend/sha256.h"
#include "engine/net/asio.h"
#include "server/store/sqlite_backend_store.h"

namespace {

namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace http = beast::http;
using nlohmann::json;

constexpr int kPlayers = 100'000;
constexpr const char* kTitle = "BENCH";

std::string CustomId(int i) {
  return "bench-device-" + std::to_string(i);
}

// Seeds the players (and a spread of all-time wins) straight into the store file.
bool Seed(const fs::path& dir) {
  using namespace server::store;
  auto store = SqliteBackendStore::Open((dir / "backend.db").string(), SqliteDb::Sync::Off);
  if (!store || !store->PutTitle({kTitle, 1000}, {}, {}).ok()) return false;
  std::mt19937 random(7);
  for (int i = 0; i < kPlayers; ++i) {
    char id[17];
    std::snprintf(id, sizeof id, "%016X", i + 1);
    NewPlayer player{kTitle, server::backend::Sha256Hex(CustomId(i)), id, 1000, "CN", "127.0.0.1"};
    auto login =
        store->Login(player, server::backend::Sha256Hex("seed-" + std::to_string(i)), 0, 1);
    if (!login.ok()) return false;
    if (!store->SetDisplayName(id, "Player " + std::to_string(i)).ok()) return false;
    if (!store->AddStatistics(id, {{"HighScoreLeaderboard", 0, 1 + int(random() % 500)}}, 0).ok())
      return false;
  }
  return store->PurgeSessions(2).ok();
}

class Server {
 public:
  bool Start(const fs::path& dataDir) {
    int out[2];
    if (::pipe(out) != 0) return false;
    std::string exe = (fs::read_symlink("/proc/self/exe").parent_path() / "varnel-server").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(0, &one);
      ::sched_setaffinity(0, sizeof one, &one);
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::string dir = dataDir.string();
      ::execl(exe.c_str(), exe.c_str(), "--port", "0", "--data-dir", dir.c_str(), "--login-rate",
              "0", "--stat-interval", "0", "--threads", "1", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    std::FILE* in = ::fdopen(out[0], "r");
    char line[256];
    if (in && std::fgets(line, sizeof line, in)) {
      std::string text(line);
      auto colon = text.rfind(':');
      if (colon != std::string::npos)
        port_ = static_cast<std::uint16_t>(std::stoi(text.substr(colon + 1)));
    }
    if (in) std::fclose(in);
    return port_ != 0;
  }
  ~Server() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  std::uint16_t port() const { return port_; }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

// One kept-alive loopback connection.
class Client {
 public:
  explicit Client(std::uint16_t port) : stream_(ioc_) {
    stream_.connect(
        boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  }
  json Post(const std::string& path, const std::string& body, const std::string& ticket = "") {
    http::request<http::string_body> req(http::verb::post, path, 11);
    req.set(http::field::host, "127.0.0.1");
    if (!ticket.empty()) req.set("X-Session-Ticket", ticket);
    req.body() = body;
    req.prepare_payload();
    http::write(stream_, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream_, buffer, res);
    return json::parse(res.body(), nullptr, false);
  }

 private:
  boost::asio::io_context ioc_;
  beast::tcp_stream stream_;
};

struct World {
  fs::path dir;
  std::unique_ptr<Server> server;
  bool ok = false;
  ~World() {
    server.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

World& TheWorld() {
  static World world;
  static bool started = [] {
    world.dir = fs::temp_directory_path() / ("varnel-bench-backend-" + std::to_string(::getpid()));
    fs::create_directories(world.dir);
    world.server = std::make_unique<Server>();
    world.ok = Seed(world.dir) && world.server->Start(world.dir);
    return true;
  }();
  (void)started;
  return world;
}

std::string LoginBody(int i) {
  return json{{"titleId", kTitle},
              {"customId", CustomId(i)},
              {"createAccount", true},
              {"info",
               {{"virtualCurrency", true},
                {"statistics", true},
                {"titleData", "all"},
                {"accountInfo", true},
                {"userData", "all"}}}}
      .dump();
}

void ReportLatency(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.SetItemsProcessed(static_cast<std::int64_t>(micros.size()));
}

template <class F>
void Timed(benchmark::State& state, F&& request) {
  std::vector<double> micros;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    bool ok = request();
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    if (!ok) {
      state.SkipWithError("request failed");
      break;
    }
  }
  ReportLatency(state, micros);
}

void BM_Login(benchmark::State& state) {
  World& world = TheWorld();
  if (!world.ok) return state.SkipWithError("setup failed");
  Client client(world.server->port());
  std::mt19937 random(11);
  Timed(state, [&] {
    json r = client.Post("/v1/LoginWithCustomId", LoginBody(int(random() % kPlayers)));
    return r.is_object() && r.value("code", 0) == 200 && !r["data"]["newlyCreated"].get<bool>();
  });
}

void BM_LeaderboardTop100(benchmark::State& state) {
  World& world = TheWorld();
  if (!world.ok) return state.SkipWithError("setup failed");
  Client client(world.server->port());
  json login = client.Post("/v1/LoginWithCustomId", LoginBody(0));
  std::string ticket = login["data"].value("sessionTicket", "");
  const std::string body = json{
      {"statisticName", "HighScoreLeaderboard"},
      {"startPosition", 0},
      {"maxResultsCount", 100}}.dump();
  Timed(state, [&] {
    json r = client.Post("/v1/GetLeaderboard", body, ticket);
    return r.is_object() && r.value("code", 0) == 200 && r["data"]["leaderboard"].size() == 100;
  });
}

}  // namespace

BENCHMARK(BM_Login)->Iterations(3000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LeaderboardTop100)->Iterations(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
