// varnel-server in this process over real loopback sockets: a backend call that waits on the
// store holds up no room traffic, and every socket of the server and of the client library
// sends small frames at once (TCP_NODELAY).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>

#include "platform/rooms/room_client.h"
#include "platform/rooms/web_socket_room_transport.h"
#include "server/backend/backend_routes.h"
#include "server/backend/backend_service.h"
#include "server/rooms/room_service.h"
#include "server/server_app.h"
#include "server/store/sqlite_backend_store.h"
#include "tests/http_test_client.h"
#include "tests/pump_until.h"
#include "tests/room_test_socket.h"

namespace {

using namespace server::store;
using varnel::testing::TestSocket;

// A store whose logins, once Hold() was called, wait until the test lets them go; everything
// else passes through.
class HeldStore final : public BackendStore {
 public:
  // The wrapper owns the inner store, and mutex_ guards only holding_ and held_. No call into the
  // inner store runs under that lock, so a waiting login cannot block another store call through
  // this class.
  explicit HeldStore(std::unique_ptr<BackendStore> inner) : inner_(std::move(inner)) {}

  // Affects logins that enter from now on; one that has already passed the check in Login runs
  // through. Tests therefore do their setup logins first.
  void Hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  // True once `logins` logins wait.
  bool WaitUntilHeld(int logins = 1) {
    // The predicate is tested before the first wait, so logins that arrived earlier still count.
    // After ten seconds the answer is false, which fails the caller's assertion instead of hanging
    // the run.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_ >= logins; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    holding_ = false;
    // Several logins can wait on changed_ at once, so all are woken; waking just one would leave
    // the others to their ten-second limit.
    changed_.notify_all();
  }

  // Blocks the calling server thread while the hold is on, which is how the tests keep a worker
  // busy for as long as they need.
  StoreResult<LoginRecord> Login(const NewPlayer& player, const std::string& ticketHash,
                                 std::int64_t now, std::int64_t expires) override {
    std::unique_lock lock(mutex_);
    if (holding_) {
      // Counted under the lock before waiting. The same condition variable serves both directions:
      // this notify wakes WaitUntilHeld, and the one in Release wakes the logins.
      ++held_;
      changed_.notify_all();
      // The limit matters when a test returns early without Release: the future from std::async
      // blocks in its destructor until the login ends, and here it ends after ten seconds at most.
      changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !holding_; });
    }
    // Unlocked before the real login, so that Release, Hold and other logins do not wait for the
    // database.
    lock.unlock();
    return inner_->Login(player, ticketHash, now, expires);
  }

  // This and the overrides below never look at holding_ or take mutex_, so they go ahead even
  // while logins are held.
  StoreResult<Done> PutTitle(const TitleRecord& t, const std::map<std::string, std::string>& d,
                             const std::vector<NewsItem>& n) override {
    return inner_->PutTitle(t, d, n);
  }
  StoreResult<TitleRecord> GetTitle(const std::string& id) override { return inner_->GetTitle(id); }
  StoreResult<std::map<std::string, std::string>> GetTitleData(const std::string& id) override {
    return inner_->GetTitleData(id);
  }
  StoreResult<std::vector<NewsItem>> GetNews(const std::string& id, int count) override {
    return inner_->GetNews(id, count);
  }
  StoreResult<SessionRecord> FindSession(const std::string& hash, std::int64_t now) override {
    return inner_->FindSession(hash, now);
  }
  StoreResult<Done> PurgeSessions(std::int64_t now) override { return inner_->PurgeSessions(now); }
  StoreResult<PlayerRecord> GetPlayer(const std::string& id) override {
    return inner_->GetPlayer(id);
  }
  StoreResult<Done> SetDisplayName(const std::string& id, const std::string& name) override {
    return inner_->SetDisplayName(id, name);
  }
  StoreResult<Done> SetAvatarUrl(const std::string& id, const std::string& url) override {
    return inner_->SetAvatarUrl(id, url);
  }
  StoreResult<std::map<std::string, UserDataEntry>> GetUserData(const std::string& id,
                                                                const std::vector<std::string>& k,
                                                                bool publicOnly) override {
    return inner_->GetUserData(id, k, publicOnly);
  }
  StoreResult<std::int64_t> SetUserData(
      const std::string& id, const std::vector<std::pair<std::string, UserDataEntry>>& w) override {
    return inner_->SetUserData(id, w);
  }
  StoreResult<std::map<std::string, std::int64_t>> GetBalances(const std::string& id) override {
    return inner_->GetBalances(id);
  }
  StoreResult<CurrencyChange> ChangeCurrency(const std::string& id,
                                             const CurrencyRequest& r) override {
    return inner_->ChangeCurrency(id, r);
  }
  StoreResult<std::vector<StatisticValue>> GetStatistics(
      const std::string& id, const std::vector<StatisticKey>& keys) override {
    return inner_->GetStatistics(id, keys);
  }
  StoreResult<std::vector<StatisticValue>> AddStatistics(const std::string& id,
                                                         const std::vector<StatisticValue>& d,
                                                         std::int64_t now) override {
    return inner_->AddStatistics(id, d, now);
  }
  StoreResult<std::vector<LeaderboardRow>> GetLeaderboard(const std::string& title,
                                                          const StatisticKey& key, int start,
                                                          int count) override {
    return inner_->GetLeaderboard(title, key, start, count);
  }
  StoreResult<Done> AddFriend(const std::string& a, const std::string& b,
                              std::int64_t now) override {
    return inner_->AddFriend(a, b, now);
  }
  StoreResult<Done> RemoveFriend(const std::string& a, const std::string& b) override {
    return inner_->RemoveFriend(a, b);
  }
  StoreResult<std::vector<FriendRow>> ListFriends(const std::string& id) override {
    return inner_->ListFriends(id);
  }

 private:
  std::unique_ptr<BackendStore> inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  // Logins that have had to wait so far. It never goes down, so after a second Hold the earlier
  // arrivals would still count towards WaitUntilHeld.
  int held_ = 0;
};

// The server with rooms and a backend over `store`, on one I/O thread: the worst case for a
// handler that would block it.
struct InProcessServer {
  server::ServerApp app;
  std::uint16_t port = 0;

  // The store is shared: a test that keeps its own pointer to the HeldStore controls the very
  // object the service calls. Rooms and routes are installed before Start, so they are in place
  // when the first request comes.
  explicit InProcessServer(std::shared_ptr<BackendStore> store) : app(Options()) {
    server::rooms::Install(app.services());
    auto service = std::make_shared<server::backend::BackendService>(
        std::move(store), server::backend::BackendSettings{});
    server::backend::RegisterRoutes(app.services().router(), service);
    std::string error;
    // Port 0 stands for a failed start. The check is an EXPECT because gtest's ASSERT needs a
    // function returning void, which a constructor is not; the test body therefore runs on after a
    // failure.
    port = app.Start(&error).value_or(0);
    EXPECT_NE(port, 0) << error;
  }

  // Static, so it can be called while app is still being initialised, and tests can read the
  // worker count from it instead of repeating the number.
  static server::ServerOptions Options() {
    server::ServerOptions o;
    o.threads = 1;
    // With two workers, one held login leaves one worker free and two held logins leave none; the
    // tests use both cases.
    o.workers = 2;
    return o;
  }
};

TEST(ServerSockets, RoomPingsAreAnsweredWhileABackendCallWaitsOnTheStore) {
  // An in-memory SQLite database starts empty for this test and leaves no file behind.
  auto store = std::make_shared<HeldStore>(SqliteBackendStore::Open(":memory:"));
  InProcessServer server(store);
  TestSocket room(server.port);
  store->Hold();

  // Post blocks until the answer comes, so it needs a thread of its own; launch::async makes sure
  // it starts now and not at get().
  auto login = std::async(std::launch::async, [port = server.port] {
    varnel::testing::HttpTestClient http(port);
    return http.Post("/v1/LoginWithCustomId",
                     {{"titleId", "T"}, {"customId", "held"}, {"createAccount", true}});
  });
  // The pings prove something only once the login is waiting inside the store, so nothing is sent
  // before this.
  ASSERT_TRUE(store->WaitUntilHeld());
  for (int i = 0; i < 3; ++i) {
    room.Send({{"t", "ping"}, {"c", i}});
    // The number comes back in the pong, which ties each answer to its own ping: 0, 1, 2.
    EXPECT_EQ(room.Next("pong")["c"], i);
  }
  // The clock routes are cheap and answer on the I/O thread beside the held call.
  varnel::testing::HttpTestClient http(server.port);
  EXPECT_EQ(http.Get("/v1/time").status, 200);
  // A zero wait only asks for the state. A timeout means the login is still pending, so the pings
  // and the time request did overlap with it.
  EXPECT_EQ(login.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  store->Release();
  EXPECT_EQ(login.get().status, 200);
}

TEST(ServerSockets, ACachedBoardIsAnsweredWhileEveryWorkerWaitsOnTheStore) {
  auto store = std::make_shared<HeldStore>(SqliteBackendStore::Open(":memory:"));
  InProcessServer server(store);
  varnel::testing::HttpTestClient http(server.port);
  // Makes a new client for each call, because the held logins run this on several threads at once.
  auto login = [port = server.port](const std::string& device) {
    varnel::testing::HttpTestClient client(port);
    return client.Post("/v1/LoginWithCustomId",
                       {{"titleId", "T"}, {"customId", device}, {"createAccount", true}});
  };
  std::string ticket = login("reader").body["data"]["sessionTicket"];
  const nlohmann::json top = {{"statisticName", "HighScoreLeaderboard"}, {"maxResultsCount", 100}};
  // Read before the hold, while workers are free: this puts the board in memory and gives the
  // answer to compare with later.
  auto first = http.Post("/v1/GetLeaderboard", top, ticket);
  ASSERT_EQ(first.status, 200);

  store->Hold();
  std::vector<std::future<varnel::testing::HttpAnswer>> held;
  for (int i = 0; i < InProcessServer::Options().workers; ++i)
    held.push_back(std::async(std::launch::async, login, "held-" + std::to_string(i)));
  // The reader's login ran before Hold and was not counted, so a count of 2 means that both
  // workers are taken.
  ASSERT_TRUE(store->WaitUntilHeld(InProcessServer::Options().workers));
  // No worker is free: the board read by a known session is answered from memory.
  auto again = http.Post("/v1/GetLeaderboard", top, ticket);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, first.body);
  // Had the second read needed a worker, it could not have been answered before a login reached
  // its ten-second limit, and that login's future would no longer be pending here.
  for (auto& h : held) EXPECT_EQ(h.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  store->Release();
  for (auto& h : held) EXPECT_EQ(h.get().status, 200);
}

// Every TCP socket of this process connected to or accepted on `port`, with its TCP_NODELAY.
std::vector<bool> NoDelayOfSocketsOn(std::uint16_t port) {
  std::vector<bool> out;
  // Lists every open descriptor of the process. Server and clients share this process, so both
  // ends of each connection turn up.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_in self{}, peer{};
    socklen_t len = sizeof self;
    // Fails for descriptors that are not sockets, such as files and the directory being read; the
    // family check drops Unix and IPv6 sockets.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len) != 0 ||
        self.sin_family != AF_INET)
      continue;
    // The length is both input and output, so it is set again before each call.
    len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;  // listener
    // An accepted socket has the port as its own, a client socket has it as its peer's. Both are
    // stored in network byte order, hence ntohs.
    if (ntohs(self.sin_port) != port && ntohs(peer.sin_port) != port) continue;
    int on = 0;
    len = sizeof on;
    ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &len);
    out.push_back(on != 0);
  }
  return out;
}

struct JoinedLog : platform::RoomCallbacks {
  bool joined = false;
  void OnJoinedRoom() override { joined = true; }
};

TEST(ServerSockets, EverySocketOfTheServerAndTheClientLibrarySetsNoDelay) {
  engine::MainThread::Clear();
  InProcessServer server(SqliteBackendStore::Open(":memory:"));
  auto client = platform::MakeWebSocketRoomClient("127.0.0.1", server.port);
  JoinedLog log;
  // Registered before connecting, so that no callback can come too early to be seen.
  client->AddCallbackTarget(&log);
  client->ConnectUsingSettings();
  ASSERT_TRUE(varnel::testing::PumpUntil([&] { return client->IsConnectedAndReady(); }));
  client->CreateRoom("nodelay", platform::RoomOptions{});
  ASSERT_TRUE(varnel::testing::PumpUntil([&] { return log.joined; }));
  varnel::testing::HttpTestClient http(server.port);
  ASSERT_EQ(http.Get("/v1/time").status, 200);  // a kept-alive HTTP connection too

  // Both ends of the room connection and of the HTTP one.
  std::vector<bool> sockets = NoDelayOfSocketsOn(server.port);
  // Two connections with two ends each. The size is checked as well as the count of true values,
  // since four true and one false would also count 4.
  EXPECT_EQ(sockets.size(), 4u);
  EXPECT_EQ(std::count(sockets.begin(), sockets.end(), true), 4);
  // The log is declared after the client and would be destroyed first, so the client is let go
  // here while its callback target still exists.
  client.reset();
  engine::MainThread::Clear();
}

}  // namespace
