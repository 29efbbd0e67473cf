/*
 * Runs the SQLite store through its public calls and checks results, error codes and, where it
 * matters, the rows on disk. Tests that need only one connection use an in-memory store that
 * already holds title T1. Those that reopen the database or look at it from a second connection
 * use a file in a temporary directory. Players come into being through Login, so every test that
 * touches player data logs in first. The login batching test also holds a commit open from a hook,
 * to fix which logins share a transaction.
 */
#include "server/store/sqlite_backend_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <future>
#include <mutex>
#include <vector>

namespace server::store {
namespace {

namespace fs = std::filesystem;

// Gives a test its own directory and deletes it with everything in it, including files SQLite puts
// beside the database. Declare it before the store: locals are destroyed in reverse order, so the
// store closes its file before the directory goes.
class TempDir {
 public:
  TempDir() {
    // The process id keeps test processes running at once apart, and the counter keeps instances
    // within one process apart.
    path_ = fs::temp_directory_path() /
            ("varnel-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// Builds a login request. `custom` decides which account is meant, while `id` is only the proposal
// used if that account has to be created. The 1000 is the starting balance in CN.
NewPlayer Guest(const std::string& custom, const std::string& id) {
  return NewPlayer{"T1", "hash-" + custom, id, 1000, "CN", "127.0.0.1"};
}

// Each ":memory:" database is private to its store, so tests share no state. The checks are
// EXPECT_ because gtest's ASSERT_ macros return void and cannot be used in a function that returns
// a value.
std::unique_ptr<SqliteBackendStore> Memory() {
  auto store = SqliteBackendStore::Open(":memory:");
  EXPECT_TRUE(store);
  EXPECT_TRUE(store->PutTitle({"T1", 1000}, {}, {}).ok());
  return store;
}

TEST(SqliteBackendStore, LoginCreatesOnceAndKeepsSessions) {
  auto store = Memory();
  auto first = store->Login(Guest("a", "P1"), "tick1", 10, 100);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(first->newlyCreated);
  EXPECT_EQ(first->playerId, "P1");
  // The same custom id finds the same account even when another id is proposed.
  auto second = store->Login(Guest("a", "P9"), "tick2", 20, 200);
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second->newlyCreated);
  EXPECT_EQ(second->playerId, "P1");
  // Still 1000, not 2000: the starting balance is granted on creation, not on each login.
  EXPECT_EQ(store->GetBalances("P1").value().at("CN"), 1000);
  EXPECT_EQ(store->GetPlayer("P1")->lastLogin, 20);

  EXPECT_EQ(store->FindSession("tick1", 50)->playerId, "P1");
  // The expiry time itself is already too late: with an expiry of 100, the session is found at 50
  // and gone at 100.
  EXPECT_EQ(store->FindSession("tick1", 100).error(), StoreError::NotFound);  // expired
  EXPECT_EQ(store->FindSession("nope", 50).error(), StoreError::NotFound);
  // At 150, tick1 (expiry 100) is past and tick2 (expiry 200) is not, so the purge has to leave
  // tick2 alone.
  ASSERT_TRUE(store->PurgeSessions(150).ok());
  EXPECT_TRUE(store->FindSession("tick2", 150).ok());

  // A proposed id that is taken is refused and nothing of the new account is kept.
  EXPECT_EQ(store->Login(Guest("b", "P1"), "tick3", 30, 300).error(), StoreError::Conflict);
  EXPECT_EQ(store->FindSession("tick3", 40).error(), StoreError::NotFound);
}

TEST(SqliteBackendStore, FileSurvivesReopenInWalModeAndRefusesNewerSchema) {
  TempDir dir;
  std::string path = dir.File("backend.db");
  {
    // The inner scope closes this store, so the next one can only get its answers from the file.
    auto store = SqliteBackendStore::Open(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->PutTitle({"T1", 1000}, {{"k", "v"}}, {}).ok());
    ASSERT_TRUE(store->Login(Guest("a", "P1"), "t", 1, 1000).ok());
    ASSERT_TRUE(store->AddStatistics("P1", {{"S", 0, 2}}, 5).ok());
  }
  {
    auto store = SqliteBackendStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetTitleData("T1").value().at("k"), "v");
    EXPECT_EQ(store->GetStatistics("P1", {{"S", 0}}).value().at(0).value, 2);
    SqliteDb raw;
    ASSERT_TRUE(raw.Open(path, SqliteDb::Sync::Full));
    Statement mode = raw.Prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.Text(0), "wal");
    // One above the version this build writes stands in for a file from a newer build. The scope
    // then closes both connections before the file is opened again.
    ASSERT_TRUE(raw.SetUserVersion(SqliteBackendStore::kSchemaVersion + 1));
  }
  std::string error;
  EXPECT_FALSE(SqliteBackendStore::Open(path, SqliteDb::Sync::Full, &error));
  EXPECT_NE(error.find("newer"), std::string::npos);
}

TEST(SqliteBackendStore, LoginsThatArriveTogetherShareACommitAndAnswerOnlyOnceDurable) {
  using namespace std::chrono_literals;
  TempDir dir;
  const std::string path = dir.File("logins.db");
  auto store = SqliteBackendStore::Open(path);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->PutTitle({"T1", 1000}, {}, {}).ok());
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false;
  // Size of each login transaction in commit order; guarded by `mutex`, as the hook runs on the
  // login threads.
  std::vector<std::size_t> batches;
  // The first commit is held until the test lets it go, so the others queue behind it.
  store->SetLoginCommitHook([&](std::size_t logins) {
    std::unique_lock lock(mutex);
    batches.push_back(logins);
    changed.notify_all();
    // Waiting gives up the mutex, so the test thread can read `batches` meanwhile. `release` stays
    // true once set, so later commits pass straight through. The bound turns a lost wakeup into a
    // failure, not a hang.
    changed.wait_for(lock, 30s, [&] { return release; });
  });
  // What a login answered, and whether a connection of its own saw the session at that moment.
  struct Answer {
    StoreResult<LoginRecord> result = StoreError::Failed;
    bool durable = false;
  };
  auto login = [&](NewPlayer player, std::string ticket) {
    // `player` and `ticket` are copied because the outer lambda returns while the task still runs.
    // launch::async matters too: a deferred task would not start until get(), and nothing would
    // queue.
    return std::async(std::launch::async, [&, player, ticket] {
      Answer answer{store->Login(player, ticket, 1, 1000)};
      SqliteDb other;
      // A separate connection sees only committed rows, so finding the session right after Login
      // returns shows that the commit came before the answer.
      if (other.OpenReadOnly(path)) {
        Statement s = other.Prepare("SELECT 1 FROM sessions WHERE ticket_hash=?");
        s.Bind(1, ticket);
        answer.durable = s.Step();
      }
      return answer;
    });
  };
  std::vector<std::future<Answer>> answers;
  answers.push_back(login(Guest("a", "PA"), "ta"));
  {
    // The others may start only once the first login is inside its commit; sooner, they could join
    // its transaction and the batch sizes would vary.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return !batches.empty(); }));
  }
  struct Case {
    NewPlayer player;
    std::string ticket;
    std::optional<StoreError> error;
  };
  NewPlayer unknown = Guest("nobody", "PN");
  unknown.create = false;
  const std::vector<Case> queued = {
      {Guest("b", "PB"), "tb", {}},
      {Guest("c", "PC"), "tc", {}},
      {Guest("d", "PD"), "td", {}},
      {Guest("e", "PE"), "te", {}},
      {Guest("a", "P9"), "ta2", {}},                   // the first account, logging in again
      {Guest("x", "PA"), "tx", StoreError::Conflict},  // an id the held login takes
      {unknown, "tn", StoreError::NotFound},
  };
  for (const Case& c : queued) answers.push_back(login(c.player, c.ticket));
  ASSERT_TRUE(store->WaitForQueuedLogins(queued.size(), 30s));
  // With the first commit held, none of the eight logins may have answered yet.
  for (auto& a : answers) EXPECT_EQ(a.wait_for(0s), std::future_status::timeout);
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();

  Answer first = answers[0].get();
  ASSERT_TRUE(first.result.ok());
  EXPECT_TRUE(first.durable);
  for (std::size_t i = 0; i < queued.size(); ++i) {
    Answer a = answers[i + 1].get();
    const Case& c = queued[i];
    if (c.error) {
      EXPECT_EQ(a.result.error(), *c.error) << c.ticket;
      // A refused login leaves no session behind, although it shared a transaction with logins
      // that succeeded.
      EXPECT_FALSE(a.durable) << c.ticket;
    } else {
      ASSERT_TRUE(a.result.ok()) << c.ticket;
      EXPECT_TRUE(a.durable) << c.ticket << " answered before its commit";
    }
  }
  EXPECT_EQ(store->Login(Guest("a", "P8"), "ta3", 2, 1000)->playerId, "PA");
  std::lock_guard lock(mutex);
  // The held login alone, then all seven queued ones in one commit, refused ones included, then
  // the login just above.
  EXPECT_EQ(batches, (std::vector<std::size_t>{1, queued.size(), 1}));
}

TEST(SqliteBackendStore, UserDataKeepsPermissionAndVersion) {
  auto store = Memory();
  ASSERT_TRUE(store->Login(Guest("a", "P1"), "t", 1, 1000).ok());
  auto v1 = store->SetUserData("P1", {{"playerXP", {"10", false, 5}}, {"pushid", {"x", true, 5}}});
  ASSERT_TRUE(v1.ok());
  auto v2 = store->SetUserData("P1", {{"playerXP", {"20", false, 6}}});
  ASSERT_TRUE(v2.ok());
  EXPECT_EQ(v2.value(), v1.value() + 1);

  // An empty key list asks for all entries. Two come back because the second write named only
  // playerXP and left pushid in place.
  auto all = store->GetUserData("P1", {}, false).value();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all["playerXP"].value, "20");
  EXPECT_EQ(all["playerXP"].updated, 6);
  auto publicOnly = store->GetUserData("P1", {}, true).value();
  ASSERT_EQ(publicOnly.size(), 1u);
  EXPECT_TRUE(publicOnly.count("pushid"));
  // A private key asked for by name is left out of a public read; it is not an error.
  EXPECT_TRUE(store->GetUserData("P1", {"playerXP"}, true).value().empty());
  EXPECT_EQ(store->GetUserData("P1", {"pushid"}, false).value().size(), 1u);
}

TEST(SqliteBackendStore, CurrencyClampsAndAuditsEveryChange) {
  TempDir dir;
  auto store = SqliteBackendStore::Open(dir.File("coins.db"));
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->Login(Guest("a", "P1"), "t", 1, 1000).ok());
  struct Case {
    std::int64_t delta, balance, change;
  };
  const std::int64_t cap = 2147483647;
  // The cases build on one another, starting from 1000: -300 gives 700; -5000 stops at 0, so only
  // -700 is applied; adding the cap reaches it; +10 changes nothing; -1 gives cap - 1.
  for (Case c : {Case{-300, 700, -300}, Case{-5000, 0, -700}, Case{cap, cap, cap}, Case{10, cap, 0},
                 Case{-1, cap - 1, -1}}) {
    auto r = store->ChangeCurrency("P1", {"CN", c.delta, 0, cap, 2, "10.0.0.1", false});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->balance, c.balance) << c.delta;
    EXPECT_EQ(r->change, c.change) << c.delta;
  }
  EXPECT_EQ(store->ChangeCurrency("nobody", {"CN", 1, 0, cap, 2, "", false}).error(),
            StoreError::NotFound);
  // The initial grant and each of the five changes leave one audit row, even a change of 0.
  SqliteDb raw;
  ASSERT_TRUE(raw.Open(dir.File("coins.db"), SqliteDb::Sync::Full));
  Statement rows =
      raw.Prepare("SELECT count(*), sum(delta) FROM currency_log WHERE player_id='P1'");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.Int(0), 6);
  // 1000 - 300 - 700 + cap + 0 - 1 = cap - 1: the log holds applied changes, not requested ones,
  // so it adds up to the balance.
  EXPECT_EQ(rows.Int(1), cap - 1);
}

TEST(SqliteBackendStore, LeaderboardSumsAndOrdersTiesByArrival) {
  auto store = Memory();
  for (const char* id : {"PC", "PA", "PB", "PD"})
    ASSERT_TRUE(store->Login(Guest(id, id), std::string("t") + id, 1, 1000).ok());
  ASSERT_TRUE(store->SetDisplayName("PA", "Ann").ok());
  ASSERT_TRUE(store->SetAvatarUrl("PA", "3").ok());
  // PC reaches 2 before PB does; PA leads with 3; PD only has another version.
  for (const char* id : {"PC", "PB", "PC", "PA", "PB", "PA", "PA"})
    ASSERT_TRUE(store->AddStatistics(id, {{"W", 7, 1}}, 1).ok());
  ASSERT_TRUE(store->AddStatistics("PD", {{"W", 6, 9}}, 1).ok());

  auto board = store->GetLeaderboard("T1", {"W", 7}, 0, 10).value();
  ASSERT_EQ(board.size(), 3u);
  EXPECT_EQ(board[0].playerId, "PA");
  EXPECT_EQ(board[0].displayName, "Ann");
  EXPECT_EQ(board[0].avatarUrl, "3");
  EXPECT_EQ(board[0].value, 3);
  // PC and PB both end on 2, and all additions carry the same time, so neither value nor timestamp
  // separates them. PC got there on the third call, PB on the fifth.
  EXPECT_EQ(board[1].playerId, "PC");
  EXPECT_EQ(board[2].playerId, "PB");
  EXPECT_EQ(store->GetLeaderboard("T1", {"W", 7}, 1, 1).value().at(0).playerId, "PC");
  EXPECT_EQ(store->GetLeaderboard("T1", {"W", 6}, 0, 10).value().size(), 1u);
  EXPECT_TRUE(store->GetLeaderboard("T2", {"W", 7}, 0, 10).value().empty());
}

TEST(SqliteBackendStore, FriendsAreOneWayOrderedAndChecked) {
  auto store = Memory();
  for (const char* id : {"P1", "P2", "P3"})
    ASSERT_TRUE(store->Login(Guest(id, id), std::string("t") + id, 1, 1000).ok());
  ASSERT_TRUE(store->AddFriend("P1", "P3", 1).ok());
  ASSERT_TRUE(store->AddFriend("P1", "P2", 2).ok());
  EXPECT_EQ(store->AddFriend("P1", "P2", 3).error(), StoreError::Conflict);
  EXPECT_EQ(store->AddFriend("P1", "P404", 3).error(), StoreError::NotFound);
  auto list = store->ListFriends("P1").value();
  ASSERT_EQ(list.size(), 2u);
  // P3 was added first, so the list follows the order of adding, not the ids.
  EXPECT_EQ(list[0].playerId, "P3");
  EXPECT_EQ(list[1].playerId, "P2");
  EXPECT_TRUE(store->ListFriends("P2").value().empty());
  // P1 has P2 as a friend but not the reverse, so there is nothing to remove from P2's side.
  EXPECT_EQ(store->RemoveFriend("P2", "P1").error(), StoreError::NotFound);
  ASSERT_TRUE(store->RemoveFriend("P1", "P3").ok());
  EXPECT_EQ(store->ListFriends("P1").value().size(), 1u);
}

TEST(SqliteBackendStore, TitleReplacesDataAndNewsNewestFirst) {
  auto store = Memory();
  ASSERT_TRUE(store
                  ->PutTitle({"T1", 50}, {{"a", "1"}, {"b", "2"}},
                             {{"n1", 100, "old", "x"}, {"n2", 200, "new", "y"}})
                  .ok());
  ASSERT_TRUE(
      store
          ->PutTitle({"T1", 60}, {{"a", "3"}},
                     {{"n1", 100, "old", "x"}, {"n2", 200, "new", "y"}, {"n3", 150, "mid", "z"}})
          .ok());
  EXPECT_EQ(store->GetTitle("T1")->initialCoins, 60);
  EXPECT_EQ(store->GetTitle("T9").error(), StoreError::NotFound);
  auto data = store->GetTitleData("T1").value();
  // The second put lists only "a", so "b" is gone: title data is replaced, not merged.
  EXPECT_EQ(data.size(), 1u);
  EXPECT_EQ(data["a"], "3");
  auto news = store->GetNews("T1", 2).value();
  ASSERT_EQ(news.size(), 2u);
  // By time the order is n2 (200), n3 (150), n1 (100), and the limit of 2 drops n1. n2 was put
  // twice but must appear once, or its copy would take n3's place.
  EXPECT_EQ(news[0].newsId, "n2");
  EXPECT_EQ(news[1].newsId, "n3");
}

}  // namespace
}  // namespace server::store
