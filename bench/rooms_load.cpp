// Load on the room service: N rooms of four clients over loopback WebSockets against a
// varnel-server child process, sending calls to All at a card table's rate (one call per client
// per second) or as fast as a window of eight calls in flight per client allows. Reports
// deliveries per second per server CPU-second and the relay latency (send to receipt) at the
// 50th and 99th percentile. Every run is bounded to a few seconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/net/asio.h"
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

// CPU seconds the process has used so far (user + system).
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  double utime = 0, stime = 0;
  fields >> utime >> stime;
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class LoadClient : public std::enable_shared_from_this<LoadClient> {
 public:
  LoadClient(net::io_context& ioc, int id)
      : ws_(net::make_strand(ioc)), timer_(ws_.get_executor()), id_(id) {}

  // Set-up, blocking: connect and enter the room.
  bool Enter(std::uint16_t port, const std::string& room, bool create) {
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return false;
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
    varnel::testing::ServerProcess server({"--room-rate-limit", "100000"});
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

void BM_TableRate(benchmark::State& state) {
  RunLoad(state, static_cast<int>(state.range(0)), 1.0);
}
void BM_FullSpeed(benchmark::State& state) {
  RunLoad(state, static_cast<int>(state.range(0)), 0.0);
}

BENCHMARK(BM_TableRate)->Arg(50)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FullSpeed)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
