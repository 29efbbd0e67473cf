// Load on the room service.
// - Over sockets: N rooms of four clients over loopback WebSockets against a varnel-server
//   child process with one I/O thread, sending calls to All at a card table's rate (one call per
//   client per second) or as fast as a window of eight calls in flight per client allows.
//   Reports deliveries per second per server CPU-second and the relay latency (send to receipt)
//   at the 50th and 99th percentile. All clients share 127.0.0.1, so the server is started with
//   room caps above what the run creates.
// - Relay against echo: round trips per second of 40 clients, each with one call in flight,
//   through rooms of four (the call reaches every seat) against the same clients on a bare
//   Beast WebSocket echo server with one thread in this process; reported as a ratio.
// - The core without sockets: how many four-seat tables at one call per seat per second one
//   core carries, against decoding each call into a map and encoding its relay once (the way
//   the core relayed calls before it relayed them from their bytes).
// - Spread over processes: four-seat tables at one call per seat per second, their seats in
//   four client processes each connecting from its own loopback address, up to the descriptor
//   limit, against one and two server I/O threads; the server CPU it takes against the core's
//   in the same run, and the relay latency.
// Every run is bounded to a few seconds.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "bench/process_cpu.h"
#include "engine/net/asio.h"
#include "server/rooms/room_core.h"
#include "server/rooms/wire.h"
#include "tests/server_process.h"

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
using server::rooms::Json;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

using bench::ProcessCpuSeconds;

class LoadClient : public std::enable_shared_from_this<LoadClient> {
 public:
  LoadClient(net::io_context& ioc, int id)
      : ws_(net::make_strand(ioc)), timer_(ws_.get_executor()), id_(id) {}

  // Set-up, blocking: connect from `source` and enter the room.
  bool Enter(std::uint16_t port, const std::string& room, bool create,
             const std::string& source = "127.0.0.1") {
    beast::error_code ec;
    auto& socket = beast::get_lowest_layer(ws_).socket();
    socket.open(tcp::v4(), ec);
    if (!ec) socket.bind(tcp::endpoint(net::ip::make_address(source), 0), ec);
    if (!ec) socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return false;
    engine::net::SetNoDelay(beast::get_lowest_layer(ws_).socket());
    ws_.handshake("127.0.0.1", "/v1/rooms", ec);
    if (ec) return false;
    ws_.binary(true);
    WriteSync({{"t", "connect"}, {"v", "bench"}, {"u", "u" + std::to_string(id_)}});
    if (!ReadUntil("connected")) return false;
    if (create)
      WriteSync({{"t", "create"}, {"r", room}, {"o", {{"max", 4}}}});
    else
      WriteSync({{"t", "join"}, {"r", room}});
    return ReadUntil("joined");
  }

  // Set-up against the echo server: the handshake only.
  bool EnterEcho(std::uint16_t port) {
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    engine::net::SetNoDelay(beast::get_lowest_layer(ws_).socket());
    if (!ec) ws_.handshake("127.0.0.1", "/", ec);
    ws_.binary(true);
    return !ec;
  }

  // Load phase: `interval` > 0 sends one call per interval; 0 keeps `window` calls in flight.
  void Start(double intervalSeconds, int window, std::atomic<bool>& stop) {
    stop_ = &stop;
    interval_ = intervalSeconds;
    net::dispatch(ws_.get_executor(), [self = shared_from_this(), window] {
      self->Read();
      if (self->interval_ > 0) {
        // Spread the clients' first calls over one interval.
        self->ScheduleNext(self->interval_ * ((self->id_ * 7919) % 1000) / 1000.0);
      } else {
        for (int i = 0; i < window; ++i) self->SendCall();
      }
    });
  }

  void Finish() {
    net::post(ws_.get_executor(), [self = shared_from_this()] {
      beast::error_code ec;
      self->timer_.cancel();
      beast::get_lowest_layer(self->ws_).socket().close(ec);
    });
  }

  std::vector<std::int64_t> latenciesNs;
  std::int64_t received = 0;
  std::int64_t ownReceived = 0;  // this client's own calls back

 private:
  void WriteSync(const Json& m) { ws_.write(net::buffer(server::rooms::EncodeFrame(m))); }

  bool ReadUntil(const std::string& type) {
    for (int i = 0; i < 50; ++i) {
      beast::flat_buffer b;
      beast::error_code ec;
      ws_.read(b, ec);
      if (ec) return false;
      auto m = server::rooms::DecodeFrame(
          std::string_view(static_cast<const char*>(b.data().data()), b.data().size()));
      if (m && (*m)["t"] == type) return true;
    }
    return false;
  }

  void ScheduleNext(double seconds) {
    timer_.expires_after(std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9)));
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec || self->stop_->load()) return;
      self->SendCall();
      self->ScheduleNext(self->interval_);
    });
  }

  void SendCall() {
    if (stop_->load()) return;
    queue_.push_back(server::rooms::EncodeFrame(
        {{"t", "rpc"}, {"v", 1}, {"m", "load"}, {"tgt", 0}, {"a", {id_, NowNs()}}}));
    if (!writing_) WriteNext();
  }

  void WriteNext() {
    if (queue_.empty()) {
      writing_ = false;
      return;
    }
    writing_ = true;
    ws_.async_write(net::buffer(queue_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      self->queue_.pop_front();
                      if (ec) return;
                      self->WriteNext();
                    });
  }

  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      auto data = self->buffer_.data();
      auto m = server::rooms::DecodeFrame(
          std::string_view(static_cast<const char*>(data.data()), data.size()));
      self->buffer_.consume(self->buffer_.size());
      if (m && (*m)["t"] == "rpc") {
        const Json& args = (*m)["a"];
        if (args.is_array() && args.size() == 2 && !self->stop_->load()) {
          self->latenciesNs.push_back(NowNs() - args[1].get<std::int64_t>());
          ++self->received;
          if (args[0] == self->id_) ++self->ownReceived;
          if (self->interval_ <= 0 && args[0] == self->id_) self->SendCall();
        }
      }
      self->Read();
    });
  }

  beast::websocket::stream<beast::tcp_stream> ws_;
  net::steady_timer timer_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  bool writing_ = false;
  int id_;
  double interval_ = 0;
  std::atomic<bool>* stop_ = nullptr;
};

void RunLoad(benchmark::State& state, int rooms, double intervalSeconds) {
  const double kSeconds = 3.0;
  for (auto _ : state) {
    varnel::testing::ServerProcess server(
        {"--threads", "1", "--room-rate-limit", "100000", "--rooms-per-address", "100000"});
    if (!server.port()) {
      state.SkipWithError("varnel-server did not start");
      return;
    }
    net::io_context ioc;
    std::vector<std::shared_ptr<LoadClient>> clients;
    for (int r = 0; r < rooms; ++r) {
      for (int k = 0; k < 4; ++k) {
        auto c = std::make_shared<LoadClient>(ioc, r * 4 + k);
        if (!c->Enter(server.port(), "bench-" + std::to_string(r), k == 0)) {
          state.SkipWithError("a client could not enter its room");
          return;
        }
        clients.push_back(c);
      }
    }
    std::atomic<bool> stop{false};
    double cpuBefore = ProcessCpuSeconds(server.pid());
    auto start = Clock::now();
    for (auto& c : clients) c->Start(intervalSeconds, 8, stop);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) threads.emplace_back([&] { ioc.run(); });
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    stop = true;
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = ProcessCpuSeconds(server.pid()) - cpuBefore;
    for (auto& c : clients) c->Finish();
    for (auto& t : threads) t.join();

    std::vector<std::int64_t> all;
    std::int64_t delivered = 0;
    for (auto& c : clients) {
      delivered += c->received;
      all.insert(all.end(), c->latenciesNs.begin(), c->latenciesNs.end());
    }
    std::sort(all.begin(), all.end());
    auto pct = [&](double p) {
      return all.empty() ? 0.0 : all[static_cast<std::size_t>(p * (all.size() - 1))] / 1000.0;
    };
    state.counters["deliveries_per_s"] = delivered / elapsed;
    state.counters["per_server_cpu_s"] = cpu > 0 ? delivered / cpu : 0;
    state.counters["server_cpu_share"] = cpu / elapsed;
    state.counters["p50_us"] = pct(0.50);
    state.counters["p99_us"] = pct(0.99);
    state.counters["clients"] = static_cast<double>(clients.size());
  }
}

// A bare WebSocket echo on one thread: what a relay could at best be compared with.
class EchoServer {
 public:
  EchoServer() : acceptor_(ioc_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {
    Accept();
    thread_ = std::thread([this] { ioc_.run(); });
  }
  ~EchoServer() {
    ioc_.stop();
    thread_.join();
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  // CPU seconds the echo's one thread has used.
  double CpuSeconds() {
    clockid_t clock{};
    timespec t{};
    if (pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 ||
        clock_gettime(clock, &t) != 0)
      return 0;
    return t.tv_sec + t.tv_nsec / 1e9;
  }

 private:
  struct Session : std::enable_shared_from_this<Session> {
    explicit Session(tcp::socket s) : ws(std::move(s)) {}
    beast::websocket::stream<tcp::socket> ws;
    beast::flat_buffer buffer;
    void Run() {
      ws.async_accept([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->Read();
      });
    }
    void Read() {
      ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return;
        self->ws.binary(true);
        self->ws.async_write(self->buffer.data(), [self](beast::error_code ec2, std::size_t) {
          self->buffer.consume(self->buffer.size());
          if (!ec2) self->Read();
        });
      });
    }
  };
  void Accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket s) {
      if (ec) return;
      engine::net::SetNoDelay(s);
      std::make_shared<Session>(std::move(s))->Run();
      Accept();
    });
  }
  net::io_context ioc_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

struct RoundTripRate {
  double perSecond = 0;
  double perServerCpuSecond = 0;  // what one core of the server answers, whatever shares it
};

// Round trips of `clients`, each with one call in flight, for `seconds`; `serverCpu` reads the
// CPU seconds the server has used.
RoundTripRate RoundTrips(std::vector<std::shared_ptr<LoadClient>>& clients, net::io_context& ioc,
                         double seconds, const std::function<double()>& serverCpu) {
  std::atomic<bool> stop{false};
  const double cpuBefore = serverCpu();
  auto start = Clock::now();
  for (auto& c : clients) c->Start(0.0, 1, stop);
  // Enough client threads that the clients, which read four frames per round trip through the
  // rooms, are not what limits it.
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) threads.emplace_back([&] { ioc.run(); });
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = serverCpu() - cpuBefore;
  for (auto& c : clients) c->Finish();
  for (auto& t : threads) t.join();
  std::int64_t own = 0;
  for (auto& c : clients) own += c->ownReceived;
  return {own / elapsed, cpu > 0 ? own / cpu : 0};
}

void BM_RelayAgainstEcho(benchmark::State& state) {
  const int kRooms = 10;
  for (auto _ : state) {
    EchoServer echo;
    net::io_context echoIoc;
    std::vector<std::shared_ptr<LoadClient>> echoClients;
    for (int i = 0; i < kRooms * 4; ++i) {
      echoClients.push_back(std::make_shared<LoadClient>(echoIoc, i));
      if (!echoClients.back()->EnterEcho(echo.port()))
        return state.SkipWithError("the echo server did not answer");
    }
    RoundTripRate echoRate =
        RoundTrips(echoClients, echoIoc, 2.0, [&] { return echo.CpuSeconds(); });

    varnel::testing::ServerProcess server({"--threads", "1", "--room-rate-limit", "100000"});
    if (!server.port()) return state.SkipWithError("varnel-server did not start");
    net::io_context ioc;
    std::vector<std::shared_ptr<LoadClient>> clients;
    for (int r = 0; r < kRooms; ++r)
      for (int k = 0; k < 4; ++k) {
        auto c = std::make_shared<LoadClient>(ioc, r * 4 + k);
        if (!c->Enter(server.port(), "echo-" + std::to_string(r), k == 0))
          return state.SkipWithError("a client could not enter its room");
        clients.push_back(c);
      }
    RoundTripRate roomRate =
        RoundTrips(clients, ioc, 2.0, [&] { return ProcessCpuSeconds(server.pid()); });
    state.counters["room_round_trips_per_s"] = roomRate.perSecond;
    state.counters["echo_round_trips_per_s"] = echoRate.perSecond;
    state.counters["vs_echo"] = roomRate.perSecond / echoRate.perSecond;
    state.counters["room_per_server_cpu_s"] = roomRate.perServerCpuSecond;
    state.counters["echo_per_server_cpu_s"] = echoRate.perServerCpuSecond;
    state.counters["vs_echo_per_cpu_s"] =
        echoRate.perServerCpuSecond > 0 ? roomRate.perServerCpuSecond / echoRate.perServerCpuSecond
                                        : 0;
  }
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// One simulated second of `tables` four-seat tables, each seat sending one call to All: the
// CPU seconds it takes and the p99 of one call's handling, in microseconds.
std::pair<double, double> CoreSecond(int tables) {
  using namespace server::rooms;
  CoreOptions options;
  options.roomsPerAddress = static_cast<std::size_t>(tables);  // one address for every seat
  options.roomsPerMinute = 2;
  RoomServerCore core(options);
  double now = 0;
  ClientId next = 1;
  std::vector<ClientId> seats;
  for (int t = 0; t < tables; ++t)
    for (int k = 0; k < 4; ++k) {
      ClientId id = next++;
      core.Open(id, now, "127.0.0.1");
      core.Frame(id, EncodeFrame({{"t", "connect"}, {"v", "1"}, {"u", "u" + std::to_string(id)}}),
                 now);
      std::string room = "t" + std::to_string(t);
      core.Frame(id,
                 EncodeFrame(k == 0 ? Json{{"t", "create"}, {"r", room}}
                                    : Json{{"t", "join"}, {"r", room}}),
                 now);
      seats.push_back(id);
    }
  core.TakeOutput();
  std::vector<std::string> calls;
  for (std::size_t i = 0; i < seats.size(); ++i)
    calls.push_back(EncodeFrame({{"t", "rpc"},
                                 {"v", 1},
                                 {"m", "discardCardRPC"},
                                 {"tgt", 0},
                                 {"a", {static_cast<int>(i % 4), 17}}}));
  std::vector<double> each;
  each.reserve(seats.size());
  std::size_t delivered = 0;
  double start = ThreadCpuSeconds();
  const int kTicks = 50;  // the server ticks every 20 ms
  std::size_t perTick = seats.size() / kTicks + 1;
  for (int tick = 0, i = 0; tick < kTicks; ++tick) {
    now += 0.02;
    for (std::size_t n = 0; n < perTick && i < static_cast<int>(seats.size()); ++n, ++i) {
      auto t0 = Clock::now();
      core.Frame(seats[i], calls[i], now);
      delivered += core.TakeOutput().size();
      each.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    core.Tick(now);
  }
  double cpu = ThreadCpuSeconds() - start;
  std::sort(each.begin(), each.end());
  if (delivered != seats.size() * 4) return {0, 0};
  return {cpu, each[each.size() * 99 / 100]};
}

// The same second by way of maps: decode each call, encode its relay once, fan it out.
double MapsSecond(int tables) {
  using namespace server::rooms;
  std::vector<std::string> calls;
  for (int i = 0; i < tables * 4; ++i)
    calls.push_back(EncodeFrame(
        {{"t", "rpc"}, {"v", 1}, {"m", "discardCardRPC"}, {"tgt", 0}, {"a", {i % 4, 17}}}));
  std::vector<std::shared_ptr<const std::string>> out;
  double start = ThreadCpuSeconds();
  for (auto& call : calls) {
    auto m = DecodeFrame(call);
    (*m)["s"] = 1;
    (*m)["q"] = 7;
    auto frame = EncodeShared(*m);
    for (int k = 0; k < 4; ++k) out.push_back(frame);
    out.clear();
  }
  return ThreadCpuSeconds() - start;
}

void BM_CoreTablesPerCore(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto [cpu, p99] = CoreSecond(tables);
    if (cpu <= 0) return state.SkipWithError("a call was not delivered to every seat");
    double maps = MapsSecond(tables);
    state.counters["tables_per_core"] = tables / cpu;
    state.counters["by_maps_tables_per_core"] = tables / maps;
    state.counters["vs_by_maps"] = maps / cpu;
    state.counters["call_p99_us"] = p99;
  }
}

// Spread over processes: `tables` four-seat tables whose seats live in several client processes,
// each connecting from a loopback source address of its own (so no one address runs out of
// ports), against a server with one or two I/O threads; as many as the descriptor limit allows
// at most, since the server holds one descriptor per seat.
constexpr int kSpreadProcesses = 4;
constexpr double kSpreadSeconds = 4.0;

bool WriteAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool ReadAll(int fd, void* data, std::size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t r = ::read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// One client process: enters its tables, says 'R' (or 'F'), waits for the go, sends one call a
// second from every seat, then reports what it received and each copy's latency.
int SeatProcess(std::uint16_t port, int firstTable, int tables, const std::string& source,
                int toParent, int fromParent) {
  net::io_context ioc;
  std::vector<std::shared_ptr<LoadClient>> clients;
  for (int t = firstTable; t < firstTable + tables; ++t)
    for (int k = 0; k < 4; ++k) {
      auto c = std::make_shared<LoadClient>(ioc, t * 4 + k);
      if (!c->Enter(port, "spread-" + std::to_string(t), k == 0, source)) {
        WriteAll(toParent, "F", 1);
        return 1;
      }
      clients.push_back(c);
    }
  char go = 0;
  if (!WriteAll(toParent, "R", 1) || !ReadAll(fromParent, &go, 1)) return 1;
  std::atomic<bool> stop{false};
  for (auto& c : clients) c->Start(1.0, 1, stop);
  std::thread runner([&] { ioc.run(); });
  std::this_thread::sleep_for(std::chrono::duration<double>(kSpreadSeconds));
  stop = true;
  for (auto& c : clients) c->Finish();
  runner.join();
  std::vector<std::int64_t> all;
  std::int64_t received = 0;
  for (auto& c : clients) {
    received += c->received;
    all.insert(all.end(), c->latenciesNs.begin(), c->latenciesNs.end());
  }
  std::int64_t count = static_cast<std::int64_t>(all.size());
  return WriteAll(toParent, &received, sizeof received) &&
                 WriteAll(toParent, &count, sizeof count) &&
                 WriteAll(toParent, all.data(), all.size() * sizeof(std::int64_t))
             ? 0
             : 1;
}

void BM_SpreadOverProcesses(benchmark::State& state) {
  const std::string threads = std::to_string(state.range(1));
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  const int most = static_cast<int>((limit.rlim_cur - 64) / 4);
  int tables = state.range(0) == 0 ? most : std::min(most, static_cast<int>(state.range(0)));
  tables -= tables % kSpreadProcesses;
  const int each = tables / kSpreadProcesses;
  for (auto _ : state) {
    varnel::testing::ServerProcess server(
        {"--threads", threads, "--room-rate-limit", "100000", "--rooms-per-address", "100000"});
    if (!server.port()) return state.SkipWithError("varnel-server did not start");
    struct Child {
      pid_t pid = -1;
      int toChild = -1;
      int fromChild = -1;
    };
    std::vector<Child> children;
    for (int p = 0; p < kSpreadProcesses; ++p) {
      int up[2], down[2];
      if (::pipe(up) != 0 || ::pipe(down) != 0) return state.SkipWithError("no pipes");
      pid_t pid = ::fork();
      if (pid == 0) {
        ::close(up[0]);
        ::close(down[1]);
        std::string source = "127.0.0." + std::to_string(10 + p);
        ::_exit(SeatProcess(server.port(), p * each, each, source, up[1], down[0]));
      }
      ::close(up[1]);
      ::close(down[0]);
      children.push_back({pid, down[1], up[0]});
    }
    bool ready = true;
    for (auto& c : children) {
      char answer = 0;
      ready = ReadAll(c.fromChild, &answer, 1) && answer == 'R' && ready;
    }
    double cpuBefore = ProcessCpuSeconds(server.pid());
    auto start = Clock::now();
    for (auto& c : children) WriteAll(c.toChild, "G", 1);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSpreadSeconds));
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = ProcessCpuSeconds(server.pid()) - cpuBefore;
    std::vector<std::int64_t> all;
    std::int64_t received = 0;
    for (auto& c : children) {
      std::int64_t got = 0, count = 0;
      if (ready && ReadAll(c.fromChild, &got, sizeof got) &&
          ReadAll(c.fromChild, &count, sizeof count)) {
        std::vector<std::int64_t> part(static_cast<std::size_t>(count));
        if (ReadAll(c.fromChild, part.data(), part.size() * sizeof(std::int64_t))) {
          received += got;
          all.insert(all.end(), part.begin(), part.end());
        }
      }
      ::close(c.toChild);
      ::close(c.fromChild);
      ::waitpid(c.pid, nullptr, 0);
    }
    if (!ready || all.empty())
      return state.SkipWithError("a client process could not seat its tables");
    std::sort(all.begin(), all.end());
    auto pct = [&](double q) {
      return all[static_cast<std::size_t>(q * (all.size() - 1))] / 1000.0;
    };
    auto [coreCpu, coreP99] = CoreSecond(tables);
    double share = cpu / elapsed;
    state.counters["tables"] = tables;
    state.counters["io_threads"] = static_cast<double>(state.range(1));
    state.counters["client_processes"] = kSpreadProcesses;
    state.counters["server_cpu_share"] = share;
    state.counters["p50_us"] = pct(0.50);
    state.counters["p99_us"] = pct(0.99);
    // Every seat's call reaches the four seats of its table once a second.
    state.counters["delivered_share"] = received / (tables * 16.0 * kSpreadSeconds);
    state.counters["tables_per_server_core"] = share > 0 ? tables / share : 0;
    state.counters["core_tables_per_core"] = coreCpu > 0 ? tables / coreCpu : 0;
    state.counters["vs_core"] = share > 0 ? coreCpu / share : 0;
  }
}

void BM_TableRate(benchmark::State& state) {
  RunLoad(state, static_cast<int>(state.range(0)), 1.0);
}
void BM_FullSpeed(benchmark::State& state) {
  RunLoad(state, static_cast<int>(state.range(0)), 0.0);
}

BENCHMARK(BM_TableRate)->Arg(50)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FullSpeed)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_RelayAgainstEcho)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CoreTablesPerCore)->Arg(2500)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
// Tables (0: as many as the descriptor limit allows) and the server's I/O threads.
BENCHMARK(BM_SpreadOverProcesses)
    ->Args({500, 1})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Args({2000, 2})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
