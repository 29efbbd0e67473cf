// The varnel-server executable: it reports its port, answers on it and stops cleanly.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/net/asio.h"
#include "tests/room_test_socket.h"
#include "tests/server_process.h"

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
using varnel::testing::ServerProcess;

// The exit status and standard output of varnel-server run with `args` (stderr dropped).
std::pair<int, std::string> RunServer(const std::string& args) {
  // The shell drops stderr, so the returned text is standard output alone; a caller can tell from
  // an empty string that a message did not go there.
  std::string command =
      std::string(VARNEL_BINARY_DIR) + "/bin/varnel-server " + args + " 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  // Read to end of file before pclose, so a child with much to print cannot block on a full pipe
  // while this side waits for it to exit.
  std::string out;
  char buffer[512];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = ::pclose(pipe);
  // pclose gives a wait status, not an exit code: an exit with 2 comes back as 2, while a child
  // ended by a signal comes back as -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The HTTP status of GET /v1/health at address:port, or 0 when nothing answers there.
int Health(const std::string& address, std::uint16_t port) {
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  beast::error_code ec;
  // The error_code overload turns a refused connection into 0 instead of an exception, which lets
  // a test expect that nobody listens.
  stream.connect(net::ip::tcp::endpoint(net::ip::make_address(address), port), ec);
  if (ec) return 0;
  beast::http::request<beast::http::string_body> req(beast::http::verb::get, "/v1/health", 11);
  req.set(beast::http::field::host, address);
  beast::http::write(stream, req, ec);
  beast::flat_buffer buffer;
  beast::http::response<beast::http::string_body> res;
  // A failed write skips the read, so ec still holds the first error and the result is 0.
  if (!ec) beast::http::read(stream, buffer, res, ec);
  return ec ? 0 : res.result_int();
}

// Linux keeps one directory per live thread under /proc/PID/task, so counting the entries counts
// the threads at that moment.
int ThreadsOf(pid_t pid) {
  int n = 0;
  for (auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    (void)entry;
    ++n;
  }
  return n;
}

TEST(VarnelServer, HelpGoesToStandardOutputAndExitsZeroAndBadValuesExitTwo) {
  auto [status, out] = RunServer("--help");
  EXPECT_EQ(status, 0);
  for (const char* option :
       {"--listen", "--threads", "--workers", "--room-rate-limit", "--rooms-per-minute",
        "--rooms-per-address", "--leaderboard-max-start"})
    EXPECT_NE(out.find(option), std::string::npos) << option;
  for (const char* bad : {"--threads 0", "--threads 257", "--threads x", "--workers 0",
                          "--room-rate-limit 0", "--rooms-per-minute 0", "--rooms-per-address -1",
                          "--leaderboard-max-start -1", "--nonsense"}) {
    auto [code, text] = RunServer(bad);
    EXPECT_EQ(code, 2) << bad;
    EXPECT_TRUE(text.empty()) << bad;  // the usage goes to stderr
  }
  // The option is well formed here and only its address is unusable, so the exit code is 1, not
  // the 2 of a usage error.
  EXPECT_EQ(RunServer("--port 0 --listen not-an-address").first, 1);
}

TEST(VarnelServer, ListenBindsTheGivenAddressOnly) {
  ServerProcess server({"--listen", "127.0.0.2"});
  ASSERT_NE(server.port(), 0);
  EXPECT_EQ(Health("127.0.0.2", server.port()), 200);
  EXPECT_EQ(Health("127.0.0.1", server.port()), 0);
}

TEST(VarnelServer, ThreadsAndWorkersSetTheThreadsItRuns) {
  ServerProcess few({"--threads", "1", "--workers", "1"});
  ServerProcess more({"--threads", "3", "--workers", "4"});
  ASSERT_NE(few.port(), 0);
  ASSERT_NE(more.port(), 0);
  // Subtracting cancels the threads both servers have whatever their options: 3 - 1 = 2 more from
  // --threads and 4 - 1 = 3 more from --workers.
  EXPECT_EQ(ThreadsOf(more.pid()) - ThreadsOf(few.pid()), 2 + 3);
  EXPECT_EQ(Health("127.0.0.1", few.port()), 200);
}

TEST(VarnelServer, ByDefaultItRunsAnIoThreadForEachCoreItMayUseAtMostFour) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) cpus.push_back(cpu);
  for (std::size_t allowed : {std::size_t{1}, std::size_t{8}}) {
    // A machine with too few cores skips the larger case; with 4 cores only the single-core case
    // runs.
    if (allowed > cpus.size()) continue;
    // The server inherits the cores of the thread that starts it.
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t i = 0; i < allowed; ++i) CPU_SET(cpus[i], &some);
    ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
    ServerProcess byDefault;
    // Started under the same mask, this server is the yardstick: 1 core asks for 1 thread, 8 cores
    // ask for 4.
    ServerProcess asked({"--threads", std::to_string(std::min<std::size_t>(allowed, 4))});
    ::sched_setaffinity(0, sizeof all, &all);
    // The full mask is restored before these checks because a failing ASSERT returns at once and
    // would leave later tests on the reduced cores.
    ASSERT_NE(byDefault.port(), 0);
    ASSERT_NE(asked.port(), 0);
    EXPECT_EQ(ThreadsOf(byDefault.pid()), ThreadsOf(asked.pid())) << allowed << " cores";
  }
}

// How many of `count` back-to-back pings are answered before the server cuts the client off.
int PongsOf(std::uint16_t port, int count) {
  varnel::testing::TestSocket socket(port);
  // All pings go out before any answer is read, so the client's pace does not depend on the
  // server's replies.
  for (int i = 0; i < count; ++i) socket.Send({{"t", "ping"}, {"c", i}});
  int pongs = 0;
  while (pongs < count && !socket.Next("pong").is_null()) ++pongs;
  return pongs;
}

TEST(VarnelServer, RoomRateLimitCutsOffAFasterClient) {
  ServerProcess strict({"--room-rate-limit", "5"});  // a burst of 10, then 5 a second
  ServerProcess lenient;
  ASSERT_NE(strict.port(), 0);
  // The 2 above the burst of 10 leave room for refill while the pings arrive: at 5 a second, 2
  // more take 0.4 seconds.
  EXPECT_LE(PongsOf(strict.port(), 40), 12);
  EXPECT_EQ(PongsOf(lenient.port(), 40), 40);
}

TEST(VarnelServer, ListensOnReportedPortAndStopsOnSigterm) {
  varnel::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0);
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), server.port()));
  beast::http::request<beast::http::string_body> req(beast::http::verb::get, "/v1/health", 11);
  req.set(beast::http::field::host, "127.0.0.1");
  beast::http::write(stream, req);
  beast::flat_buffer buffer;
  beast::http::response<beast::http::string_body> res;
  beast::http::read(stream, buffer, res);
  EXPECT_EQ(res.result_int(), 200);
  stream.close();
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
