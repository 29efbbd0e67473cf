// The backend client's two implementations run the same script and must answer alike: over
// HTTP against varnel-server, and in process over the server's own service.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/main_thread.h"
#include "engine/core/time.h"
#include "engine/net/asio.h"
#include "platform/backend/http_backend_client.h"
#include "platform/backend/in_process_backend.h"
#include "tests/server_process.h"

namespace {

using namespace platform;

// Runs frames until the condition holds, or about ten seconds of real time passed.
bool RunUntil(const std::function<bool()>& done) {
  // At 10000 passes of at least 1 ms each the limit is ten seconds or more, while engine time is
  // advanced by up to 10000 / 64 = 156.25. The second done() check skips the sleep when the
  // condition was met during this pass.
  for (int i = 0; i < 10000 && !done(); ++i) {
    engine::Time::Advance(1.0 / 64);
    engine::MainThread::Drain();
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// Makes one asynchronous call look synchronous: start gets a callback that stores the result, and
// frames run until it has come. T cannot be deduced from the lambdas passed in, so each caller
// names it. Without an answer the test is marked failed and a default result returned.
template <class T>
BackendResult<T> Await(const std::function<void(BackendClient::Callback<T>)>& start) {
  std::optional<BackendResult<T>> result;
  int answers = 0;
  start([&](const BackendResult<T>& r) {
    result = r;
    ++answers;
  });
  EXPECT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(answers, 1);
  return result.value_or(BackendResult<T>{});
}

// Members are destroyed in reverse order, so both clients are gone before the server process they
// talk to.
struct Backend {
  std::unique_ptr<varnel::testing::ServerProcess> server;  // only over HTTP
  std::unique_ptr<BackendClient> a;
  std::unique_ptr<BackendClient> b;
};

class BackendClientBoth : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    engine::MainThread::Clear();
    engine::Time::Reset();
    if (GetParam()) {
      backend_.server = std::make_unique<varnel::testing::ServerProcess>(
          std::vector<std::string>{"--login-rate", "0", "--stat-interval", "0"});
      // A failed ASSERT in SetUp() also keeps the test body from running, so no call is made
      // through a null client.
      ASSERT_NE(backend_.server->port(), 0);
      HttpBackendOptions options;
      options.baseUrl = "http://127.0.0.1:" + std::to_string(backend_.server->port());
      backend_.a = std::make_unique<HttpBackendClient>(options);
      backend_.b = std::make_unique<HttpBackendClient>(options);
    } else {
      // One in-process client plays both players by logging in again.
      backend_.a = std::make_unique<InProcessBackend>();
    }
  }
  void TearDown() override { engine::MainThread::Clear(); }
  Backend backend_;
};

// One long script in which later steps rest on earlier ones: the balance, name, avatar and
// friendship set along the way are checked further down, so a step cannot be moved or dropped
// alone.
TEST_P(BackendClientBoth, ScriptOfEveryCall) {
  BackendClient& a = *backend_.a;
  auto login = Await<BackendLogin>([&](auto cb) { a.LoginWithCustomId("TITLE", "device-a", cb); });
  ASSERT_TRUE(login.ok) << login.error.errorMessage;
  EXPECT_TRUE(login.value.newlyCreated);
  ASSERT_TRUE(login.value.payload.virtualCurrency);
  EXPECT_EQ(login.value.payload.virtualCurrency->at("CN"), 1000);
  ASSERT_TRUE(login.value.payload.accountInfo);
  EXPECT_EQ(login.value.payload.accountInfo->playerId, login.value.playerId);
  const std::string idA = login.value.playerId;

  // The second player: its own client over HTTP, the same in-process client logged in again
  // otherwise (which switches that client's session to the second player).
  BackendClient& b = backend_.b ? *backend_.b : a;
  auto second = Await<BackendLogin>([&](auto cb) { b.LoginWithCustomId("TITLE", "device-b", cb); });
  ASSERT_TRUE(second.ok);
  const std::string idB = second.value.playerId;
  if (!backend_.b) {
    // Back to the first player for the rest of the script.
    ASSERT_TRUE(
        Await<BackendLogin>([&](auto cb) { a.LoginWithCustomId("TITLE", "device-a", cb); }).ok);
  }

  auto version = Await<std::int64_t>([&](auto cb) {
    a.UpdateUserData({{"lastReward", "3"}, {"lastRewardTime", "2025-01-06T07:08:09Z"}}, true, cb);
  });
  EXPECT_TRUE(version.ok);
  EXPECT_TRUE(Await<std::int64_t>([&](auto cb) {
                a.UpdateUserData({{"pushid", "p-a"}}, false, cb);
              }).ok);
  auto own = Await<std::map<std::string, BackendUserDataRecord>>(
      [&](auto cb) { a.GetUserData("", {}, cb); });
  ASSERT_TRUE(own.ok);
  // Two records from the first update and one from the second: an update adds to the stored data
  // and does not replace it.
  EXPECT_EQ(own.value.size(), 3u);
  EXPECT_EQ(own.value["lastReward"].value, "3");
  // pushid was sent with false as its flag, and is expected to come back public.
  EXPECT_TRUE(own.value["pushid"].isPublic);

  auto named = Await<std::string>([&](auto cb) { a.UpdateDisplayName("Ann", cb); });
  EXPECT_EQ(named.value, "Ann");
  EXPECT_TRUE(Await<BackendDone>([&](auto cb) { a.UpdateAvatarUrl("4", cb); }).ok);
  auto account = Await<BackendAccountInfo>([&](auto cb) { a.GetAccountInfo(idB, cb); });
  ASSERT_TRUE(account.ok);
  EXPECT_EQ(account.value.playerId, idB);
  EXPECT_FALSE(Await<BackendAccountInfo>([&](auto cb) { a.GetAccountInfo("NOBODY", cb); }).ok);

  // The account holds 1000, so taking 1500 stops at 0 and reports the change really made, -1000.
  // Adding 25 next gives 25, which shows that the missing 500 is not carried as a debt.
  auto coins = Await<BackendCurrency>([&](auto cb) { a.SubtractVirtualCurrency("CN", 1500, cb); });
  EXPECT_EQ(coins.value.balance, 0);
  EXPECT_EQ(coins.value.balanceChange, -1000);
  EXPECT_EQ(
      Await<BackendCurrency>([&](auto cb) { a.AddVirtualCurrency("CN", 25, cb); }).value.balance,
      25);

  EXPECT_TRUE(
      Await<BackendDone>([&](auto cb) { a.UpdateStatistic("WeeklyLeaderboard", 1, cb); }).ok);
  EXPECT_TRUE(
      Await<BackendDone>([&](auto cb) { a.UpdateStatistic("HighScoreLeaderboard", 1, cb); }).ok);
  auto board = Await<BackendLeaderboard>(
      [&](auto cb) { a.GetLeaderboard("WeeklyLeaderboard", 0, 100, cb); });
  ASSERT_TRUE(board.ok);
  // Only the first player has sent a statistic, so one entry is expected, at position 0, with the
  // name and avatar set above.
  ASSERT_EQ(board.value.entries.size(), 1u);
  EXPECT_EQ(board.value.entries[0].playerId, idA);
  EXPECT_EQ(board.value.entries[0].displayName, "Ann");
  EXPECT_EQ(board.value.entries[0].avatarUrl, "4");
  EXPECT_EQ(board.value.entries[0].position, 0);
  EXPECT_FALSE(board.value.nextReset.empty());

  auto added = Await<std::string>([&](auto cb) { a.AddFriend(idB, cb); });
  EXPECT_EQ(added.value, idB);
  // Adding the same friend twice is an error, not a silent success, and its name must match in
  // both implementations.
  auto again = Await<std::string>([&](auto cb) { a.AddFriend(idB, cb); });
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.error.error, "AlreadyFriends");
  EXPECT_FALSE(again.error.errorMessage.empty());
  auto friends = Await<std::vector<BackendFriend>>([&](auto cb) { a.GetFriendsList(cb); });
  ASSERT_EQ(friends.value.size(), 1u);
  EXPECT_EQ(friends.value[0].friendPlayerId, idB);
  EXPECT_TRUE(Await<BackendDone>([&](auto cb) { a.RemoveFriend(idB, cb); }).ok);
  EXPECT_EQ(Await<BackendDone>([&](auto cb) { a.RemoveFriend(idB, cb); }).error.errorCode, 1004);

  auto news = Await<std::vector<BackendNewsItem>>([&](auto cb) { a.GetTitleNews("TITLE", 1, cb); });
  EXPECT_TRUE(news.ok);
  EXPECT_TRUE(news.value.empty());
}

// The parameter is true for HTTP, and the names given here replace the bare index in the test's
// name.
INSTANTIATE_TEST_SUITE_P(HttpAndInProcess, BackendClientBoth, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Http" : "InProcess"; });

TEST(HttpBackendClient, UnreachableOrSilentServersFailWithinTheTimeout) {
  engine::MainThread::Clear();
  namespace net = boost::asio;
  // This context is never run and accept is never called; the system's listen queue completes the
  // connection, and the request then waits unanswered.
  net::io_context ioc;
  // A listener that accepts and never answers.
  net::ip::tcp::acceptor silent(ioc, net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  const auto silentPort = silent.local_endpoint().port();
  // A port that was free a moment ago: nothing listens there.
  std::uint16_t closedPort;
  {
    net::ip::tcp::acceptor probe(ioc,
                                 net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    // The port is read while the probe is open; leaving the block closes it, so connecting there
    // is refused.
    closedPort = probe.local_endpoint().port();
  }
  for (std::uint16_t port : {silentPort, closedPort}) {
    HttpBackendClient client({"http://127.0.0.1:" + std::to_string(port), 0.3});
    auto start = std::chrono::steady_clock::now();
    auto r = Await<std::vector<BackendNewsItem>>([&](auto cb) { client.GetTitleNews("T", 1, cb); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.errorCode, kBackendServiceUnavailable) << port;
    // The bound is far above the 0.3 given to the client, which leaves room for slow machines, yet
    // below the ten seconds after which Await gives up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  engine::MainThread::Clear();
}

}  // namespace
