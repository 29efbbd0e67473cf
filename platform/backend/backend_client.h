#pragma once
// The game backend as the app sees it: one asynchronous operation per call, each answering
// exactly once, on the main thread, through the callback given with it. Several requests may be
// outstanding at once. Implementations only move request and answer texts (HTTP, or the
// server's own service in process); the typed requests and the parsing of answers live here
// once, so both behave alike.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// errorCode 1123: the service is unavailable (maintenance, store down, or unreachable).
inline constexpr int kBackendServiceUnavailable = 1123;
// An answer that is not the backend's envelope.
inline constexpr int kBackendInvalidResponse = 2;

struct BackendError {
  int httpStatus = 0;  // 0 when no HTTP answer arrived
  std::string error;   // e.g. "AlreadyFriends"
  int errorCode = 0;   // e.g. 1003
  std::string errorMessage;
};

template <class T>
struct BackendResult {
  bool ok = false;
  T value{};
  BackendError error;
};

struct BackendDone {};

struct BackendProfile {
  std::string playerId;
  std::string displayName;
  std::string avatarUrl;
};

struct BackendUserDataRecord {
  std::string value;
  bool isPublic = false;
  std::string lastUpdated;  // ISO 8601
};

struct BackendAccountInfo {
  std::string playerId;
  std::string created;
  std::string displayName;
  std::string avatarUrl;
  std::string lastLogin;
};

struct BackendStatistic {
  std::string name;
  std::int64_t value = 0;
  std::int64_t version = 0;
};

struct BackendLoginPayload {
  // Absent when the answer carried no currency map: the login then makes no coin store.
  std::optional<std::map<std::string, std::int64_t>> virtualCurrency;
  std::optional<BackendProfile> profile;
  std::vector<BackendStatistic> statistics;
  std::map<std::string, std::string> titleData;  // values are text holding JSON
  std::optional<BackendAccountInfo> accountInfo;
  std::map<std::string, BackendUserDataRecord> userData;
};

struct BackendLogin {
  std::string playerId;
  bool newlyCreated = false;
  BackendLoginPayload payload;
};

struct BackendCurrency {
  std::string virtualCurrency;
  std::int64_t balance = 0;
  std::int64_t balanceChange = 0;
};

struct BackendLeaderboardEntry {
  std::string playerId;
  std::string displayName;
  std::string avatarUrl;
  int position = 0;  // 0-based
  std::int64_t statValue = 0;
};

struct BackendLeaderboard {
  std::vector<BackendLeaderboardEntry> entries;
  std::int64_t version = 0;
  std::string nextReset;  // empty for a board that never resets
};

struct BackendFriend {
  std::string friendPlayerId;
  BackendProfile profile;
};

struct BackendNewsItem {
  std::string newsId;
  std::string timestamp;
  std::string title;
  std::string body;
};

class BackendClient {
 public:
  template <class T>
  using Callback = std::function<void(const BackendResult<T>&)>;

  BackendClient();
  virtual ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // Logs in by custom id, creating the account, and asks for the combined payload. The session
  // ticket of a successful login is kept and sent with every later call.
  void LoginWithCustomId(const std::string& titleId, const std::string& customId,
                         Callback<BackendLogin> done);
  // Writes the keys with one permission; answers the data version.
  void UpdateUserData(const std::map<std::string, std::string>& data, bool isPrivate,
                      Callback<std::int64_t> done);
  // Another player's keys come back only when public. A missing key is simply absent.
  void GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                   Callback<std::map<std::string, BackendUserDataRecord>> done);
  void UpdateDisplayName(const std::string& displayName, Callback<std::string> done);
  void UpdateAvatarUrl(const std::string& imageUrl, Callback<BackendDone> done);
  void GetAccountInfo(const std::string& playerId, Callback<BackendAccountInfo> done);
  void AddVirtualCurrency(const std::string& code, std::int64_t amount,
                          Callback<BackendCurrency> done);
  void SubtractVirtualCurrency(const std::string& code, std::int64_t amount,
                               Callback<BackendCurrency> done);
  void UpdateStatistic(const std::string& name, std::int64_t value, Callback<BackendDone> done);
  void GetLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                      Callback<BackendLeaderboard> done);
  void GetFriendsList(Callback<std::vector<BackendFriend>> done);
  // Answers the friend's id.
  void AddFriend(const std::string& friendPlayerId, Callback<std::string> done);
  void RemoveFriend(const std::string& friendPlayerId, Callback<BackendDone> done);
  // Needs no session: the title id says whose news.
  void GetTitleNews(const std::string& titleId, int count,
                    Callback<std::vector<BackendNewsItem>> done);

  // A player's feedback report (a title and a description); needs the session.
  void SubmitFeedback(const std::string& title, const std::string& description,
                      Callback<BackendDone> done);

  // Runs `done` on the main thread once no call is waiting for its answer any more: at once when
  // none is, else right after the callback of the last answer (so a call that callback sends
  // counts too). Tools use it to know that what the app sent has reached the backend.
  void WhenIdle(std::function<void()> done);
  std::size_t CallsInFlight() const { return inFlight_; }
  // Calls made since the client was created.
  std::uint64_t CallsSent() const { return sent_; }

  bool HasSession() const { return !ticket_.empty(); }
  // The ticket of this run's login (empty before), for the services that share the session.
  const std::string& SessionTicket() const { return ticket_; }

 protected:
  struct RawAnswer {
    bool delivered = false;  // false: the request never got an HTTP answer
    int httpStatus = 0;
    std::string body;
  };
  using RawCallback = std::function<void(const RawAnswer&)>;

  // Sends one call's JSON body with the session ticket (empty before login). `done` must run
  // exactly once, on the main thread, and never inside Transport itself.
  virtual void Transport(const std::string& call, std::string body, const std::string& ticket,
                         RawCallback done) = 0;

 private:
  template <class T>
  void Send(const std::string& call, const nlohmann::json& body,
            std::function<std::optional<T>(const nlohmann::json&)> parse, Callback<T> done);

  void Answered();

  std::string ticket_;
  std::size_t inFlight_ = 0;
  std::uint64_t sent_ = 0;
  std::vector<std::function<void()>> idleWaiters_;
  // Answers that arrive after the client is gone are dropped.
  std::shared_ptr<bool> alive_;
};

}  // namespace platform
