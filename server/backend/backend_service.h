#pragma once
// The game backend's calls (login, user data, profile, coins, statistics, leaderboards, friends,
// title news) over a BackendStore. The HTTP routes and the client's in-process backend both call
// Call(), so the rules live here once. Every answer is the full JSON envelope:
//   success {"code":200,"status":"OK","data":{...}}
//   failure {"code":<http>,"status":"<text>","error":"<Name>","errorCode":<n>,"errorMessage":".."}
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/backend/rate_limiter.h"
#include "server/store/backend_store.h"

namespace server::backend {

// Error numbers of the wire. 1123 is fixed (clients test it); the others are ours.
enum class ErrorCode {
  InvalidParams = 1000,
  NotAuthenticated = 1001,
  AccountNotFound = 1002,
  AlreadyFriends = 1003,
  NotFriends = 1004,
  CannotAddSelf = 1005,
  UnknownStatistic = 1006,
  InvalidAmount = 1007,
  UnknownCurrency = 1008,
  RateLimited = 1009,
  UnknownTitle = 1010,
  ServiceUnavailable = 1123,
};

struct StatisticDef {
  std::string name;
  bool weekly = false;  // reset every Monday 00:00 UTC
};

struct BackendSettings {
  bool maintenance = false;                   // every call answers 1123
  int loginsPerMinute = 30;                   // per remote address; 0 = no limit
  std::int64_t statisticIntervalMs = 60'000;  // per player and statistic; 0 = no limit
  std::int64_t sessionLifetimeMs = 30LL * 24 * 3600 * 1000;
  bool createUnknownTitles = true;  // a login to an unknown title creates it with the defaults
  std::int64_t defaultInitialCoins = 1000;
  std::int64_t currencyFlagAmount = 100'000;  // audit rows of larger requests are flagged
  std::vector<StatisticDef> statistics = {{"WeeklyLeaderboard", true},
                                          {"HighScoreLeaderboard", false}};
  std::string coinCode = "CN";
  std::int64_t maxLeaderboardStart = 1000;  // deepest startPosition a leaderboard read accepts
};

struct CallContext {
  std::string ticket;         // the session ticket header, empty when absent
  std::string remoteAddress;  // for the login rate limit and the coin audit
};

// JSON text that never throws: bytes that are not UTF-8 (a hand-edited store) become U+FFFD.
inline std::string DumpJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct CallResult {
  int httpStatus = 200;
  nlohmann::json body;
  // The envelope already encoded, when the service kept it (a leaderboard answer); `body` is
  // then empty. Text() gives the envelope either way.
  std::shared_ptr<const std::string> text;

  std::string Text() const { return text ? *text : DumpJson(body); }
};

class BackendService {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds since the Unix epoch
  using LogSink = std::function<void(const std::string&)>;

  // The clock defaults to the system clock.
  BackendService(std::shared_ptr<store::BackendStore> store, BackendSettings settings,
                 Clock clock = {}, LogSink log = {});

  // The names accepted by Call(), in wire order.
  static const std::vector<std::string>& CallNames();
  // The calls that need no session ticket.
  static bool IsOpenCall(std::string_view name);
  // The calls AnswerFromMemory() may answer.
  static bool MayAnswerFromMemory(std::string_view name) { return name == "GetLeaderboard"; }

  CallResult Call(std::string_view name, std::string_view body, const CallContext& context);
  // The answer Call() would give when it is at hand in memory and needs no store: a leaderboard
  // read by a session already seen whose board is cached and current. Empty otherwise (then
  // Call() answers); the HTTP side runs this on the I/O thread and only Call() on the workers.
  std::optional<CallResult> AnswerFromMemory(std::string_view name, std::string_view body,
                                             const CallContext& context);

  // The player and title of a live session ticket; empty when the ticket is unknown or expired,
  // the store fails or the service is in maintenance. For the other modules of the server.
  std::optional<store::SessionRecord> FindSession(std::string_view ticket);

  void SetMaintenance(bool on);
  std::int64_t Now() const { return clock_(); }

  // Error envelope, also used by the routes for transport-level errors.
  static CallResult Error(ErrorCode code, std::string message);

 private:
  struct Session {
    std::string playerId;
    std::string titleId;
  };
  using Handler = CallResult (BackendService::*)(const nlohmann::json&, const Session&,
                                                 const CallContext&);
  struct CallEntry;
  static const std::vector<CallEntry>& Calls();
  static const CallEntry* FindCall(std::string_view name);

  CallResult Login(const nlohmann::json& req, const Session&, const CallContext& ctx);
  CallResult UpdateUserData(const nlohmann::json& req, const Session& s, const CallContext&);
  CallResult GetUserData(const nlohmann::json& req, const Session& s, const CallContext&);
  CallResult UpdateDisplayName(const nlohmann::json& req, const Session& s, const CallContext&);
  CallResult UpdateAvatarUrl(const nlohmann::json& req, const Session& s, const CallContext&);
  CallResult GetAccountInfo(const nlohmann::json& req, const Session& s, const CallContext&);
  CallResult AddCurrency(const nlohmann::json& req, const Session& s, const CallContext& ctx);
  CallResult SubtractCurrency(const nlohmann::json& req, const Session& s, const CallContext& ctx);
  CallResult UpdateStatistics(const nlohmann::json& req, const Session& s, const CallContext&);
  CallResult GetLeaderboard(const nlohmann::json& req, const Session& s, const CallContext&);
  CallResult GetFriendsList(const nlohmann::json& req, const Session& s, const CallContext&);
  CallResult AddFriend(const nlohmann::json& req, const Session& s, const CallContext&);
  CallResult RemoveFriend(const nlohmann::json& req, const Session& s, const CallContext&);
  CallResult GetTitleNews(const nlohmann::json& req, const Session& s, const CallContext&);

  CallResult ChangeCurrency(const nlohmann::json& req, const Session& s, const CallContext& ctx,
                            int sign);
  CallResult StoreFailure(std::string_view what);
  const StatisticDef* FindStatistic(std::string_view name) const;
  std::int64_t VersionOf(const StatisticDef& def, std::int64_t now) const;
  nlohmann::json BuildPayload(const nlohmann::json& info, const store::PlayerRecord& player);

  std::shared_ptr<store::BackendStore> store_;
  BackendSettings settings_;
  Clock clock_;
  LogSink log_;
  RateLimiter loginLimiter_;
  RateLimiter statisticLimiter_;
  std::atomic<std::uint64_t> loginCount_{0};
  std::atomic<bool> maintenance_;
  // Answers of leaderboard reads, built once per board state. A statistic write moves that
  // statistic's count on, a name or avatar write (shown on every board) the profile count; an
  // answer is reused only while both are still the counts it was read under, and they are read
  // before the store, so a read that starts after a write's answer never sees an older board.
  struct BoardState {
    std::uint64_t statisticWrites = 0;
    std::uint64_t profileWrites = 0;
    bool operator==(const BoardState&) const = default;
  };
  struct BoardAnswer {
    BoardState state;
    std::shared_ptr<const std::string> text;
  };
  BoardState BoardStateLocked(const std::string& statistic);
  // What a leaderboard call's body asks for, whatever the title and the week.
  struct BoardAsk {
    const StatisticDef* def = nullptr;
    std::int64_t start = 0;
    std::int64_t count = 0;
  };
  struct BoardRequest {
    BoardAsk ask;
    std::int64_t version = 0;
    std::string key;  // of the cached answer
  };
  // The board a leaderboard call's body asks for, or empty with `error` set.
  std::optional<BoardAsk> ReadBoardAsk(const nlohmann::json& req, CallResult* error) const;
  // The same from the body's text, remembered for the few bodies that clients send, so that a
  // read from memory parses no JSON. Empty when the body asks for no valid board.
  std::optional<BoardAsk> BoardAskOf(std::string_view body);
  BoardRequest ForTitle(const BoardAsk& ask, const std::string& titleId) const;
  // The cached answer while it is current, else null; `state` gets the state read.
  std::shared_ptr<const std::string> CachedBoard(const BoardRequest& board, BoardState* state);
  // After a write: the boards of these statistics changed, or with none, every board's profiles.
  void BoardsChanged(const std::vector<std::string>& statistics);
  std::mutex boardMutex_;
  std::map<std::string, std::uint64_t> statisticWrites_;
  std::uint64_t profileWrites_ = 0;
  std::map<std::string, BoardAnswer> boards_;
  std::mutex askMutex_;
  std::unordered_map<std::string, BoardAsk> asks_;  // by body text

  // Live sessions by ticket hash, so that a call need not ask the store. A ticket is created
  // only by a login and ends only at its expiry, so a cached one holds until then.
  store::StoreResult<store::SessionRecord> LookupSession(std::string_view ticket);
  // A live session from memory only: empty when unseen (the store may still know it) or expired.
  std::optional<store::SessionRecord> CachedSession(const std::string& ticketHash, std::int64_t now);
  // The same, giving only the session's title (no copy of the record).
  bool CachedSessionTitle(const std::string& ticketHash, std::int64_t now, std::string* titleId);
  std::mutex sessionMutex_;
  std::unordered_map<std::string, store::SessionRecord> sessions_;
};

}  // namespace server::backend
