#pragma once
// The backend store on SQLite: one file in the server's data directory (or an in-memory
// database for tests and the in-process client), WAL journaling, schema migrations by
// user_version. Writes go through one connection serialised by a mutex; reads take one of
// several read connections, so that under WAL they never wait behind a write's fsync. Logins
// that arrive together share one transaction (one fsync); each answers once it is durable.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/backend_store.h"
#include "server/store/sqlite_db.h"

namespace server::store {

class SqliteBackendStore final : public BackendStore {
 public:
  // The schema version this build writes; older files are migrated on open.
  static constexpr int kSchemaVersion = 1;

  // Opens or creates the database and applies missing migrations. Empty when the file cannot be
  // opened, is from a newer build, or a migration fails. A file database gets `readers` read
  // connections (one per worker that may call at once); an in-memory one reads on its writer.
  static std::unique_ptr<SqliteBackendStore> Open(const std::string& path,
                                                  SqliteDb::Sync sync = SqliteDb::Sync::Full,
                                                  std::string* error = nullptr, int readers = 4);

  StoreResult<Done> PutTitle(const TitleRecord& title,
                             const std::map<std::string, std::string>& data,
                             const std::vector<NewsItem>& news) override;
  StoreResult<TitleRecord> GetTitle(const std::string& titleId) override;
  StoreResult<std::map<std::string, std::string>> GetTitleData(const std::string& titleId) override;
  StoreResult<std::vector<NewsItem>> GetNews(const std::string& titleId, int count) override;

  StoreResult<LoginRecord> Login(const NewPlayer& player, const std::string& ticketHash,
                                 std::int64_t now, std::int64_t sessionExpires) override;
  StoreResult<SessionRecord> FindSession(const std::string& ticketHash, std::int64_t now) override;
  // For tests: runs inside each logins' transaction just before its commit, with the number of
  // logins it holds; and a bounded wait until `count` logins wait for the next commit.
  void SetLoginCommitHook(std::function<void(std::size_t logins)> hook);
  bool WaitForQueuedLogins(std::size_t count, std::chrono::milliseconds bound);
  StoreResult<Done> PurgeSessions(std::int64_t now) override;

  StoreResult<PlayerRecord> GetPlayer(const std::string& playerId) override;
  StoreResult<Done> SetDisplayName(const std::string& playerId, const std::string& name) override;
  StoreResult<Done> SetAvatarUrl(const std::string& playerId, const std::string& url) override;

  StoreResult<std::map<std::string, UserDataEntry>> GetUserData(
      const std::string& playerId, const std::vector<std::string>& keys, bool publicOnly) override;
  StoreResult<std::int64_t> SetUserData(
      const std::string& playerId,
      const std::vector<std::pair<std::string, UserDataEntry>>& writes) override;

  StoreResult<std::map<std::string, std::int64_t>> GetBalances(
      const std::string& playerId) override;
  StoreResult<CurrencyChange> ChangeCurrency(const std::string& playerId,
                                             const CurrencyRequest& request) override;

  StoreResult<std::vector<StatisticValue>> GetStatistics(
      const std::string& playerId, const std::vector<StatisticKey>& keys) override;
  StoreResult<std::vector<StatisticValue>> AddStatistics(const std::string& playerId,
                                                         const std::vector<StatisticValue>& deltas,
                                                         std::int64_t now) override;
  StoreResult<std::vector<LeaderboardRow>> GetLeaderboard(const std::string& titleId,
                                                          const StatisticKey& key, int start,
                                                          int count) override;

  StoreResult<Done> AddFriend(const std::string& playerId, const std::string& friendId,
                              std::int64_t now) override;
  StoreResult<Done> RemoveFriend(const std::string& playerId, const std::string& friendId) override;
  StoreResult<std::vector<FriendRow>> ListFriends(const std::string& playerId) override;

 private:
  struct ReadConnection {
    std::mutex mutex;
    SqliteDb db;
  };
  // One connection held for one read call.
  class Reader {
   public:
    Reader(std::unique_lock<std::mutex> lock, SqliteDb& db) : lock_(std::move(lock)), db_(&db) {}
    SqliteDb& db() { return *db_; }

   private:
    std::unique_lock<std::mutex> lock_;
    SqliteDb* db_;
  };

  // A login waiting for the transaction that will carry it.
  struct QueuedLogin {
    const NewPlayer* player;
    const std::string* ticketHash;
    std::int64_t now;
    std::int64_t sessionExpires;
    std::optional<StoreResult<LoginRecord>> result;  // set under loginMutex_ once committed
  };

  SqliteBackendStore() = default;
  bool Migrate(std::string* error);
  // The writes of one login inside the open transaction.
  StoreResult<LoginRecord> WriteLogin(const QueuedLogin& login);
  // One transaction for the batch, committed; a result per login.
  std::vector<StoreResult<LoginRecord>> CommitLogins(const std::vector<QueuedLogin*>& batch);
  bool PlayerExists(const std::string& playerId);
  Reader Read();

  std::mutex mutex_;
  SqliteDb db_;
  std::vector<std::unique_ptr<ReadConnection>> readers_;
  std::atomic<std::size_t> nextReader_{0};
  std::int64_t reachedCounter_ = 0;  // orders ties on the boards: who reached a value first

  std::mutex loginMutex_;
  std::condition_variable loginsCommitted_;
  std::condition_variable loginQueued_;
  std::vector<QueuedLogin*> loginQueue_;
  bool committingLogins_ = false;
  std::function<void(std::size_t)> loginCommitHook_;
};

}  // namespace server::store
