/*
 * Answers the named backend calls on top of a BackendStore: login, user data, currency,
 * statistics, leaderboards, friends and news. Call() finds the handler in one table, parses the
 * body, resolves the ticket to a Session and runs the handler, which ends in Ok, Error or
 * StoreFailure. AnswerFromMemory() is a shorter path that serves a leaderboard when both the
 * session and the board are cached. Cached sessions, parsed board requests and board texts sit in
 * separate maps, each under its own mutex. A handler that changes what boards show must call
 * BoardsChanged() after its store write, or cached boards go stale.
 */
#include "server/backend/backend_service.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "server/backend/iso_time.h"
#include "server/backend/sha256.h"
#include "server/util/secure_random.h"

namespace server::backend {

using nlohmann::json;
using store::StoreError;

namespace {

// Largest amount one currency change may carry, 2147483647; the same number goes to the store with
// each change.
constexpr std::int64_t kCoinCap = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxBodyBytes = 256 * 1024;
// Counted in bytes of UTF-8, not in characters.
constexpr std::size_t kMaxUserDataValue = 16 * 1024;
constexpr std::size_t kMaxUserDataKeysPerWrite = 10;
constexpr std::size_t kMaxDisplayNameChars = 64;
constexpr int kMaxLeaderboardResults = 100;
// A full cache is cleared whole, not trimmed: the next new session then drops all entries, and
// later calls refill them from the store.
constexpr std::size_t kMaxCachedSessions = 100'000;
constexpr std::size_t kMaxRememberedAsks = 64;
// Longer bodies are still parsed and answered but not remembered, so the remembered texts total at
// most 64 * 512 bytes.
constexpr std::size_t kMaxRememberedAskBytes = 512;
constexpr int kMaxNews = 100;
constexpr std::uint64_t kPurgeEveryLogins = 1000;

// The parts of an error reply that follow from its code alone; Error() adds the numeric code and
// the message.
struct ErrorInfo {
  int http;
  const char* status;
  const char* name;
};

// There is no default case, so a compiler that warns about unhandled enum values can point out a
// new code that lacks an entry. A value outside the cases gets the 500 at the end.
ErrorInfo Describe(ErrorCode code) {
  switch (code) {
    case ErrorCode::InvalidParams:
      return {400, "BadRequest", "InvalidParams"};
    case ErrorCode::NotAuthenticated:
      return {401, "Unauthorized", "NotAuthenticated"};
    case ErrorCode::AccountNotFound:
      return {404, "NotFound", "AccountNotFound"};
    case ErrorCode::AlreadyFriends:
      return {409, "Conflict", "AlreadyFriends"};
    case ErrorCode::NotFriends:
      return {404, "NotFound", "NotFriends"};
    case ErrorCode::CannotAddSelf:
      return {400, "BadRequest", "CannotAddSelf"};
    case ErrorCode::UnknownStatistic:
      return {400, "BadRequest", "UnknownStatistic"};
    case ErrorCode::InvalidAmount:
      return {400, "BadRequest", "InvalidAmount"};
    case ErrorCode::UnknownCurrency:
      return {400, "BadRequest", "UnknownCurrency"};
    case ErrorCode::RateLimited:
      return {429, "TooManyRequests", "RateLimited"};
    case ErrorCode::UnknownTitle:
      return {400, "BadRequest", "UnknownTitle"};
    case ErrorCode::ServiceUnavailable:
      return {503, "ServiceUnavailable", "ServiceUnavailable"};
  }
  return {500, "InternalServerError", "InternalError"};
}

// The third field, the ready text, stays null here; GetLeaderboard() fills it afterwards and drops
// the body.
CallResult Ok(json data) {
  return {200, json{{"code", 200}, {"status", "OK"}, {"data", std::move(data)}}, nullptr};
}

// Used when the constructor is given no clock. This is wall time in milliseconds since the Unix
// epoch, so it can step when the system clock is adjusted.
std::int64_t SystemNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A string member of 1..maxBytes bytes, or empty.
std::optional<std::string> StringMember(const json& req, const char* name, std::size_t maxBytes) {
  auto it = req.find(name);
  if (it == req.end() || !it->is_string()) return std::nullopt;
  const auto& text = it->get_ref<const std::string&>();
  // Missing, wrongly typed, empty and too long all give the same empty result, so callers answer
  // them with one error. The limit counts bytes.
  if (text.empty() || text.size() > maxBytes) return std::nullopt;
  return text;
}

// An integer member (a JSON number without a fraction), or empty.
std::optional<std::int64_t> IntMember(const json& req, const char* name) {
  auto it = req.find(name);
  if (it == req.end()) return std::nullopt;
  // The JSON library keeps parsed non-negative integers as unsigned, so ordinary values take this
  // branch. Above 9223372036854775807 the cast would change the value, so such numbers count as
  // missing.
  if (it->is_number_unsigned()) {
    auto v = it->get<std::uint64_t>();
    if (v > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(v);
  }
  // Only negative integers are left by now; 1.0 is held as a floating-point number and gives
  // empty.
  if (it->is_number_integer()) return it->get<std::int64_t>();
  return std::nullopt;
}

// A member of another type, such as the text "true", gives the fallback and no error.
bool BoolMember(const json& req, const char* name, bool fallback) {
  auto it = req.find(name);
  return it != req.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Compares ASCII ranges directly, so the result does not depend on the locale and the bytes of
// non-ASCII letters are refused.
bool ValidUserDataKey(const std::string& key) {
  if (key.empty() || key.size() > 64) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Avatar values are guest-avatar indexes as decimal text; anything else (a web address) would
// make every client that shows the player fetch it.
bool ValidAvatarValue(const std::string& value) {
  // Empty text passes, so a player can be stored without an avatar.
  if (value.empty()) return true;
  // The sign is not counted as a digit: "-12" has start 1 and 2 digits and passes, while "-" has 0
  // digits and "12345" has 5, so both fail.
  std::size_t start = value[0] == '-' ? 1 : 0;
  std::size_t digits = value.size() - start;
  return digits >= 1 && digits <= 4 &&
         std::all_of(value.begin() + static_cast<std::ptrdiff_t>(start), value.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Cuts UTF-8 text to at most maxChars code points.
std::string TruncateChars(const std::string& text, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a code point and are not counted. With maxChars 2 and
    // "aéb" (4 bytes), a and é bring chars to 2, then b at index 3 triggers the cut, so the first
    // 3 bytes are returned and no code point is split.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == maxChars)
      return text.substr(0, i);
  }
  return text;
}

// Which keys an "info" option asks for: true or "all" gives everything (an empty list with
// *all set); an array names keys; anything else asks for nothing.
bool Wanted(const json& info, const char* name, std::vector<std::string>* keys = nullptr) {
  auto it = info.find(name);
  if (it == info.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_string()) return it->get_ref<const std::string&>() == "all";
  // An object counts as yes whatever it holds, and sets no key filter.
  if (it->is_object()) return true;
  // Without a keys pointer an array asks for nothing, so "profile": ["x"] gives false; only
  // titleData and userData are asked with a list.
  if (it->is_array() && keys) {
    for (const auto& k : *it)
      if (k.is_string()) keys->push_back(k.get<std::string>());
    // An array without any text must give false here: callers take true with an empty list to mean
    // every key.
    return !keys->empty();
  }
  return false;
}

json UserDataJson(const std::map<std::string, store::UserDataEntry>& data) {
  // Set to an object explicitly so that a player without data gets {} and not null.
  json out = json::object();
  for (const auto& [key, entry] : data)
    out[key] = {{"value", entry.value},
                {"permission", entry.isPublic ? "Public" : "Private"},
                {"lastUpdated", FormatIso8601(entry.updated)}};
  return out;
}

// The one profile shape shared by the login payload, leaderboard rows and the friends list.
json ProfileJson(const std::string& playerId, const std::string& name, const std::string& avatar) {
  return {{"playerId", playerId}, {"displayName", name}, {"avatarUrl", avatar}};
}

}  // namespace

// The limiters and maintenance_ are built from settings_, and members are initialised in the order
// the class declares them, so settings_ must stay declared before them. At 30 logins a minute the
// login limiter gets 30 and 60000 / 30 = 2000 ms; a setting of 0 or less passes an interval of 0
// and so avoids dividing by zero.
BackendService::BackendService(std::shared_ptr<store::BackendStore> store, BackendSettings settings,
                               Clock clock, LogSink log)
    : store_(std::move(store)),
      settings_(std::move(settings)),
      clock_(clock ? std::move(clock) : Clock(SystemNow)),
      log_(std::move(log)),
      loginLimiter_(settings_.loginsPerMinute,
                    settings_.loginsPerMinute > 0 ? 60'000 / settings_.loginsPerMinute : 0),
      statisticLimiter_(settings_.statisticIntervalMs > 0 ? 1 : 0, settings_.statisticIntervalMs),
      maintenance_(settings_.maintenance) {}

// The one list of calls: wire name, handler, and whether it needs a session ticket.
struct BackendService::CallEntry {
  // Also the last part of the route, since RegisterRoutes puts it after "/v1/"; renaming one
  // breaks clients.
  const char* name;
  // Member function that Call() runs with the parsed body, the session and the context.
  Handler handler;
  // True lets the call run without a session. GetTitleNews still receives the session if a valid
  // ticket came along.
  bool open;
};

// Built once on first use and kept for the whole run, so pointers from FindCall() stay valid.
// CallNames(), and through it the POST routes, follow from this table, so a new call needs its row
// only here.
const std::vector<BackendService::CallEntry>& BackendService::Calls() {
  static const std::vector<CallEntry> calls = {
      {"LoginWithCustomId", &BackendService::Login, true},
      {"UpdateUserData", &BackendService::UpdateUserData, false},
      {"GetUserData", &BackendService::GetUserData, false},
      {"UpdateDisplayName", &BackendService::UpdateDisplayName, false},
      {"UpdateAvatarUrl", &BackendService::UpdateAvatarUrl, false},
      {"GetAccountInfo", &BackendService::GetAccountInfo, false},
      {"AddVirtualCurrency", &BackendService::AddCurrency, false},
      {"SubtractVirtualCurrency", &BackendService::SubtractCurrency, false},
      {"UpdateStatistics", &BackendService::UpdateStatistics, false},
      {"GetLeaderboard", &BackendService::GetLeaderboard, false},
      {"GetFriendsList", &BackendService::GetFriendsList, false},
      {"AddFriend", &BackendService::AddFriend, false},
      {"RemoveFriend", &BackendService::RemoveFriend, false},
      {"GetTitleNews", &BackendService::GetTitleNews, true}};
  return calls;
}

// Exact, case-sensitive match. Null means an unknown name, which Call() reports as InvalidParams
// and IsOpenCall() as false.
const BackendService::CallEntry* BackendService::FindCall(std::string_view name) {
  for (const CallEntry& entry : Calls())
    if (entry.name == name) return &entry;
  return nullptr;
}

// Copied once from the table, in the table's order; the reference stays valid for the whole run.
const std::vector<std::string>& BackendService::CallNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const CallEntry& entry : Calls()) out.emplace_back(entry.name);
    return out;
  }();
  return names;
}

bool BackendService::IsOpenCall(std::string_view name) {
  const CallEntry* entry = FindCall(name);
  return entry && entry->open;
}

// Call(), FindSession() and AnswerFromMemory() test the flag on entry, so a call already past that
// test runs to its end.
void BackendService::SetMaintenance(bool on) {
  maintenance_ = on;
}

// The HTTP status and the code in the body both come from Describe() and so agree: RateLimited
// gives 429 in both places.
CallResult BackendService::Error(ErrorCode code, std::string message) {
  ErrorInfo info = Describe(code);
  return {info.http, json{{"code", info.http},
                          {"status", info.status},
                          {"error", info.name},
                          {"errorCode", static_cast<int>(code)},
                          {"errorMessage", std::move(message)}},
          nullptr};
}

// The name of the failed step goes only to the log; the client gets a general 503.
CallResult BackendService::StoreFailure(std::string_view what) {
  if (log_) log_("backend: store failure in " + std::string(what));
  return Error(ErrorCode::ServiceUnavailable, "The service is unavailable");
}

CallResult BackendService::Call(std::string_view name, std::string_view body,
                                const CallContext& context) {
  // Tested before anything else because the handlers use store_ without a null check of their own.
  if (maintenance_ || !store_)
    return Error(ErrorCode::ServiceUnavailable, "The service is in maintenance");
  const CallEntry* call = FindCall(name);
  if (!call) return Error(ErrorCode::InvalidParams, "Unknown call");
  // Measured before parsing, so an oversized body costs no parse.
  if (body.size() > kMaxBodyBytes) return Error(ErrorCode::InvalidParams, "Request too large");
  // The false argument turns parse exceptions off: bad JSON comes back as a discarded value, which
  // is tested next. An empty body counts as {}, so a call without parameters, such as
  // GetFriendsList, needs none.
  json req = body.empty() ? json::object() : json::parse(body, nullptr, false);
  if (req.is_discarded() || !req.is_object())
    return Error(ErrorCode::InvalidParams, "The body must be a JSON object");

  Session session;
  // Login creates a session of its own, so an old ticket sent with it is not looked up and cannot
  // make it fail.
  if (!context.ticket.empty() && name != "LoginWithCustomId") {
    auto found = LookupSession(context.ticket);
    // A ticket that is not found leaves the session empty: closed calls then get 401 and
    // GetTitleNews goes on without one. A failing store ends the call with 503 instead, so the
    // client does not mistake an outage for an expired ticket.
    if (found.ok()) {
      session = {found->playerId, found->titleId};
    } else if (found.error() == StoreError::Failed) {
      return StoreFailure("session lookup");
    }
  }
  if (session.playerId.empty() && !call->open)
    return Error(ErrorCode::NotAuthenticated, "A valid session ticket is required");
  try {
    // Handlers of closed calls depend on the check above and use the session's player id without
    // testing it.
    return (this->*(call->handler))(req, session, context);
  } catch (const std::exception& e) {
    // A last line of defence: a malformed request must never take the server down.
    if (log_) log_(std::string("backend: rejected request: ") + e.what());
    // The exception's own text stays in the log; the client gets a fixed message.
    return Error(ErrorCode::InvalidParams, "Malformed request");
  }
}

// Folds maintenance, an unknown ticket and a store failure into one empty result. Call() uses
// LookupSession() directly because it has to tell a failure from an unknown ticket.
std::optional<store::SessionRecord> BackendService::FindSession(std::string_view ticket) {
  if (maintenance_ || !store_ || ticket.empty()) return std::nullopt;
  auto found = LookupSession(ticket);
  if (!found.ok()) return std::nullopt;
  return found.value();
}

// Works without the store: each step reads a cache or parses the body, and the first miss returns
// empty so that Call() can do the full work.
std::optional<CallResult> BackendService::AnswerFromMemory(std::string_view name,
                                                          std::string_view body,
                                                          const CallContext& context) {
  if (!MayAnswerFromMemory(name) || maintenance_ || !store_ || context.ticket.empty() ||
      body.size() > kMaxBodyBytes)
    return std::nullopt;
  std::string titleId;
  // The session comes first, so a ticket not held in memory gets no board on this path. Its title
  // id is also part of the board's key.
  if (!CachedSessionTitle(Sha256Hex(context.ticket), clock_(), &titleId)) return std::nullopt;
  auto ask = BoardAskOf(body);
  if (!ask) return std::nullopt;  // Call() gives the error, so it is written in one place
  BoardState state;
  // CachedBoard() fills state for callers that store a new answer; this path stores none and
  // ignores it.
  auto text = CachedBoard(ForTitle(*ask, titleId), &state);
  if (!text) return std::nullopt;
  return CallResult{200, nullptr, std::move(text)};
}

// An entry is live while expires > now, so one that ends exactly now is erased. The record is
// returned as a copy because another thread may clear the map once the lock is released.
std::optional<store::SessionRecord> BackendService::CachedSession(const std::string& ticketHash,
                                                                  std::int64_t now) {
  std::lock_guard lock(sessionMutex_);
  auto cached = sessions_.find(ticketHash);
  if (cached == sessions_.end()) return std::nullopt;
  if (cached->second.expires > now) return cached->second;
  sessions_.erase(cached);
  return std::nullopt;
}

// Same expiry rule as CachedSession(), but only the title id is copied out, which is all the
// memory path needs. *titleId is left untouched when the result is false.
bool BackendService::CachedSessionTitle(const std::string& ticketHash, std::int64_t now,
                                        std::string* titleId) {
  std::lock_guard lock(sessionMutex_);
  auto cached = sessions_.find(ticketHash);
  if (cached == sessions_.end()) return false;
  if (cached->second.expires > now) {
    *titleId = cached->second.titleId;
    return true;
  }
  sessions_.erase(cached);
  return false;
}

store::StoreResult<store::SessionRecord> BackendService::LookupSession(std::string_view ticket) {
  // Cache and store are both asked by the ticket's hash, so neither is handed the plain ticket.
  // Login() must hash in the same way or no session would be found.
  std::string hash = Sha256Hex(ticket);
  std::int64_t now = clock_();
  if (auto cached = CachedSession(hash, now)) return *cached;
  // sessionMutex_ is not held here, so a slow store does not block other lookups. Two threads may
  // miss together and both ask.
  auto found = store_->FindSession(hash, now);
  if (found.ok()) {
    std::lock_guard lock(sessionMutex_);
    // Bounded: past this many live players the store answers the rest.
    if (sessions_.size() >= kMaxCachedSessions) sessions_.clear();
    // If another thread added the same session meanwhile, emplace leaves that entry in place. hash
    // may be moved from and must not be used after this.
    sessions_.emplace(std::move(hash), found.value());
  }
  return found;
}

// The caller must hold boardMutex_, even just to read: operator[] inserts a counter of 0 for a
// statistic not seen before.
BackendService::BoardState BackendService::BoardStateLocked(const std::string& statistic) {
  return {statisticWrites_[statistic], profileWrites_};
}

// Marks cached boards stale by moving counters; the old texts stay in boards_ until replaced or
// cleared. Call it after the store write: if it ran before, a reader could fetch the old rows and
// save them under the new counters.
void BackendService::BoardsChanged(const std::vector<std::string>& statistics) {
  std::lock_guard lock(boardMutex_);
  // An empty list means a name or avatar changed. That can show on any board, so this counter is
  // part of every board's state.
  if (statistics.empty()) ++profileWrites_;
  for (const std::string& name : statistics) ++statisticWrites_[name];
}

// The pointer leads into settings_.statistics, and asks_ keeps such pointers, so that list must
// not change once calls are being served.
const StatisticDef* BackendService::FindStatistic(std::string_view name) const {
  for (const StatisticDef& def : settings_.statistics)
    if (def.name == name) return &def;
  return nullptr;
}

// Statistics that are not weekly stay at version 0. Weekly ones move to a new version with
// WeeklyVersion(), so a new week uses new keys and nothing has to be reset here.
std::int64_t BackendService::VersionOf(const StatisticDef& def, std::int64_t now) const {
  return def.weekly ? WeeklyVersion(now) : 0;
}

CallResult BackendService::Login(const json& req, const Session&, const CallContext& ctx) {
  std::int64_t now = clock_();
  // Taken before the body's members are checked, so malformed logins count against the address
  // too.
  if (!loginLimiter_.TryTake(ctx.remoteAddress, now))
    return Error(ErrorCode::RateLimited, "Too many logins from this address");
  auto titleId = StringMember(req, "titleId", 64);
  auto customId = StringMember(req, "customId", 100);
  if (!titleId || !customId)
    return Error(ErrorCode::InvalidParams, "titleId and customId are required");

  auto title = store_->GetTitle(*titleId);
  // With createUnknownTitles set, the first login for a title creates it. The record is then built
  // locally from the same values instead of being read back.
  if (!title.ok() && title.error() == StoreError::NotFound && settings_.createUnknownTitles) {
    if (!store_->PutTitle({*titleId, settings_.defaultInitialCoins}, {}, {}).ok())
      return StoreFailure("title creation");
    title = store::TitleRecord{*titleId, settings_.defaultInitialCoins};
  }
  if (!title.ok())
    return title.error() == StoreError::NotFound ? Error(ErrorCode::UnknownTitle, "Unknown title")
                                                 : StoreFailure("title lookup");

  // The custom id is passed on as a hash, not as plain text. playerId is filled in by the loop
  // below.
  store::NewPlayer player{*titleId,
                          Sha256Hex(*customId),
                          {},
                          title->initialCoins,
                          settings_.coinCode,
                          ctx.remoteAddress,
                          BoolMember(req, "createAccount", false)};
  // The plain ticket goes only into the reply; the store is given its hash.
  std::string ticket = util::SecureRandomHex(32, util::HexCase::Upper);
  // Starting as Conflict makes the loop below run at least once.
  auto login = store::StoreResult<store::LoginRecord>(StoreError::Conflict);
  // Each Conflict is retried with a new random player id, three attempts in all. Success or any
  // other error ends the loop at once.
  for (int attempt = 0; attempt < 3 && !login.ok() && login.error() == StoreError::Conflict;
       ++attempt) {
    player.playerId = util::SecureRandomHex(8, util::HexCase::Upper);
    login = store_->Login(player, Sha256Hex(ticket), now, now + settings_.sessionLifetimeMs);
  }
  if (!login.ok()) {
    // The title is known to exist by now, so NotFound concerns the account. Three conflicts in a
    // row end as a store failure.
    return login.error() == StoreError::NotFound
               ? Error(ErrorCode::AccountNotFound, "No account for this custom id")
               : StoreFailure("login");
  }
  // Counts successful logins only, so the 1000th, the 2000th and so on also purge sessions. The
  // purge result does not affect the reply.
  if (++loginCount_ % kPurgeEveryLogins == 0) store_->PurgeSessions(now);

  // Uses the id the store returned, because for an existing account it is not the random one drawn
  // above.
  auto record = store_->GetPlayer(login->playerId);
  if (!record.ok()) return StoreFailure("login payload");
  auto info = req.find("info");
  json payload =
      info != req.end() && info->is_object() ? BuildPayload(*info, record.value()) : json::object();
  // Null is how BuildPayload() reports a failed store read; {} is a valid payload that holds
  // nothing.
  if (payload.is_null()) return StoreFailure("login payload");
  return Ok({{"playerId", login->playerId},
             {"sessionTicket", ticket},
             {"newlyCreated", login->newlyCreated},
             {"payload", std::move(payload)}});
}

// Adds only the sections that info asks for. The first failed store read returns null for the
// whole payload, so the client never takes a partial one for complete.
json BackendService::BuildPayload(const json& info, const store::PlayerRecord& player) {
  json payload = json::object();
  std::int64_t now = clock_();
  if (Wanted(info, "virtualCurrency")) {
    auto balances = store_->GetBalances(player.playerId);
    if (!balances.ok()) return nullptr;
    payload["virtualCurrency"] = balances.value();
  }
  if (Wanted(info, "profile"))
    payload["profile"] = ProfileJson(player.playerId, player.displayName, player.avatarUrl);
  if (Wanted(info, "statistics")) {
    // Values are kept by name and version, so weekly statistics are read for the current week.
    std::vector<store::StatisticKey> keys;
    for (const StatisticDef& def : settings_.statistics)
      keys.push_back({def.name, VersionOf(def, now)});
    auto values = store_->GetStatistics(player.playerId, keys);
    if (!values.ok()) return nullptr;
    json list = json::array();
    for (const auto& v : values.value())
      list.push_back({{"name", v.name}, {"value", v.value}, {"version", v.version}});
    payload["statistics"] = std::move(list);
  }
  std::vector<std::string> titleKeys;
  if (Wanted(info, "titleData", &titleKeys)) {
    // Title data is read whole and filtered below, while for user data the key list goes to the
    // store.
    auto data = store_->GetTitleData(player.titleId);
    if (!data.ok()) return nullptr;
    json out = json::object();
    for (const auto& [key, value] : data.value())
      if (titleKeys.empty() || std::count(titleKeys.begin(), titleKeys.end(), key))
        out[key] = value;
    payload["titleData"] = std::move(out);
  }
  if (Wanted(info, "accountInfo")) {
    payload["accountInfo"] = {{"playerId", player.playerId},
                              {"created", FormatIso8601(player.created)},
                              {"titleInfo",
                               {{"displayName", player.displayName},
                                {"avatarUrl", player.avatarUrl},
                                {"created", FormatIso8601(player.created)},
                                {"lastLogin", FormatIso8601(player.lastLogin)}}}};
  }
  std::vector<std::string> userKeys;
  if (Wanted(info, "userData", &userKeys)) {
    // The false asks for private entries as well, since players read their own data here;
    // GetUserData() passes true for someone else's.
    auto data = store_->GetUserData(player.playerId, userKeys, false);
    if (!data.ok()) return nullptr;
    payload["userData"] = UserDataJson(data.value());
  }
  return payload;
}

CallResult BackendService::UpdateUserData(const json& req, const Session& s, const CallContext&) {
  auto data = req.find("data");
  if (data == req.end() || !data->is_object() || data->empty() ||
      data->size() > kMaxUserDataKeysPerWrite)
    return Error(ErrorCode::InvalidParams, "data must map 1 to 10 keys to text values");
  // Entries are private unless the request says otherwise, and one permission covers all keys of
  // the write.
  bool isPublic = false;
  if (auto perm = req.find("permission"); perm != req.end()) {
    if (*perm == "Public") {
      isPublic = true;
    } else if (*perm != "Private") {
      return Error(ErrorCode::InvalidParams, "permission must be Private or Public");
    }
  }
  std::int64_t now = clock_();
  std::vector<std::pair<std::string, store::UserDataEntry>> writes;
  // All entries are checked before the store is called, so one bad key or value means nothing is
  // written.
  for (const auto& [key, value] : data->items()) {
    if (!ValidUserDataKey(key)) return Error(ErrorCode::InvalidParams, "Invalid key");
    if (!value.is_string() || value.get_ref<const std::string&>().size() > kMaxUserDataValue)
      return Error(ErrorCode::InvalidParams, "Values must be text of at most 16 KB");
    writes.push_back({key, {value.get<std::string>(), isPublic, now}});
  }
  auto version = store_->SetUserData(s.playerId, writes);
  if (!version.ok()) return StoreFailure("user data write");
  return Ok({{"dataVersion", version.value()}});
}

CallResult BackendService::GetUserData(const json& req, const Session& s, const CallContext&) {
  std::string target = s.playerId;
  // Tested with contains() first, so that a playerId of the wrong type or length is an error and
  // does not silently fall back to the caller's own data.
  if (req.contains("playerId")) {
    auto id = StringMember(req, "playerId", 64);
    if (!id) return Error(ErrorCode::InvalidParams, "playerId must be text");
    target = *id;
  }
  std::vector<std::string> keys;
  if (auto k = req.find("keys"); k != req.end()) {
    if (!k->is_array()) return Error(ErrorCode::InvalidParams, "keys must be a list");
    for (const auto& key : *k) {
      if (!key.is_string()) return Error(ErrorCode::InvalidParams, "keys must be text");
      keys.push_back(key.get<std::string>());
    }
  }
  auto player = store_->GetPlayer(target);
  // A player of another title gets the same answer as one that does not exist, so a session sees
  // only players of its own title.
  if (!player.ok() || player->titleId != s.titleId) {
    return !player.ok() && player.error() == StoreError::Failed
               ? StoreFailure("player lookup")
               : Error(ErrorCode::AccountNotFound, "Unknown player");
  }
  // Another player's private data never leaves the server.
  auto data = store_->GetUserData(target, keys, target != s.playerId);
  if (!data.ok()) return StoreFailure("user data read");
  return Ok({{"data", UserDataJson(data.value())}, {"dataVersion", player->dataVersion}});
}

CallResult BackendService::UpdateDisplayName(const json& req, const Session& s,
                                             const CallContext&) {
  // The 1024 is in bytes and leaves ample room: the 64 code points kept take at most 64 * 4 = 256
  // bytes.
  auto name = StringMember(req, "displayName", 1024);
  if (!name) return Error(ErrorCode::InvalidParams, "displayName must be 1 to 64 characters");
  // The cast matters where char is signed: the bytes of é would be negative there and count as
  // below 0x20.
  if (std::any_of(name->begin(), name->end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return Error(ErrorCode::InvalidParams, "displayName contains control characters");
  // Longer names are cut rather than refused: a refused name would leave a stale one on the boards.
  std::string stored = TruncateChars(*name, kMaxDisplayNameChars);
  if (!store_->SetDisplayName(s.playerId, stored).ok()) return StoreFailure("display name");
  // The empty list marks all cached boards stale, since the name may appear on any of them.
  BoardsChanged({});
  // Returns the name as stored, which can be shorter than the one sent.
  return Ok({{"displayName", stored}});
}

CallResult BackendService::UpdateAvatarUrl(const json& req, const Session& s, const CallContext&) {
  auto url = req.find("imageUrl");
  // StringMember() would not do here because it refuses empty text, which is a valid avatar value.
  if (url == req.end() || !url->is_string() || !ValidAvatarValue(url->get<std::string>()))
    return Error(ErrorCode::InvalidParams, "imageUrl must be an avatar index");
  if (!store_->SetAvatarUrl(s.playerId, url->get<std::string>()).ok())
    return StoreFailure("avatar");
  BoardsChanged({});
  return Ok(json::object());
}

CallResult BackendService::GetAccountInfo(const json& req, const Session& s, const CallContext&) {
  std::string target = s.playerId;
  if (req.contains("playerId")) {
    auto id = StringMember(req, "playerId", 64);
    if (!id) return Error(ErrorCode::InvalidParams, "playerId must be text");
    target = *id;
  }
  auto player = store_->GetPlayer(target);
  if (!player.ok() || player->titleId != s.titleId) {
    return !player.ok() && player.error() == StoreError::Failed
               ? StoreFailure("player lookup")
               : Error(ErrorCode::AccountNotFound, "Unknown player");
  }
  json titleInfo = {{"displayName", player->displayName}, {"avatarUrl", player->avatarUrl}};
  json account = {{"playerId", target}};
  // Creation and last login times are given only to the account's owner; others see just the name
  // and avatar.
  if (target == s.playerId) {
    account["created"] = FormatIso8601(player->created);
    titleInfo["created"] = FormatIso8601(player->created);
    titleInfo["lastLogin"] = FormatIso8601(player->lastLogin);
  }
  account["titleInfo"] = std::move(titleInfo);
  return Ok({{"accountInfo", std::move(account)}});
}

CallResult BackendService::AddCurrency(const json& req, const Session& s, const CallContext& ctx) {
  return ChangeCurrency(req, s, ctx, +1);
}

CallResult BackendService::SubtractCurrency(const json& req, const Session& s,
                                            const CallContext& ctx) {
  return ChangeCurrency(req, s, ctx, -1);
}

// Shared body of both currency calls; sign is +1 to add and -1 to subtract.
CallResult BackendService::ChangeCurrency(const json& req, const Session& s, const CallContext& ctx,
                                          int sign) {
  auto code = req.find("virtualCurrency");
  // Compares the JSON value itself, so a number or null fails just like a wrong code.
  if (code == req.end() || *code != settings_.coinCode)
    return Error(ErrorCode::UnknownCurrency, "Unknown virtual currency");
  auto amount = IntMember(req, "amount");
  // The request's amount is positive in both directions, so a negative amount cannot turn an
  // addition into a subtraction.
  if (!amount || *amount <= 0 || *amount > kCoinCap)
    return Error(ErrorCode::InvalidAmount, "amount must be a whole number from 1 to 2147483647");
  // Subtracting 50 sends -50. The last field marks amounts above currencyFlagAmount; it does not
  // refuse the change here.
  store::CurrencyRequest change{settings_.coinCode,
                                sign * *amount,
                                0,
                                kCoinCap,
                                clock_(),
                                ctx.remoteAddress,
                                *amount > settings_.currencyFlagAmount};
  auto result = store_->ChangeCurrency(s.playerId, change);
  if (!result.ok()) return StoreFailure("currency");
  // Both numbers come from the store's result and not from the request.
  return Ok({{"virtualCurrency", settings_.coinCode},
             {"balance", result->balance},
             {"balanceChange", result->change}});
}

CallResult BackendService::UpdateStatistics(const json& req, const Session& s, const CallContext&) {
  auto list = req.find("statistics");
  // A list longer than the known statistics must hold a duplicate or an unknown name, so it is
  // refused before the loop.
  if (list == req.end() || !list->is_array() || list->empty() ||
      list->size() > settings_.statistics.size())
    return Error(ErrorCode::InvalidParams, "statistics must list the statistics to update");
  std::int64_t now = clock_();
  std::vector<store::StatisticValue> deltas;
  std::vector<std::string> limitKeys;
  std::set<std::string> seen;
  for (const auto& entry : *list) {
    if (!entry.is_object()) return Error(ErrorCode::InvalidParams, "Invalid statistic entry");
    auto name = StringMember(entry, "statisticName", 64);
    const StatisticDef* def = name ? FindStatistic(*name) : nullptr;
    if (!def) return Error(ErrorCode::UnknownStatistic, "Unknown statistic");
    // Without this, listing a statistic twice in one request would add 2 to it.
    if (!seen.insert(*name).second)
      return Error(ErrorCode::InvalidParams, "A statistic is listed twice");
    // Each statistic counts won games, so one update adds exactly one.
    if (IntMember(entry, "value") != 1)
      return Error(ErrorCode::InvalidAmount, "A statistic accepts only the value 1");
    deltas.push_back({def->name, VersionOf(*def, now), 1});
    // The limit applies per player and statistic, so updating one statistic does not hold back
    // another.
    limitKeys.push_back(s.playerId + "|" + def->name);
  }
  // Asked once for all keys and only after the whole list has passed, so an invalid request uses
  // up no allowance.
  if (!statisticLimiter_.TryTake(limitKeys, now))
    return Error(ErrorCode::RateLimited, "Statistics updated too often");
  auto values = store_->AddStatistics(s.playerId, deltas, now);
  if (!values.ok()) return StoreFailure("statistics");
  std::vector<std::string> changed;
  for (const auto& delta : deltas) changed.push_back(delta.name);
  // Only the boards of these statistics go stale, and only after the store has accepted the write.
  BoardsChanged(changed);
  json out = json::array();
  for (const auto& v : values.value())
    out.push_back({{"statisticName", v.name}, {"value", v.value}, {"version", v.version}});
  return Ok({{"statistics", std::move(out)}});
}

// Checks a leaderboard request for both GetLeaderboard() and BoardAskOf(), so the two paths accept
// the same input. *error is set exactly when the result is empty.
std::optional<BackendService::BoardAsk> BackendService::ReadBoardAsk(const json& req,
                                                                     CallResult* error) const {
  auto name = StringMember(req, "statisticName", 64);
  const StatisticDef* def = name ? FindStatistic(*name) : nullptr;
  if (!def) {
    *error = Error(ErrorCode::UnknownStatistic, "Unknown statistic");
    return std::nullopt;
  }
  // A missing member takes its default, 0 here and 10 for the count. One that is present but not a
  // whole number becomes -1 or 0, which the range check below refuses.
  std::int64_t start =
      req.contains("startPosition") ? IntMember(req, "startPosition").value_or(-1) : 0;
  std::int64_t count =
      req.contains("maxResultsCount") ? IntMember(req, "maxResultsCount").value_or(0) : 10;
  // A deep page makes the store walk every skipped row; boards show the top rows only.
  if (start < 0 || start > settings_.maxLeaderboardStart || count < 1 ||
      count > kMaxLeaderboardResults) {
    *error = Error(ErrorCode::InvalidParams, "startPosition must be 0 to " +
                                                 std::to_string(settings_.maxLeaderboardStart) +
                                                 " and maxResultsCount 1 to 100");
    return std::nullopt;
  }
  return BoardAsk{def, start, count};
}

std::optional<BackendService::BoardAsk> BackendService::BoardAskOf(std::string_view body) {
  std::string text(body);
  {
    // The raw body is the key, so the same request with other spacing is a separate entry. An ask
    // holds no title, player or version and can therefore serve every session in any week;
    // ForTitle() adds the title and version.
    std::lock_guard lock(askMutex_);
    auto known = asks_.find(text);
    if (known != asks_.end()) return known->second;
  }
  // Parsed without the lock, so a long body does not hold up other requests.
  json req = body.empty() ? json::object() : json::parse(body, nullptr, false);
  if (req.is_discarded() || !req.is_object()) return std::nullopt;
  CallResult error;
  auto ask = ReadBoardAsk(req, &error);
  // A refused request gives empty and is not remembered.
  if (!ask || text.size() > kMaxRememberedAskBytes) return ask;
  std::lock_guard lock(askMutex_);
  // Clients send a few bodies; anything past that is some client's own and is parsed each time.
  if (asks_.size() >= kMaxRememberedAsks) asks_.clear();
  asks_.emplace(std::move(text), *ask);
  return ask;
}

BackendService::BoardRequest BackendService::ForTitle(const BoardAsk& ask,
                                                      const std::string& titleId) const {
  // The version is worked out on each request, so an ask remembered last week still leads to this
  // week's board.
  BoardRequest board{ask, VersionOf(*ask.def, clock_()), {}};
  // The separators keep the numbers apart: start 1 with count 11 and start 11 with count 1 would
  // both end in "111" without them.
  board.key = titleId + '\n' + ask.def->name + '\n' + std::to_string(board.version) + '\n' +
              std::to_string(ask.start) + '\n' + std::to_string(ask.count);
  return board;
}

// Returns the text only if its saved state equals the current one. *state is set on a miss too,
// because GetLeaderboard() saves it with the answer it builds.
std::shared_ptr<const std::string> BackendService::CachedBoard(const BoardRequest& board,
                                                               BoardState* state) {
  // Read before the store: a write that lands meanwhile moves it on, so an answer built now is
  // never reused after that write.
  std::lock_guard lock(boardMutex_);
  *state = BoardStateLocked(board.ask.def->name);
  // The returned pointer shares ownership, so the text outlives a later clear of boards_.
  auto cached = boards_.find(board.key);
  if (cached != boards_.end() && cached->second.state == *state) return cached->second.text;
  return nullptr;
}

CallResult BackendService::GetLeaderboard(const json& req, const Session& s, const CallContext&) {
  CallResult error;
  auto ask = ReadBoardAsk(req, &error);
  if (!ask) return error;
  const BoardRequest request = ForTitle(*ask, s.titleId);
  const StatisticDef* def = ask->def;
  const std::int64_t start = ask->start;
  const std::int64_t version = request.version;
  BoardState state;
  if (auto text = CachedBoard(request, &state)) return {200, nullptr, std::move(text)};
  // Read without boardMutex_. If a write moves the statistic's counter from 5 to 6 meanwhile, the
  // answer is saved with 5, and the next lookup sees 6 and builds a new one.
  auto rows = store_->GetLeaderboard(s.titleId, {def->name, version}, static_cast<int>(start),
                                     static_cast<int>(ask->count));
  if (!rows.ok()) return StoreFailure("leaderboard");
  json board = json::array();
  // Positions count from 0 over the whole board: a page with startPosition 20 numbers its rows 20,
  // 21 and so on.
  std::int64_t position = start;
  for (const auto& row : rows.value()) {
    board.push_back({{"playerId", row.playerId},
                     {"displayName", row.displayName},
                     {"position", position++},
                     {"statValue", row.value},
                     {"profile", ProfileJson(row.playerId, row.displayName, row.avatarUrl)}});
  }
  // A weekly board resets when the next version starts; the others report null.
  json nextReset = def->weekly ? json(FormatIso8601(WeeklyVersionStart(version + 1))) : json();
  CallResult answer =
      Ok({{"leaderboard", std::move(board)}, {"version", version}, {"nextReset", nextReset}});
  // Written out once and shared by this reply and the cache; it is const because several responses
  // may hold it at the same time.
  answer.text = std::make_shared<const std::string>(DumpJson(answer.body));
  // With the body dropped, a fresh answer has the same shape as a cached one: a null body and a
  // text.
  answer.body = nullptr;
  {
    std::lock_guard lock(boardMutex_);
    if (boards_.size() >= 64) boards_.clear();  // a few boards are read; deep pages are rare
    // Assignment replaces a stale entry under the same key, which emplace would leave in place.
    boards_[request.key] = {state, answer.text};
  }
  return answer;
}

// Takes the player from the session alone; members in the body are ignored.
CallResult BackendService::GetFriendsList(const json&, const Session& s, const CallContext&) {
  auto friends = store_->ListFriends(s.playerId);
  if (!friends.ok()) return StoreFailure("friends list");
  json list = json::array();
  for (const auto& f : friends.value())
    list.push_back({{"friendPlayerId", f.playerId},
                    {"profile", ProfileJson(f.playerId, f.displayName, f.avatarUrl)}});
  return Ok({{"friends", std::move(list)}});
}

CallResult BackendService::AddFriend(const json& req, const Session& s, const CallContext&) {
  auto id = StringMember(req, "friendPlayerId", 64);
  if (!id) return Error(ErrorCode::InvalidParams, "friendPlayerId is required");
  // Answered here without a store call.
  if (*id == s.playerId) return Error(ErrorCode::CannotAddSelf, "You cannot add yourself");
  auto added = store_->AddFriend(s.playerId, *id, clock_());
  if (added.ok()) return Ok({{"friendPlayerId", *id}});
  // Failed leaves the switch and shares the failure reply after it.
  switch (added.error()) {
    case StoreError::NotFound:
      return Error(ErrorCode::AccountNotFound, "Unknown player");
    case StoreError::Conflict:
      return Error(ErrorCode::AlreadyFriends, "Already a friend");
    case StoreError::Failed:
      break;
  }
  return StoreFailure("add friend");
}

CallResult BackendService::RemoveFriend(const json& req, const Session& s, const CallContext&) {
  auto id = StringMember(req, "friendPlayerId", 64);
  if (!id) return Error(ErrorCode::InvalidParams, "friendPlayerId is required");
  auto removed = store_->RemoveFriend(s.playerId, *id);
  if (removed.ok()) return Ok({{"friendPlayerId", *id}});
  // Only NotFound means there was no such friend; other errors are reported as a store failure.
  if (removed.error() == StoreError::NotFound) return Error(ErrorCode::NotFriends, "Not a friend");
  return StoreFailure("remove friend");
}

CallResult BackendService::GetTitleNews(const json& req, const Session& s, const CallContext&) {
  std::string titleId = s.titleId;
  // With a session its title is used and a titleId in the body is ignored. Without one, also when
  // the ticket was not found, the body must name the title.
  if (titleId.empty()) {
    auto requested = StringMember(req, "titleId", 64);
    if (!requested) return Error(ErrorCode::InvalidParams, "titleId is required without a session");
    titleId = *requested;
  }
  // Missing gives 10; a value that is not a whole number becomes 0 and is refused by the range
  // check.
  std::int64_t count = req.contains("count") ? IntMember(req, "count").value_or(0) : 10;
  if (count < 1 || count > kMaxNews)
    return Error(ErrorCode::InvalidParams, "count must be 1 to 100");
  auto news = store_->GetNews(titleId, static_cast<int>(count));
  if (!news.ok()) return StoreFailure("title news");
  json list = json::array();
  for (const auto& item : news.value())
    list.push_back({{"newsId", item.newsId},
                    {"timestamp", FormatIso8601(item.timestamp)},
                    {"title", item.title},
                    {"body", item.body}});
  return Ok({{"news", std::move(list)}});
}

}  // namespace server::backend
