// Logins and leaderboard reads per second of varnel-server's backend over loopback HTTP, with
// 100,000 players in the store and the server pinned to one core (one I/O thread; eight
// workers, which mostly wait on the disk, so that eight logins can share one commit).
// Each is reported beside a baseline measured in the same run, as a ratio:
//   logins, from one connection and from eight at once (whose writes then share commits),
//   against a bare SQLite write transaction (fully synchronised, WAL) on the same disk;
//   top-100 leaderboard reads against the server's cheapest route (the clock), both from eight
//   connections at once, so that the one server core is the limit.
// The store is seeded in process before the server starts on it; every run has fixed counts.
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
#include <thread>
#include <vector>

#include "bench/process_cpu.h"
#include "engine/net/asio.h"
#include "server/backend/sha256.h"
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
              "0", "--stat-interval", "0", "--threads", "1", "--workers", "8",
              static_cast<char*>(nullptr));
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
  double CpuSeconds() const { return bench::ProcessCpuSeconds(pid_); }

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
  json Get(const std::string& path) {
    return json::parse(Send(http::verb::get, path, "", ""), nullptr, false);
  }
  json Post(const std::string& path, const std::string& body, const std::string& ticket = "") {
    return json::parse(Send(http::verb::post, path, body, ticket), nullptr, false);
  }
  // The answer's text, for answers too big to parse at the rate the server gives them.
  std::string PostText(const std::string& path, const std::string& body,
                       const std::string& ticket) {
    return Send(http::verb::post, path, body, ticket);
  }

 private:
  std::string Send(http::verb verb, const std::string& path, const std::string& body,
                   const std::string& ticket) {
    http::request<http::string_body> req(verb, path, 11);
    req.set(http::field::host, "127.0.0.1");
    if (!ticket.empty()) req.set("X-Session-Ticket", ticket);
    req.body() = body;
    req.prepare_payload();
    http::write(stream_, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream_, buffer, res);
    return std::move(res.body());
  }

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

struct Figures {
  double perSecond = 0;
  double p50us = 0;
  double p99us = 0;
  double perServerCpuSecond = 0;  // when a server answered them
};

// `connections` threads, each sending `each` requests one after another over its own
// connection (made by `open`) through `request`, which says whether the answer was right.
template <class Open, class Request>
std::optional<Figures> Measure(int connections, int each, Open open, Request request) {
  std::vector<std::vector<double>> micros(connections);
  std::vector<int> failures(connections, 0);
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back([&, c] {
      auto conn = open();
      for (int i = 0; i < each; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        if (!request(*conn, c * each + i)) ++failures[c];
        micros[c].push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
      }
    });
  }
  for (auto& t : threads) t.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<double> all;
  for (int c = 0; c < connections; ++c) {
    if (failures[c]) return std::nullopt;
    all.insert(all.end(), micros[c].begin(), micros[c].end());
  }
  std::sort(all.begin(), all.end());
  return Figures{all.size() / seconds, all[all.size() / 2],
                 all[std::min(all.size() - 1, all.size() * 99 / 100)]};
}

// Requests per CPU-second of the server while `measure` ran: what one core of it answers, whatever
// else shares the machine.
template <class Measure>
std::optional<Figures> OnServerCpu(const Server& server, Measure measure) {
  double cpu0 = server.CpuSeconds();
  auto start = std::chrono::steady_clock::now();
  auto figures = measure();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double cpu = server.CpuSeconds() - cpu0;
  if (figures && cpu > 0) figures->perServerCpuSecond = figures->perSecond * seconds / cpu;
  return figures;
}

void Report(benchmark::State& state, const Figures& measured, const Figures& baseline,
            const char* ratioName) {
  if (measured.perServerCpuSecond > 0)
    state.counters["per_server_cpu_s"] = measured.perServerCpuSecond;
  if (baseline.perServerCpuSecond > 0)
    state.counters["baseline_per_server_cpu_s"] = baseline.perServerCpuSecond;
  state.counters["per_s"] = measured.perSecond;
  state.counters["p50_us"] = measured.p50us;
  state.counters["p99_us"] = measured.p99us;
  state.counters["baseline_per_s"] = baseline.perSecond;
  state.counters[ratioName] = measured.perSecond / baseline.perSecond;
}

// The least any durable login costs: one small write transaction, fully synchronised.
std::optional<Figures> BareWrites(const fs::path& dir, int count) {
  server::store::SqliteDb db;
  if (!db.Open((dir / "bare.db").string(), server::store::SqliteDb::Sync::Full) ||
      !db.Exec("CREATE TABLE IF NOT EXISTS t(k TEXT PRIMARY KEY, v INTEGER)"))
    return std::nullopt;
  struct Conn {
    server::store::SqliteDb* db;
  };
  return Measure(
      1, count, [&] { return std::make_unique<Conn>(Conn{&db}); },
      [](Conn& c, int i) {
        server::store::Transaction tx(*c.db);
        auto s = c.db->Prepare("INSERT OR REPLACE INTO t(k, v) VALUES(?, ?)");
        return tx.Begun() && s.Bind(1, "key-" + std::to_string(i % 1000)).Bind(2, i).Run() &&
               tx.Commit();
      });
}

void BM_LoginAgainstBareWrite(benchmark::State& state) {
  World& world = TheWorld();
  if (!world.ok) return state.SkipWithError("setup failed");
  const int connections = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto bare = BareWrites(world.dir, 2000);
    auto logins = OnServerCpu(*world.server, [&] {
      return Measure(
        connections, 2000 / connections,
        [&] { return std::make_unique<Client>(world.server->port()); },
        [&](Client& client, int i) {
          // Spread over the players without a generator shared between the threads.
          int player = static_cast<int>((std::uint64_t(i) * 2654435761u) % kPlayers);
          json r = client.Post("/v1/LoginWithCustomId", LoginBody(player));
          return r.is_object() && r.value("code", 0) == 200 &&
                 !r["data"]["newlyCreated"].get<bool>();
        });
    });
    if (!bare || !logins) return state.SkipWithError("a request failed");
    Report(state, *logins, *bare, "vs_bare_write");
  }
}

void BM_LeaderboardTop100AgainstClock(benchmark::State& state) {
  World& world = TheWorld();
  if (!world.ok) return state.SkipWithError("setup failed");
  const int kConnections = 8;
  // Enough reads for a second or more of server CPU: the kernel counts a process's CPU time in
  // 10-ms ticks, which would otherwise be several percent of the figure.
  const int kEach = 10'000;
  std::string ticket = Client(world.server->port())
                           .Post("/v1/LoginWithCustomId", LoginBody(0))["data"]
                           .value("sessionTicket", "");
  const std::string body = json{
      {"statisticName", "HighScoreLeaderboard"},
      {"startPosition", 0},
      {"maxResultsCount", 100}}.dump();
  auto open = [&] { return std::make_unique<Client>(world.server->port()); };
  for (auto _ : state) {
    auto clock = OnServerCpu(*world.server, [&] {
      return Measure(kConnections, kEach, open, [](Client& client, int) {
        return client.Get("/v1/time").contains("unixtime");
      });
    });
    auto boards = OnServerCpu(*world.server, [&] {
      return Measure(kConnections, kEach, open, [&](Client& client, int) {
        // Parsing 15 KB per answer would make the clients the limit; the rows are counted.
        std::string text = client.PostText("/v1/GetLeaderboard", body, ticket);
        std::size_t rows = 0;
        for (auto at = text.find("\"position\":"); at != std::string::npos;
             at = text.find("\"position\":", at + 1))
          ++rows;
        return text.rfind(R"({"code":200,)", 0) == 0 && rows == 100;
      });
    });
    if (!clock || !boards) return state.SkipWithError("a request failed");
    Report(state, *boards, *clock, "vs_clock_route");
  }
}

}  // namespace

BENCHMARK(BM_LoginAgainstBareWrite)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_LeaderboardTop100AgainstClock)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
