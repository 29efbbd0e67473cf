// The game backend through real HTTP against a varnel-server child process on loopback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/http_test_client.h"
#include "tests/server_process.h"

namespace {

using nlohmann::json;
using varnel::testing::HttpAnswer;
using varnel::testing::HttpTestClient;
using varnel::testing::ServerProcess;
namespace fs = std::filesystem;

// The title file and the login bodies share this id, so the logins name the title the server was
// started with.
constexpr const char* kTitle = "VARNEL_TEST";

// Owns a directory for as long as the object lives. Declare it before a server that works in it:
// locals are destroyed in reverse order, so the server object goes first and the directory after
// it.
class TempDir {
 public:
  // The process id keeps test processes running at the same time apart, and the counter keeps
  // directories within one process apart: the fixture's own and a test's extra one get names
  // ending in, say, -0 and -1.
  TempDir()
      : path_(fs::temp_directory_path() / ("varnel-backend-http-" + std::to_string(::getpid()) +
                                           "-" + std::to_string(counter_++))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// Writes the title configuration the tests count on: 1000 starting coins, one titleData value that
// is an object and one that is a plain string, and two news items with the older first, so an
// answer in file order would fail the news check.
std::string WriteTitleFile(const TempDir& dir) {
  json title = {
      {"titleId", kTitle},
      {"initialCoins", 1000},
      {"titleData", {{"photongameversion", {{"punVerAndroid", 12}}}, {"usevivoxchat", "false"}}},
      {"news",
       {{{"newsId", "n1"}, {"timestamp", "2025-01-01T10:00:00Z"}, {"title", "Old"}, {"body", "a"}},
        {{"newsId", "n2"},
         {"timestamp", "2025-01-05T10:00:00Z"},
         {"title", "New"},
         {"body", "b"}}}}};
  std::string path = (dir.path() / "title.json").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before a server is given its path.
  std::ofstream(path) << title.dump();
  return path;
}

// With createAccount set, the first login under an id makes the account and later ones return to
// it. The info part asks for the payload in which the tests read coins, title data and user data.
json LoginBody(const std::string& customId) {
  return {{"titleId", kTitle},
          {"customId", customId},
          {"createAccount", true},
          {"info",
           {{"virtualCurrency", true},
            {"profile", {{"displayName", true}, {"avatarUrl", true}}},
            {"statistics", true},
            {"titleData", "all"},
            {"accountInfo", true},
            {"userData", "all"}}}};
}

struct Player {
  std::string ticket;
  std::string id;
};

// Uses EXPECT because ASSERT can't be used in a function that returns a value. A field absent from
// the answer's data becomes an empty string, so a failed login also shows up in the caller's later
// checks.
Player Login(HttpTestClient& client, const std::string& customId) {
  HttpAnswer a = client.Post("/v1/LoginWithCustomId", LoginBody(customId));
  EXPECT_EQ(a.status, 200) << a.body.dump();
  return {a.body["data"].value("sessionTicket", ""), a.body["data"].value("playerId", "")};
}

// The extra pair of braces makes statistics an array holding one object. The value is an increment
// of one win, not a total, and the server refuses other values, as the case with 50 shows.
json Win(const char* statistic) {
  return {{"statistics", {{{"statisticName", statistic}, {"value", 1}}}}};
}

json Board(const char* statistic, int count) {
  return {{"statisticName", statistic},
          {"startPosition", 0},
          {"maxResultsCount", count},
          {"profile", {{"displayName", true}, {"avatarUrl", true}}}};
}

class BackendHttp : public ::testing::Test {
 protected:
  // The two zeros lift the limits on logins and statistic updates, which the leaderboard test
  // needs for its 150 logins and 825 quick updates. The extra options go last, so a test that
  // repeats --login-rate or --stat-interval relies on the later one winning. Each call writes the
  // same title.json again at the same path.
  std::vector<std::string> Args(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {
        "--title-data", WriteTitleFile(dir_), "--login-rate", "0", "--stat-interval", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  // Holds the title file, and is new for each test because googletest builds a fresh fixture.
  // Tests that restart a server keep its data in a separate TempDir.
  TempDir dir_;
};

// One server and two accounts carry through the whole test, so the order of steps matters: the
// checks after the table read the data, coins and friends that its rows left behind.
TEST_F(BackendHttp, EveryCallAnswersItsSuccessAndErrorCases) {
  ServerProcess server(Args());
  ASSERT_NE(server.port(), 0);
  HttpTestClient client(server.port());

  HttpAnswer first = client.Post("/v1/LoginWithCustomId", LoginBody("device-a"));
  ASSERT_EQ(first.status, 200) << first.body.dump();
  const json& data = first.body["data"];
  EXPECT_TRUE(data["newlyCreated"].get<bool>());
  EXPECT_EQ(data["payload"]["virtualCurrency"]["CN"], 1000);
  EXPECT_EQ(data["payload"]["titleData"]["usevivoxchat"], "false");
  // A titleData value that is an object in the title file reaches the client as JSON text and has
  // to be parsed again, while the string value above arrives unchanged.
  EXPECT_EQ(json::parse(data["payload"]["titleData"]["photongameversion"].get<std::string>()),
            json({{"punVerAndroid", 12}}));
  EXPECT_TRUE(data["payload"]["userData"].empty());
  Player a{data["sessionTicket"], data["playerId"]};
  // The same device id must lead back to the same player. This login must not end the first
  // session either, since the ticket in a is used for the rest of the test.
  HttpAnswer second = client.Post("/v1/LoginWithCustomId", LoginBody("device-a"));
  EXPECT_FALSE(second.body["data"]["newlyCreated"].get<bool>());
  EXPECT_EQ(second.body["data"]["playerId"], a.id);
  Player b = Login(client, "device-b");

  // Table of single calls: who calls, what, and the status and error number expected.
  const std::string none, stale = "0123456789ABCDEF";
  struct Case {
    const char* what;
    // A reference, so the strings it names have to outlive the table; the two constants and both
    // players are declared before it.
    const std::string& ticket;
    const char* path;
    json body;
    int status;
    int errorCode;  // 0 on success
  };
  // Rows run from top to bottom against shared state. The duplicate gets 409 only because the row
  // before it added the friend, and with the currency rows swapped the coins would go 1000, 1040,
  // 0 and end at 0 instead of 40.
  const Case cases[] = {
      {"no ticket", none, "/v1/GetFriendsList", json::object(), 401, 1001},
      {"stale ticket", stale, "/v1/GetUserData", json::object(), 401, 1001},
      {"private write",
       a.ticket,
       "/v1/UpdateUserData",
       {{"data", {{"playerXP", "250"}}}, {"permission", "Private"}},
       200,
       0},
      {"public write",
       a.ticket,
       "/v1/UpdateUserData",
       {{"data", {{"pushid", "push-a"}}}, {"permission", "Public"}},
       200,
       0},
      {"display name", a.ticket, "/v1/UpdateDisplayName", {{"displayName", "Ann"}}, 200, 0},
      {"avatar index", a.ticket, "/v1/UpdateAvatarUrl", {{"imageUrl", "3"}}, 200, 0},
      {"avatar address",
       a.ticket,
       "/v1/UpdateAvatarUrl",
       {{"imageUrl", "http://x/y.png"}},
       400,
       1000},
      {"account of another", b.ticket, "/v1/GetAccountInfo", {{"playerId", a.id}}, 200, 0},
      {"account unknown", b.ticket, "/v1/GetAccountInfo", {{"playerId", "NOBODY"}}, 404, 1002},
      {"subtract below 0",
       a.ticket,
       "/v1/SubtractVirtualCurrency",
       {{"virtualCurrency", "CN"}, {"amount", 5000}},
       200,
       0},
      {"add",
       a.ticket,
       "/v1/AddVirtualCurrency",
       {{"virtualCurrency", "CN"}, {"amount", 40}},
       200,
       0},
      {"unknown currency",
       a.ticket,
       "/v1/AddVirtualCurrency",
       {{"virtualCurrency", "GD"}, {"amount", 40}},
       400,
       1008},
      {"statistic other than 1",
       a.ticket,
       "/v1/UpdateStatistics",
       {{"statistics", {{{"statisticName", "HighScoreLeaderboard"}, {"value", 50}}}}},
       400,
       1007},
      {"add self", a.ticket, "/v1/AddFriend", {{"friendPlayerId", a.id}}, 400, 1005},
      {"add friend", a.ticket, "/v1/AddFriend", {{"friendPlayerId", b.id}}, 200, 0},
      {"add duplicate", a.ticket, "/v1/AddFriend", {{"friendPlayerId", b.id}}, 409, 1003},
      {"add unknown", a.ticket, "/v1/AddFriend", {{"friendPlayerId", "NOBODY"}}, 404, 1002},
      {"remove unknown", a.ticket, "/v1/RemoveFriend", {{"friendPlayerId", "NOBODY"}}, 404, 1004},
      {"news without session",
       none,
       "/v1/GetTitleNews",
       {{"titleId", kTitle}, {"count", 1}},
       200,
       0},
      {"news without title", none, "/v1/GetTitleNews", {{"count", 1}}, 400, 1000},
  };
  for (const Case& c : cases) {
    HttpAnswer r = client.Post(c.path, c.body, c.ticket);
    // EXPECT lets the remaining rows run after a failure, and the row's name tells which one it
    // was.
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.dump();
    // A success body may leave errorCode out; the default of 0 then matches the table.
    EXPECT_EQ(r.body.value("errorCode", 0), c.errorCode) << c.what;
    // The body repeats the HTTP status in its code field, for successes and errors alike.
    EXPECT_EQ(r.body.value("code", 0), c.status) << c.what;
  }

  // Sends a body cut off in the middle, which a json value could not express. The ticket is valid,
  // so the 400 can only come from the body and not from the session check.
  HttpAnswer garbled = client.PostRaw("/v1/UpdateUserData", "{\"data\":", a.ticket);
  EXPECT_EQ(garbled.status, 400);
  EXPECT_EQ(garbled.body["errorCode"], 1000);

  // Another player sees only the public key, whether asked by name or for everything.
  for (json keys : {json({"playerXP", "pushid"}), json(nullptr)}) {
    json req = {{"playerId", a.id}};
    // A null stands for a request without the keys field, which asks for everything.
    if (!keys.is_null()) req["keys"] = keys;
    HttpAnswer r = client.Post("/v1/GetUserData", req, b.ticket);
    // A private key is left out of the answer rather than refused: the call succeeds even when
    // playerXP was asked for by name.
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body["data"]["data"].size(), 1u) << r.body.dump();
    EXPECT_EQ(r.body["data"]["data"]["pushid"]["value"], "push-a");
    EXPECT_FALSE(r.body["data"]["data"].contains("playerXP"));
  }
  // Without a playerId the call reads the caller's own data, where private keys do appear.
  HttpAnswer own = client.Post("/v1/GetUserData", {{"keys", {"playerXP"}}}, a.ticket);
  EXPECT_EQ(own.body["data"]["data"]["playerXP"]["permission"], "Private");
  HttpAnswer account = client.Post("/v1/GetAccountInfo", {{"playerId", a.id}}, b.ticket);
  EXPECT_EQ(account.body["data"]["accountInfo"]["titleInfo"]["displayName"], "Ann");
  // Still the index set earlier: the address refused after it changed nothing.
  EXPECT_EQ(account.body["data"]["accountInfo"]["titleInfo"]["avatarUrl"], "3");

  // Coins: the subtract stopped at 0, the add then counted from there.
  HttpAnswer coins = client.Post("/v1/LoginWithCustomId", LoginBody("device-a"));
  EXPECT_EQ(coins.body["data"]["payload"]["virtualCurrency"]["CN"], 40);

  HttpAnswer friends = client.Post("/v1/GetFriendsList", {{"includeSocialLinks", true}}, a.ticket);
  // Exactly one entry also shows that the refused adds, of self, duplicate and unknown player,
  // left nothing behind. The ASSERT guards the index below.
  ASSERT_EQ(friends.body["data"]["friends"].size(), 1u);
  EXPECT_EQ(friends.body["data"]["friends"][0]["friendPlayerId"], b.id);
  // Friendship goes one way: a added b, and b's own list stays empty.
  EXPECT_TRUE(client.Post("/v1/GetFriendsList", {}, b.ticket).body["data"]["friends"].empty());
  EXPECT_EQ(client.Post("/v1/RemoveFriend", {{"friendPlayerId", b.id}}, a.ticket).status, 200);
  // Removing a former friend again gives the same error as removing somebody unknown.
  EXPECT_EQ(client.Post("/v1/RemoveFriend", {{"friendPlayerId", b.id}}, a.ticket).body["errorCode"],
            1004);
  EXPECT_TRUE(client.Post("/v1/GetFriendsList", {}, a.ticket).body["data"]["friends"].empty());

  // Asks for more items than exist and gets both, newest first, the reverse of their order in the
  // title file.
  HttpAnswer news = client.Post("/v1/GetTitleNews", {{"titleId", kTitle}, {"count", 5}});
  ASSERT_EQ(news.body["data"]["news"].size(), 2u);
  EXPECT_EQ(news.body["data"]["news"][0]["title"], "New");
  EXPECT_EQ(news.body["data"]["news"][1]["title"], "Old");

  HttpAnswer time = client.Get("/v1/time");
  ASSERT_EQ(time.status, 200);
  EXPECT_NE(time.body.value("datetime", "").find("+00:00"), std::string::npos) << time.body.dump();
  HttpAnswer est = client.Get("/api/timezone/EST");
  EXPECT_NE(est.body.value("datetime", "").find("-05:00"), std::string::npos) << est.body.dump();
}

// Checks three rules of the board together: higher values first, equal values in the order they
// were reached, and no more than 100 entries on a page.
TEST_F(BackendHttp, TopHundredOfHundredFiftyInOrderWithPositions) {
  ServerProcess server(Args());
  ASSERT_NE(server.port(), 0);
  HttpTestClient client(server.port());
  const int kPlayers = 150;
  std::vector<Player> players;
  std::vector<int> wins;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(Login(client, "board-" + std::to_string(i)));
    // As 37 and 10 share no factor, ten players in a row get ten different values: 1, 8, 5, 2 and
    // so on. Each value from 1 to 10 thus belongs to 15 players. Values 10 down to 5 fill
    // positions 0 to 89, so the cut at 100 falls inside the tie at 4.
    wins.push_back((i * 37) % 10 + 1);
  }
  // Round r gives one more win to everyone with at least r, so a player reaches its final value
  // in round `wins`, in index order: ties are broken by index.
  for (int round = 1; round <= 10; ++round) {
    for (int i = 0; i < kPlayers; ++i) {
      if (wins[i] < round) continue;
      HttpAnswer r =
          client.Post("/v1/UpdateStatistics", Win("HighScoreLeaderboard"), players[i].ticket);
      // Stops at once, because a single lost win would make the expected order below wrong.
      ASSERT_EQ(r.status, 200) << r.body.dump();
    }
  }
  std::vector<int> expected(kPlayers);
  // Starts in index order, which the stable sort keeps among equal wins. The first two places go
  // to players 7 and 17, both with 10 wins.
  for (int i = 0; i < kPlayers; ++i) expected[i] = i;
  std::stable_sort(expected.begin(), expected.end(),
                   [&](int x, int y) { return wins[x] > wins[y]; });

  HttpAnswer r =
      client.Post("/v1/GetLeaderboard", Board("HighScoreLeaderboard", 100), players[0].ticket);
  ASSERT_EQ(r.status, 200);
  const json& board = r.body["data"]["leaderboard"];
  ASSERT_EQ(board.size(), 100u);
  for (int pos = 0; pos < 100; ++pos) {
    // Positions count from 0, and tied players still get different ones.
    EXPECT_EQ(board[pos]["position"], pos);
    EXPECT_EQ(board[pos]["playerId"], players[expected[pos]].id) << pos;
    EXPECT_EQ(board[pos]["statValue"], wins[expected[pos]]) << pos;
  }
  // One entry over the limit is refused outright, not cut down to 100.
  EXPECT_EQ(client.Post("/v1/GetLeaderboard", Board("HighScoreLeaderboard", 101), players[0].ticket)
                .body["errorCode"],
            1000);
}

// Runs two servers one after the other on the same data directory, with their clocks set an hour
// before and a second after the start of Monday in UTC.
TEST_F(BackendHttp, WeeklyBoardEmptiesAtMondayWhileAllTimeKeepsTotals) {
  TempDir data;
  Player p;
  {
    // The enclosing block destroys this server before the next one opens the same directory.
    // Player p and the directory are declared outside, as both are needed afterwards.
    ServerProcess sunday(Args({"--clock-start", "2025-01-12T23:00:00Z"}), data.path());
    HttpTestClient client(sunday.port());
    p = Login(client, "weekly");
    ASSERT_EQ(client.Post("/v1/UpdateStatistics", Win("WeeklyLeaderboard"), p.ticket).status, 200);
    ASSERT_EQ(client.Post("/v1/UpdateStatistics", Win("HighScoreLeaderboard"), p.ticket).status,
              200);
    // Shows that the win did reach the weekly board, so the empty board on Monday means a reset
    // and not a lost update.
    EXPECT_EQ(client.Post("/v1/GetLeaderboard", Board("WeeklyLeaderboard", 10), p.ticket)
                  .body["data"]["leaderboard"]
                  .size(),
              1u);
  }
  ServerProcess monday(Args({"--clock-start", "2025-01-13T00:00:01Z"}), data.path());
  HttpTestClient client(monday.port());
  // The session of the earlier process still holds.
  HttpAnswer weekly = client.Post("/v1/GetLeaderboard", Board("WeeklyLeaderboard", 10), p.ticket);
  ASSERT_EQ(weekly.status, 200) << weekly.body.dump();
  EXPECT_TRUE(weekly.body["data"]["leaderboard"].empty());
  // One second into Monday the 13th, the next reset is already that of the following Monday, the
  // 20th.
  EXPECT_EQ(weekly.body["data"]["nextReset"], "2025-01-20T00:00:00.000Z");
  HttpAnswer allTime =
      client.Post("/v1/GetLeaderboard", Board("HighScoreLeaderboard", 10), p.ticket);
  ASSERT_EQ(allTime.body["data"]["leaderboard"].size(), 1u);
  EXPECT_EQ(allTime.body["data"]["leaderboard"][0]["statValue"], 1);
}

TEST_F(BackendHttp, MaintenanceAnswers1123AndLoginsPastTheLimitGet429) {
  {
    ServerProcess server(Args({"--maintenance"}));
    HttpTestClient client(server.port());
    HttpAnswer r = client.Post("/v1/LoginWithCustomId", LoginBody("device-m"));
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.body["errorCode"], 1123);
    // News needs no session, yet it is refused during maintenance as well.
    EXPECT_EQ(client.Post("/v1/GetTitleNews", {{"titleId", kTitle}}).body["errorCode"], 1123);
    EXPECT_EQ(client.Get("/v1/time").status, 200);  // the clock is not part of the maintenance
  }
  {
    // A title file that does not parse leaves the backend unavailable, never half configured.
    std::string broken = (dir_.path() / "broken.json").string();
    // This is well-formed JSON, but newsId is a number and the entry has no timestamp, title or
    // body, so it is the content that gets refused and not the syntax.
    std::ofstream(broken) << R"({"titleId": "T", "news": [{"newsId": 1}]})";
    // Args() is not used here, as it would pass the good title file. The server must still start
    // and answer, with the same error as in maintenance.
    ServerProcess server({"--title-data", broken});
    ASSERT_NE(server.port(), 0);
    HttpTestClient client(server.port());
    EXPECT_EQ(client.Post("/v1/LoginWithCustomId", LoginBody("device-m")).body["errorCode"], 1123);
  }
  ServerProcess server(Args({"--login-rate", "3", "--stat-interval", "60"}));
  HttpTestClient client(server.port());
  Player p;
  // Uses up the three logins allowed and keeps the last ticket for the statistics below; the
  // fourth login is the one refused.
  for (int i = 0; i < 3; ++i) p = Login(client, "device-r");
  HttpAnswer refused = client.Post("/v1/LoginWithCustomId", LoginBody("device-r"));
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.body["errorCode"], 1009);
  // Statistics: a won game's pair passes, a second game within the interval does not.
  EXPECT_EQ(client.Post("/v1/UpdateStatistics", Win("WeeklyLeaderboard"), p.ticket).status, 200);
  EXPECT_EQ(client.Post("/v1/UpdateStatistics", Win("HighScoreLeaderboard"), p.ticket).status, 200);
  EXPECT_EQ(client.Post("/v1/UpdateStatistics", Win("WeeklyLeaderboard"), p.ticket).status, 429);
}

// A write that was answered with 200 must survive a sudden kill. Four threads note which of their
// writes were answered, and after a restart on the same directory the stored data is compared with
// those notes.
TEST_F(BackendHttp, KilledServerKeepsEveryAnsweredWrite) {
  TempDir data;
  std::vector<std::string> args = Args();
  // Held by pointer so that a second process can take its place after the kill.
  auto server = std::make_unique<ServerProcess>(args, data.path());
  ASSERT_NE(server->port(), 0);
  // Long and distinctive, so the byte search in the database files can't match it by chance.
  const std::string customId = "kill-device-0123456789";
  Player p;
  {
    HttpTestClient client(server->port());
    p = Login(client, customId);
  }
  const int kWriters = 4;
  // Each writer touches only its own slot here and in coinsAnswered, and neither outer vector is
  // resized while the threads run, so no lock is needed. The main thread reads them after the
  // joins.
  std::vector<std::vector<int>> answered(kWriters);
  std::vector<int> coinsAnswered(kWriters, 0);
  std::atomic<int> total{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // The index w is copied because the loop changes it; the rest is captured by reference and
    // stays alive until the joins.
    writers.emplace_back([&, w] {
      HttpTestClient client(server->port());
      for (int i = 0; i < 100000; ++i) {
        // Keys such as w2_17 are unique across writers and rounds, so no write replaces another
        // although all threads use the same account.
        json body = {
            {"data", {{"w" + std::to_string(w) + "_" + std::to_string(i), std::to_string(i)}}}};
        HttpAnswer r = client.Post("/v1/UpdateUserData", body, p.ticket);
        if (r.status == 0) return;  // the server is gone
        // Noted only once the answer has arrived. A write cut off by the kill may or may not be
        // stored, and is not demanded later.
        if (r.status == 200) answered[w].push_back(i);
        HttpAnswer c = client.Post("/v1/AddVirtualCurrency",
                                   {{"virtualCurrency", "CN"}, {"amount", 1}}, p.ticket);
        if (c.status == 0) return;
        if (c.status == 200) ++coinsAnswered[w];
        ++total;
      }
    });
  }
  // Kill in the middle of the stream, once a good number of writes went through.
  for (int waited = 0; total < 200 && waited < 2000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Comes after 200 rounds or about 10 seconds, 2000 waits of 5 ms. It has to precede the joins,
  // because the writers normally stop only when a call finds the server gone.
  server->Kill();
  for (auto& t : writers) t.join();
  // Without a completed round the checks below would prove nothing.
  ASSERT_GT(total.load(), 0);

  // The credentials are never in the files in the clear.
  for (const char* name : {"backend.db", "backend.db-wal"}) {
    std::ifstream in(data.path() / name, std::ios::binary);
    // The parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(customId), std::string::npos) << name;
    EXPECT_EQ(bytes.find(p.ticket), std::string::npos) << name;
  }

  // The new process starts before the assignment destroys the old object, which works because
  // Kill() has already ended the old one.
  server = std::make_unique<ServerProcess>(args, data.path());
  ASSERT_NE(server->port(), 0);
  HttpTestClient client(server->port());
  HttpAnswer r = client.Post("/v1/GetUserData", json::object(), p.ticket);
  ASSERT_EQ(r.status, 200);
  const json& stored = r.body["data"]["data"];
  int coins = 0;
  for (int w = 0; w < kWriters; ++w) {
    coins += coinsAnswered[w];
    for (int i : answered[w])
      EXPECT_TRUE(stored.contains("w" + std::to_string(w) + "_" + std::to_string(i)))
          << w << " " << i;
  }
  HttpAnswer login = client.Post("/v1/LoginWithCustomId", LoginBody(customId));
  EXPECT_EQ(login.body["data"]["playerId"], p.id);
  // Each answered add is there; one unanswered add per writer may have landed as well.
  std::int64_t balance = login.body["data"]["payload"]["virtualCurrency"]["CN"];
  // With 210 answered adds, for example, the balance has to lie between 1210 and 1214.
  EXPECT_GE(balance, 1000 + coins);
  EXPECT_LE(balance, 1000 + coins + kWriters);
}

}  // namespace
