/*
 * Turns typed calls into JSON requests and the answers back into typed results. A public method
 * builds a body and gives Send a parser and the caller's callback; Send passes the request to
 * Transport with the current session ticket, sorts the answer into success or error and then calls
 * back. A login's ticket is stored before its callback runs, so the calls made there carry it.
 * Fields that are missing or of the wrong type become empty or zero, and a parser returns nullopt
 * when the answer is of no use without them. Requests in flight are counted so that WhenIdle can
 * wait for the last one.
 */
#include "platform/backend/backend_client.h"

#include <utility>

#include "platform/device_facts.h"

namespace platform {

using nlohmann::json;

namespace {

// A missing field and one that is not a string both give an empty text, so callers such as
// ParseLogin treat empty as absent.
std::string Text(const json& obj, const char* name) {
  auto it = obj.find(name);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Numbers are not converted: 12.5 or "12" gives 0, the same as a missing field.
std::int64_t Int(const json& obj, const char* name) {
  auto it = obj.find(name);
  return it != obj.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// Text of user input may hold bytes that are not UTF-8; they are sent as U+FFFD, never thrown on.
std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

BackendProfile Profile(const json& obj) {
  // Lists pass a null value for an entry without a profile and get empty fields back, so the entry
  // itself is kept.
  if (!obj.is_object()) return {};
  return {Text(obj, "playerId"), Text(obj, "displayName"), Text(obj, "avatarUrl")};
}

std::map<std::string, BackendUserDataRecord> UserData(const json& obj) {
  std::map<std::string, BackendUserDataRecord> out;
  if (!obj.is_object()) return out;
  for (const auto& [key, record] : obj.items()) {
    if (!record.is_object()) continue;
    // Only the exact word "Public" marks a record as public; a missing or unknown permission
    // counts as private.
    out[key] = {Text(record, "value"), Text(record, "permission") == "Public",
                Text(record, "lastUpdated")};
  }
  return out;
}

BackendAccountInfo Account(const json& obj) {
  BackendAccountInfo info;
  info.playerId = Text(obj, "playerId");
  info.created = Text(obj, "created");
  // The contains check is required, because operator[] on a const object must not be used with an
  // absent key. The reference also extends the life of the temporary chosen in the other case.
  const json& title = obj.contains("titleInfo") ? obj["titleInfo"] : json::object();
  if (title.is_object()) {
    info.displayName = Text(title, "displayName");
    info.avatarUrl = Text(title, "avatarUrl");
    info.lastLogin = Text(title, "lastLogin");
  }
  return info;
}

std::optional<BackendLogin> ParseLogin(const json& data) {
  BackendLogin login;
  login.playerId = Text(data, "playerId");
  // A login without a player id is useless, so it is refused and Send reports an invalid response.
  // The rest is optional.
  if (login.playerId.empty()) return std::nullopt;
  auto created = data.find("newlyCreated");
  login.newlyCreated = created != data.end() && created->is_boolean() && created->get<bool>();
  const json& p = data.contains("payload") ? data["payload"] : json::object();
  // A malformed payload does not spoil the login: the id and the newlyCreated flag are still
  // returned.
  if (!p.is_object()) return login;
  if (auto vc = p.find("virtualCurrency"); vc != p.end() && vc->is_object()) {
    std::map<std::string, std::int64_t> balances;
    // Balances that are not integers are left out instead of being shown as 0.
    for (const auto& [code, balance] : vc->items())
      if (balance.is_number_integer()) balances[code] = balance.get<std::int64_t>();
    login.payload.virtualCurrency = std::move(balances);
  }
  if (auto profile = p.find("profile"); profile != p.end() && profile->is_object())
    login.payload.profile = Profile(*profile);
  if (auto stats = p.find("statistics"); stats != p.end() && stats->is_array()) {
    for (const json& s : *stats)
      if (s.is_object())
        login.payload.statistics.push_back({Text(s, "name"), Int(s, "value"), Int(s, "version")});
  }
  if (auto title = p.find("titleData"); title != p.end() && title->is_object()) {
    // Strings are taken as they are, and other values are kept as JSON text: the number 5 becomes
    // "5" and an object becomes its compact form.
    for (const auto& [key, value] : title->items())
      login.payload.titleData[key] = value.is_string() ? value.get<std::string>() : Dump(value);
  }
  if (auto account = p.find("accountInfo"); account != p.end() && account->is_object())
    login.payload.accountInfo = Account(*account);
  if (p.contains("userData")) login.payload.userData = UserData(p["userData"]);
  return login;
}

std::optional<BackendCurrency> ParseCurrency(const json& data) {
  return BackendCurrency{Text(data, "virtualCurrency"), Int(data, "balance"),
                         Int(data, "balanceChange")};
}

// For calls whose success is the whole answer: Send has already checked the code and the presence
// of a data object.
std::optional<BackendDone> ParseNothing(const json&) {
  return BackendDone{};
}

json Keys(const std::vector<std::string>& keys) {
  // Starts as an array so that an empty list is sent as [] and not as null.
  json out = json::array();
  for (const auto& k : keys) out.push_back(k);
  return out;
}

}  // namespace

BackendClient::BackendClient() : alive_(std::make_shared<bool>(true)) {}

// Clearing the flag is needed although Send holds it weakly. While an answer is handled, Send
// keeps a strong reference, so expiry alone could not reveal that the callback destroyed the
// client.
BackendClient::~BackendClient() {
  *alive_ = false;
}

// Carries out one call. T is what the caller gets on success; parse builds it from the envelope's
// data object and may refuse with nullopt. Unless the client is destroyed first, done hears one
// result per answer, whether good, refused or undelivered.
template <class T>
void BackendClient::Send(const std::string& call, const json& body,
                         std::function<std::optional<T>(const json&)> parse, Callback<T> done) {
  std::weak_ptr<bool> alive = alive_;
  bool isLogin = call == "LoginWithCustomId";
  // Counted before Transport runs, so that the count is already right if an answer comes back from
  // inside that call.
  ++inFlight_;
  ++sent_;
  // The ticket is the one held at this moment: a call sent before a login has answered does not
  // pick up the new one.
  Transport(call, Dump(body), ticket_,
            [this, alive, isLogin, parse = std::move(parse),
             done = std::move(done)](const RawAnswer& raw) {
              // The strong reference is kept to the end of the handler, so *token can still be
              // read after done, when the client and its members may no longer exist.
              auto token = alive.lock();
              if (!token || !*token) return;
              DeviceFacts::ReportServerContact(raw.delivered);
              BackendResult<T> result;
              // Status 0 sets this error apart from refusals that did arrive, which carry the
              // answer's HTTP status.
              if (!raw.delivered) {
                result.error = {0, "ServiceUnavailable", kBackendServiceUnavailable,
                                "Failed to contact server"};
                if (done) done(result);
                if (*token) Answered();
                return;
              }
              // With exceptions turned off, text that is not JSON gives a discarded value. It is
              // not an object, so it passes both branches below and ends as an invalid response.
              json envelope = json::parse(raw.body, nullptr, false);
              // Success is judged by the code inside the envelope, not by the HTTP status, which
              // is used just for filling in errors.
              if (envelope.is_object() && Int(envelope, "code") == 200 &&
                  envelope.contains("data") && envelope["data"].is_object()) {
                if (auto value = parse(envelope["data"])) {
                  result.ok = true;
                  result.value = std::move(*value);
                  // The ticket must be in place before the callback, which sends the next calls.
                  if (isLogin) ticket_ = Text(envelope["data"], "sessionTicket");
                }
              } else if (envelope.is_object() && envelope.contains("errorCode")) {
                result.error = {raw.httpStatus, Text(envelope, "error"),
                                static_cast<int>(Int(envelope, "errorCode")),
                                Text(envelope, "errorMessage")};
              }
              // Collects what is neither a success nor a usable error: text that is not JSON, data
              // the parser refused, or an errorCode that is 0 or not an integer.
              if (!result.ok && result.error.errorCode == 0)
                result.error = {raw.httpStatus, "InvalidResponse", kBackendInvalidResponse,
                                "The answer is not a backend answer"};
              if (done) done(result);
              // The callback may have destroyed the client.
              if (*token) Answered();
            });
}

// Runs done at once when nothing is in flight, otherwise one time when the count next falls to
// zero.
void BackendClient::WhenIdle(std::function<void()> done) {
  if (!done) return;
  if (inFlight_ == 0) {
    done();
    return;
  }
  idleWaiters_.push_back(std::move(done));
}

// Send calls this after the caller's callback, so follow-up calls are counted before their
// predecessor is taken off. A login whose callback sends two calls goes from 1 to 3 and then to 2,
// and waiters are not woken in between.
void BackendClient::Answered() {
  if (inFlight_ > 0) --inFlight_;
  if (inFlight_ != 0 || idleWaiters_.empty()) return;
  std::vector<std::function<void()>> waiters;
  // Moved to a local list first: a waiter may register a new one or destroy the client, and the
  // loop touches no member after this.
  waiters.swap(idleWaiters_);
  for (auto& waiter : waiters) waiter();
}

void BackendClient::LoginWithCustomId(const std::string& titleId, const std::string& customId,
                                      Callback<BackendLogin> done) {
  json body = {{"titleId", titleId},
               {"customId", customId},
               {"createAccount", true},
               {"info",
                {{"virtualCurrency", true},
                 {"profile", {{"displayName", true}, {"avatarUrl", true}}},
                 {"statistics", true},
                 {"titleData", "all"},
                 {"accountInfo", true},
                 {"userData", "all"}}}};
  Send<BackendLogin>("LoginWithCustomId", body, ParseLogin, std::move(done));
}

void BackendClient::UpdateUserData(const std::map<std::string, std::string>& data, bool isPrivate,
                                   Callback<std::int64_t> done) {
  json body = {{"data", data}, {"permission", isPrivate ? "Private" : "Public"}};
  Send<std::int64_t>(
      "UpdateUserData", body,
      [](const json& d) { return std::optional<std::int64_t>(Int(d, "dataVersion")); },
      std::move(done));
}

void BackendClient::GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                                Callback<std::map<std::string, BackendUserDataRecord>> done) {
  json body = {{"keys", Keys(keys)}};
  // An empty id is left out of the body instead of being sent as an empty string.
  if (!playerId.empty()) body["playerId"] = playerId;
  Send<std::map<std::string, BackendUserDataRecord>>(
      "GetUserData", body,
      [](const json& d) {
        // A missing data field gives an empty map and a success, so the caller cannot tell it from
        // a player without records.
        return std::optional(UserData(d.contains("data") ? d["data"] : json::object()));
      },
      std::move(done));
}

void BackendClient::UpdateDisplayName(const std::string& displayName, Callback<std::string> done) {
  Send<std::string>(
      "UpdateDisplayName", {{"displayName", displayName}},
      [](const json& d) { return std::optional(Text(d, "displayName")); }, std::move(done));
}

void BackendClient::SubmitFeedback(const std::string& title, const std::string& description,
                                   Callback<BackendDone> done) {
  Send<BackendDone>("SubmitFeedback", {{"title", title}, {"description", description}},
                    ParseNothing, std::move(done));
}

void BackendClient::UpdateAvatarUrl(const std::string& imageUrl, Callback<BackendDone> done) {
  Send<BackendDone>("UpdateAvatarUrl", {{"imageUrl", imageUrl}}, ParseNothing, std::move(done));
}

void BackendClient::GetAccountInfo(const std::string& playerId, Callback<BackendAccountInfo> done) {
  json body = json::object();
  if (!playerId.empty()) body["playerId"] = playerId;
  Send<BackendAccountInfo>(
      "GetAccountInfo", body,
      [](const json& d) -> std::optional<BackendAccountInfo> {
        // Stricter than GetUserData: without the account object there is nothing to return, so the
        // caller gets an invalid response error.
        if (!d.contains("accountInfo") || !d["accountInfo"].is_object()) return std::nullopt;
        return Account(d["accountInfo"]);
      },
      std::move(done));
}

void BackendClient::AddVirtualCurrency(const std::string& code, std::int64_t amount,
                                       Callback<BackendCurrency> done) {
  Send<BackendCurrency>("AddVirtualCurrency", {{"virtualCurrency", code}, {"amount", amount}},
                        ParseCurrency, std::move(done));
}

// The amount is sent as given; the direction lies in the call name, so a positive amount is the
// one to subtract.
void BackendClient::SubtractVirtualCurrency(const std::string& code, std::int64_t amount,
                                            Callback<BackendCurrency> done) {
  Send<BackendCurrency>("SubtractVirtualCurrency", {{"virtualCurrency", code}, {"amount", amount}},
                        ParseCurrency, std::move(done));
}

void BackendClient::UpdateStatistic(const std::string& name, std::int64_t value,
                                    Callback<BackendDone> done) {
  // The extra pair of braces makes a list holding one object: a score of 5 is sent as
  // {"statistics":[{"statisticName":...,"value":5}]}. Dropping a pair would send a plain object.
  json body = {{"statistics", {{{"statisticName", name}, {"value", value}}}}};
  Send<BackendDone>("UpdateStatistics", body, ParseNothing, std::move(done));
}

void BackendClient::GetLeaderboard(const std::string& statisticName, int startPosition,
                                   int maxResultsCount, Callback<BackendLeaderboard> done) {
  json body = {{"statisticName", statisticName},
               {"startPosition", startPosition},
               {"maxResultsCount", maxResultsCount},
               {"profile", {{"displayName", true}, {"avatarUrl", true}}}};
  Send<BackendLeaderboard>(
      "GetLeaderboard", body,
      [](const json& d) {
        BackendLeaderboard board;
        board.version = Int(d, "version");
        board.nextReset = Text(d, "nextReset");
        if (auto list = d.find("leaderboard"); list != d.end() && list->is_array()) {
          for (const json& e : *list) {
            // A malformed entry is skipped, so the list may be shorter than the answer. Positions
            // come from the entries themselves and not from their place in the list.
            if (!e.is_object()) continue;
            BackendProfile profile = Profile(e.contains("profile") ? e["profile"] : json());
            // The name is read from the entry and the avatar from its nested profile; an entry
            // without a profile stays, with an empty avatar.
            board.entries.push_back({Text(e, "playerId"), Text(e, "displayName"), profile.avatarUrl,
                                     static_cast<int>(Int(e, "position")), Int(e, "statValue")});
          }
        }
        return std::optional(std::move(board));
      },
      std::move(done));
}

void BackendClient::GetFriendsList(Callback<std::vector<BackendFriend>> done) {
  json body = {{"includeSocialLinks", true},
               {"profile", {{"displayName", true}, {"avatarUrl", true}}}};
  Send<std::vector<BackendFriend>>(
      "GetFriendsList", body,
      [](const json& d) {
        std::vector<BackendFriend> out;
        // A missing list leads to a success with no friends, not to an error.
        if (auto list = d.find("friends"); list != d.end() && list->is_array()) {
          for (const json& f : *list)
            if (f.is_object())
              out.push_back({Text(f, "friendPlayerId"),
                             Profile(f.contains("profile") ? f["profile"] : json())});
        }
        return std::optional(std::move(out));
      },
      std::move(done));
}

void BackendClient::AddFriend(const std::string& friendPlayerId, Callback<std::string> done) {
  Send<std::string>(
      "AddFriend", {{"friendPlayerId", friendPlayerId}},
      [](const json& d) { return std::optional(Text(d, "friendPlayerId")); }, std::move(done));
}

void BackendClient::RemoveFriend(const std::string& friendPlayerId, Callback<BackendDone> done) {
  Send<BackendDone>("RemoveFriend", {{"friendPlayerId", friendPlayerId}}, ParseNothing,
                    std::move(done));
}

void BackendClient::GetTitleNews(const std::string& titleId, int count,
                                 Callback<std::vector<BackendNewsItem>> done) {
  Send<std::vector<BackendNewsItem>>(
      "GetTitleNews", {{"titleId", titleId}, {"count", count}},
      [](const json& d) {
        std::vector<BackendNewsItem> out;
        if (auto list = d.find("news"); list != d.end() && list->is_array()) {
          // Items keep the order of the answer, and ones that are not objects are passed over.
          for (const json& n : *list)
            if (n.is_object())
              out.push_back(
                  {Text(n, "newsId"), Text(n, "timestamp"), Text(n, "title"), Text(n, "body")});
        }
        return std::optional(std::move(out));
      },
      std::move(done));
}

}  // namespace platform
