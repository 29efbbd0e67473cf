#pragma once
// The game backend's persistent state behind one interface, so that the SQLite store can be
// replaced by another database without touching the service. Every mutating call is one
// transaction: it is either applied whole and durable when the call returns, or not at all.
// Times are milliseconds since the Unix epoch, supplied by the caller.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server::store {

enum class StoreError { NotFound, Conflict, Failed };

struct Done {};

template <class T>
class StoreResult {
 public:
  StoreResult(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  StoreResult(StoreError error) : error_(error) {}    // NOLINT
  bool ok() const { return value_.has_value(); }
  StoreError error() const { return error_; }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  StoreError error_ = StoreError::Failed;
};

struct TitleRecord {
  std::string titleId;
  std::int64_t initialCoins = 0;
};

struct NewsItem {
  std::string newsId;
  std::int64_t timestamp = 0;
  std::string title;
  std::string body;
};

struct PlayerRecord {
  std::string playerId;
  std::string titleId;
  std::int64_t created = 0;
  std::int64_t lastLogin = 0;
  std::string displayName;
  std::string avatarUrl;
  std::int64_t dataVersion = 0;
};

struct LoginRecord {
  std::string playerId;
  bool newlyCreated = false;
};

struct SessionRecord {
  std::string playerId;
  std::string titleId;
  std::int64_t expires = 0;  // ms; a ticket is never revoked before it
};

struct UserDataEntry {
  std::string value;
  bool isPublic = false;
  std::int64_t updated = 0;
};

struct StatisticKey {
  std::string name;
  std::int64_t version = 0;
};

struct StatisticValue {
  std::string name;
  std::int64_t version = 0;
  std::int64_t value = 0;
};

struct LeaderboardRow {
  std::string playerId;
  std::string displayName;
  std::string avatarUrl;
  std::int64_t value = 0;
};

struct FriendRow {
  std::string playerId;
  std::string displayName;
  std::string avatarUrl;
};

struct CurrencyChange {
  std::int64_t balance = 0;
  std::int64_t change = 0;
};

// One audited coin change: the balance moves by delta, clamped to [floor, cap].
struct CurrencyRequest {
  std::string code;
  std::int64_t delta = 0;
  std::int64_t floor = 0;
  std::int64_t cap = 0;
  std::int64_t at = 0;
  std::string sourceAddress;
  bool flagged = false;  // marked for review in the audit log
};

struct NewPlayer {
  std::string titleId;
  std::string customIdHash;  // the login credential, stored only as a hash
  std::string playerId;      // used when the account is created
  std::int64_t initialCoins = 0;
  std::string coinCode;
  std::string sourceAddress;
  bool create = true;  // false: NotFound instead of creating a missing account
};

class BackendStore {
 public:
  virtual ~BackendStore() = default;

  // Replaces the title's settings, title data and news.
  virtual StoreResult<Done> PutTitle(const TitleRecord& title,
                                     const std::map<std::string, std::string>& data,
                                     const std::vector<NewsItem>& news) = 0;
  virtual StoreResult<TitleRecord> GetTitle(const std::string& titleId) = 0;
  virtual StoreResult<std::map<std::string, std::string>> GetTitleData(
      const std::string& titleId) = 0;
  virtual StoreResult<std::vector<NewsItem>> GetNews(const std::string& titleId, int count) = 0;

  // Finds the account of the custom id or creates it (with its initial coins), records the
  // login time and stores the session. Conflict when the proposed player id is taken; NotFound
  // when there is no account and the player asked not to create one.
  virtual StoreResult<LoginRecord> Login(const NewPlayer& player, const std::string& ticketHash,
                                         std::int64_t now, std::int64_t sessionExpires) = 0;
  virtual StoreResult<SessionRecord> FindSession(const std::string& ticketHash,
                                                 std::int64_t now) = 0;
  virtual StoreResult<Done> PurgeSessions(std::int64_t now) = 0;

  virtual StoreResult<PlayerRecord> GetPlayer(const std::string& playerId) = 0;
  virtual StoreResult<Done> SetDisplayName(const std::string& playerId,
                                           const std::string& name) = 0;
  virtual StoreResult<Done> SetAvatarUrl(const std::string& playerId, const std::string& url) = 0;

  // Empty keys: every key. publicOnly leaves out private keys.
  virtual StoreResult<std::map<std::string, UserDataEntry>> GetUserData(
      const std::string& playerId, const std::vector<std::string>& keys, bool publicOnly) = 0;
  // Applies the writes in order; answers the player's new data version.
  virtual StoreResult<std::int64_t> SetUserData(
      const std::string& playerId,
      const std::vector<std::pair<std::string, UserDataEntry>>& writes) = 0;

  virtual StoreResult<std::map<std::string, std::int64_t>> GetBalances(
      const std::string& playerId) = 0;
  virtual StoreResult<CurrencyChange> ChangeCurrency(const std::string& playerId,
                                                     const CurrencyRequest& request) = 0;

  virtual StoreResult<std::vector<StatisticValue>> GetStatistics(
      const std::string& playerId, const std::vector<StatisticKey>& keys) = 0;
  // Adds each delta to the statistic of that version (summing); answers the new values.
  virtual StoreResult<std::vector<StatisticValue>> AddStatistics(
      const std::string& playerId, const std::vector<StatisticValue>& deltas, std::int64_t now) = 0;
  // Positive values only, highest first; ties by who reached the value first, then player id.
  virtual StoreResult<std::vector<LeaderboardRow>> GetLeaderboard(const std::string& titleId,
                                                                  const StatisticKey& key,
                                                                  int start, int count) = 0;

  // NotFound: no such player in the same title; Conflict: already a friend.
  virtual StoreResult<Done> AddFriend(const std::string& playerId, const std::string& friendId,
                                      std::int64_t now) = 0;
  // NotFound: not a friend.
  virtual StoreResult<Done> RemoveFriend(const std::string& playerId,
                                         const std::string& friendId) = 0;
  virtual StoreResult<std::vector<FriendRow>> ListFriends(const std::string& playerId) = 0;
};

}  // namespace server::store
