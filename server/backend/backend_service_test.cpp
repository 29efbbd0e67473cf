/*
 * Drives the whole service the way a client would: each test opens a fresh in-memory SQLite store,
 * logs in for a ticket, sends JSON bodies through Call() or AnswerFromMemory() and checks the
 * envelope that comes back. Time stands still unless a test moves now_, which the service reads as
 * its clock, so week ends, rate limits and session expiry can be hit to the millisecond. Start()
 * has to run before any other helper, because the fixture has no service until then.
 */
#include "server/backend/backend_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "server/backend/iso_time.h"
#include "server/store/sqlite_backend_store.h"

namespace server::backend {
namespace {

using nlohmann::json;

// GoogleTest builds a new fixture object for each test, so players, tickets, cached boards and
// clock changes never pass from one test to the next.
class BackendServiceTest : public ::testing::Test {
 protected:
  // The clock lambda captures the fixture and reads now_ at each call, so a later change of now_
  // reaches the running service without a restart.
  void Start(BackendSettings settings) {
    store_ = store::SqliteBackendStore::Open(":memory:");
    service_ = std::make_unique<BackendService>(store_, settings, [this] { return now_; });
  }
  // The default address is shared by all Guest() logins, which therefore draw on one login
  // allowance: 30 a minute by default, with a clock that does not move by itself. A test needing
  // more guests must raise loginsPerMinute or advance now_.
  json Call(const std::string& name, const json& body, const std::string& ticket = "",
            const std::string& address = "10.0.0.1") {
    return json::parse(service_->Call(name, body.dump(), {ticket, address}).Text());
  }
  // As the HTTP side asks: from memory when the service has the answer at hand, else by a call.
  json Read(const std::string& name, const json& body, const std::string& ticket) {
    // An empty answer here is a miss, not an error. The counter lets a test prove that the memory
    // path was really taken.
    if (auto r = service_->AnswerFromMemory(name, body.dump(), {ticket, "10.0.0.1"})) {
      ++fromMemory_;
      return json::parse(r->Text());
    }
    return Call(name, body, ticket);
  }
  // Logs in a new guest and answers its ticket and player id.
  std::pair<std::string, std::string> Guest(const std::string& customId) {
    // If the login fails, the EXPECT only records it; turning the missing ticket into a string
    // then throws, so no test goes on with an empty ticket.
    json r = Call("LoginWithCustomId",
                  {{"titleId", "T"}, {"customId", customId}, {"createAccount", true}});
    EXPECT_EQ(r["code"], 200) << r.dump();
    return {r["data"]["sessionTicket"], r["data"]["playerId"]};
  }

  // The current week ends on Monday 2025-01-13 at 00:00 UTC, four and a half days on, so steps of
  // seconds or minutes never cross a weekly reset.
  std::int64_t now_ = *ParseIso8601("2025-01-08T12:00:00Z");  // a Wednesday
  std::shared_ptr<store::SqliteBackendStore> store_;
  std::unique_ptr<BackendService> service_;
  int fromMemory_ = 0;
};

TEST_F(BackendServiceTest, RejectsMalformedRequestsWithTheirCodes) {
  Start({});
  auto [ticket, id] = Guest("device-a");
  struct Case {
    const char* call;
    std::string body;
    int errorCode;
  };
  // One byte over 16 KiB, 16385 bytes, which must be refused as a user data value.
  const std::string big(16 * 1024 + 1, 'x');
  // Bodies are raw text so that broken JSON can be sent too. Several rows sit just past an edge:
  // 2147483648 is one more than a signed 32-bit number holds, 101 and 0 lie on either side of the
  // page sizes 1 to 100, and 1001 is one past the default maxLeaderboardStart. All rows share one
  // player, which works because a refused call leaves nothing behind for the next row.
  const Case cases[] = {
      {"LoginWithCustomId", "[1]", 1000},
      {"LoginWithCustomId", "{not json", 1000},
      {"LoginWithCustomId", R"({"titleId":"T"})", 1000},
      {"LoginWithCustomId", R"({"titleId":"T","customId":"new","createAccount":false})", 1002},
      {"UpdateUserData", R"({"data":{}})", 1000},
      {"UpdateUserData", R"({"data":{"bad key":"1"}})", 1000},
      {"UpdateUserData", R"({"data":{"k":1}})", 1000},
      {"UpdateUserData", json{{"data", {{"k", big}}}}.dump(), 1000},
      {"UpdateUserData", R"({"data":{"k":"1"},"permission":"Secret"})", 1000},
      {"GetUserData", R"({"playerId":"NOPE"})", 1002},
      {"UpdateDisplayName", R"({"displayName":""})", 1000},
      {"UpdateDisplayName", R"({"displayName":"a\nb"})", 1000},
      {"UpdateAvatarUrl", R"({"imageUrl":"http://example.invalid/a.png"})", 1000},
      {"UpdateAvatarUrl", R"({"imageUrl":"12345"})", 1000},
      {"GetAccountInfo", R"({"playerId":"NOPE"})", 1002},
      {"AddVirtualCurrency", R"({"virtualCurrency":"GD","amount":5})", 1008},
      {"AddVirtualCurrency", R"({"virtualCurrency":"CN","amount":0})", 1007},
      {"SubtractVirtualCurrency", R"({"virtualCurrency":"CN","amount":-3})", 1007},
      {"AddVirtualCurrency", R"({"virtualCurrency":"CN","amount":2147483648})", 1007},
      {"AddVirtualCurrency", R"({"virtualCurrency":"CN","amount":1.5})", 1007},
      {"UpdateStatistics", R"({"statistics":[{"statisticName":"Other","value":1}]})", 1006},
      {"UpdateStatistics", R"({"statistics":[{"statisticName":"WeeklyLeaderboard","value":5}]})",
       1007},
      {"UpdateStatistics", R"({"statistics":[]})", 1000},
      {"GetLeaderboard", R"({"statisticName":"Other","maxResultsCount":10})", 1006},
      {"GetLeaderboard", R"({"statisticName":"WeeklyLeaderboard","maxResultsCount":101})", 1000},
      {"GetLeaderboard", R"({"statisticName":"WeeklyLeaderboard","maxResultsCount":0})", 1000},
      {"GetLeaderboard", R"({"statisticName":"WeeklyLeaderboard","startPosition":1001})", 1000},
      {"GetLeaderboard", R"({"statisticName":"WeeklyLeaderboard","startPosition":-1})", 1000},
      {"AddFriend", R"({})", 1000},
      {"AddFriend", R"({"friendPlayerId":"NOPE"})", 1002},
      {"RemoveFriend", R"({"friendPlayerId":"NOPE"})", 1004},
      {"GetTitleNews", R"({"count":0})", 1000},
  };
  for (const Case& c : cases) {
    // Goes to the service directly, since the fixture's Call() takes parsed JSON and could not
    // send the malformed bodies. A body accepted by mistake has no errorCode and shows up as 0.
    json r = json::parse(service_->Call(c.call, c.body, {ticket, "10.0.0.1"}).Text());
    EXPECT_EQ(r.value("errorCode", 0), c.errorCode)
        << c.call << " " << c.body << " -> " << r.dump();
  }
  // Kept out of the table because the player's own id is known only at run time.
  json self = Call("AddFriend", {{"friendPlayerId", id}}, ticket);
  EXPECT_EQ(self["errorCode"], 1005);
  // The news needs a title when no session says which.
  EXPECT_EQ(Call("GetTitleNews", {{"count", 1}})["errorCode"], 1000);
}

TEST_F(BackendServiceTest, DisplayNamesAreCutAt64CharactersAndAvatarsAreIndexes) {
  Start({});
  auto [ticket, id] = Guest("device-a");
  std::string longName;
  for (int i = 0; i < 70; ++i) longName += "\xC3\xA9";  // two bytes each
  json r = Call("UpdateDisplayName", {{"displayName", longName}}, ticket);
  ASSERT_EQ(r["code"], 200);
  // The 70 characters take 140 bytes; 64 of them take 128. A cut at 64 bytes would leave only 32
  // characters.
  EXPECT_EQ(r["data"]["displayName"].get<std::string>().size(), 128u);
  // The empty string comes last on purpose: the account check below expects the avatar to be
  // cleared after "9999" was stored.
  for (const char* ok : {"0", "-1", "9999", ""})
    EXPECT_EQ(Call("UpdateAvatarUrl", {{"imageUrl", ok}}, ticket)["code"], 200) << ok;
  json info = Call("GetAccountInfo", json::object(), ticket);
  EXPECT_EQ(info["data"]["accountInfo"]["titleInfo"]["avatarUrl"], "");
}

// Each board() call leaves an answer in the cache, so the write that follows must make it stale or
// the next read shows the old rows. Wins test the per-statistic count, name and avatar changes the
// profile count. Each player wins only once, as the clock stands still and a second win would be
// rate limited.
TEST_F(BackendServiceTest, ALeaderboardReadSeesEveryWriteBeforeIt) {
  Start({});
  auto [ticketA, idA] = Guest("device-a");
  auto [ticketB, idB] = Guest("device-b");
  auto board = [&] {
    return Read("GetLeaderboard",
                {{"statisticName", "HighScoreLeaderboard"}, {"maxResultsCount", 100}},
                ticketA)["data"]["leaderboard"];
  };
  auto win = [&](const std::string& ticket) {
    return Call("UpdateStatistics",
                {{"statistics", {{{"statisticName", "HighScoreLeaderboard"}, {"value", 1}}}}},
                ticket)["code"];
  };
  EXPECT_TRUE(board().empty());
  ASSERT_EQ(win(ticketA), 200);
  EXPECT_EQ(board().size(), 1u);
  EXPECT_EQ(board().size(), 1u);  // answered twice the same
  ASSERT_EQ(win(ticketB), 200);
  EXPECT_EQ(board().size(), 2u);
  ASSERT_EQ(Call("UpdateDisplayName", {{"displayName", "Bea"}}, ticketB)["code"], 200);
  // Both players have one win; the test counts on B, who won later, standing second.
  EXPECT_EQ(board()[1]["displayName"], "Bea");
  ASSERT_EQ(Call("UpdateAvatarUrl", {{"imageUrl", "3"}}, ticketB)["code"], 200);
  EXPECT_EQ(board()[1]["profile"]["avatarUrl"], "3");
  // 1000 is the deepest start allowed and still succeeds, though the board has only two rows.
  EXPECT_EQ(
      Call("GetLeaderboard", {{"statisticName", "HighScoreLeaderboard"}, {"startPosition", 1000}},
           ticketA)["code"],
      200);
}

// Two boards are cached side by side, and a win on one must show there while the other keeps its
// rows. The expected sizes are running totals: the third win is the first on HighScoreLeaderboard,
// giving 2 weekly rows and 1 all-time row.
TEST_F(BackendServiceTest, AWinShowsOnItsBoardAtOnceWhileBothBoardsAreCached) {
  Start({});
  auto board = [&](const std::string& ticket, const char* name) {
    return Read("GetLeaderboard", {{"statisticName", name}, {"maxResultsCount", 100}},
                ticket)["data"]["leaderboard"];
  };
  struct Case {
    const char* written;
    std::size_t weekly;  // rows on each board after the write
    std::size_t allTime;
  };
  const Case cases[] = {
      {"WeeklyLeaderboard", 1, 0},    {"WeeklyLeaderboard", 2, 0},
      {"HighScoreLeaderboard", 2, 1}, {"WeeklyLeaderboard", 3, 1},
      {"HighScoreLeaderboard", 3, 2}, {"HighScoreLeaderboard", 3, 3},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new player each round makes every win add a row; a repeated winner would only raise a
    // value or be rate limited.
    auto [ticket, id] = Guest("device-" + std::to_string(n++));
    // Both boards answered (and kept) just before the write.
    board(ticket, "WeeklyLeaderboard");
    board(ticket, "HighScoreLeaderboard");
    ASSERT_EQ(Call("UpdateStatistics",
                   {{"statistics", {{{"statisticName", c.written}, {"value", 1}}}}},
                   ticket)["code"],
              200);
    json weekly = board(ticket, "WeeklyLeaderboard");
    json allTime = board(ticket, "HighScoreLeaderboard");
    EXPECT_EQ(weekly.size(), c.weekly) << "after win " << n << " on " << c.written;
    EXPECT_EQ(allTime.size(), c.allTime) << "after win " << n << " on " << c.written;
    const json& written = std::string(c.written) == "WeeklyLeaderboard" ? weekly : allTime;
    // The row count alone could be right with the wrong player listed, so the winner's id is
    // looked up as well.
    bool listed = std::any_of(written.begin(), written.end(),
                              [&](const json& row) { return row["playerId"] == id; });
    EXPECT_TRUE(listed) << "the winner of " << c.written << " is missing";
  }
  // Without this check the test would also pass if every read went through Call(), and would say
  // nothing about the cache.
  EXPECT_GT(fromMemory_, 0) << "no board was answered from memory";
}

TEST_F(BackendServiceTest, AnswersFromMemoryOnlyWhatACallWouldAnswer) {
  BackendSettings settings;
  Start(settings);
  auto [ticket, id] = Guest("device-a");
  auto [other, otherId] = Guest("device-b");
  const std::string top = R"({"statisticName":"HighScoreLeaderboard","maxResultsCount":100})";
  auto memory = [&](const std::string& name, const std::string& body, const std::string& t) {
    return service_->AnswerFromMemory(name, body, {t, "10.0.0.1"});
  };
  // Nothing at hand before the board and the session were seen by a call.
  EXPECT_FALSE(memory("GetLeaderboard", top, ticket));
  // This one call puts both the board and the session of this ticket in memory. The second guest
  // has logged in but made no call with its ticket, so its session is still unseen below.
  std::string answered = service_->Call("GetLeaderboard", top, {ticket, "10.0.0.1"}).Text();
  auto cached = memory("GetLeaderboard", top, ticket);
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->Text(), answered);
  EXPECT_FALSE(memory("GetLeaderboard", top, other)) << "a session no call has seen";

  struct Case {
    const char* what;
    std::string name;
    std::string body;
    std::string ticket;
  };
  // Each row differs from the request that hits in one respect, so a wrong hit points at the check
  // that let it through.
  const Case misses[] = {
      {"another call", "GetFriendsList", "{}", ticket},
      {"another page", "GetLeaderboard",
       R"({"statisticName":"HighScoreLeaderboard","maxResultsCount":10})", ticket},
      {"an unknown statistic", "GetLeaderboard", R"({"statisticName":"Other"})", ticket},
      {"a page too deep", "GetLeaderboard",
       R"({"statisticName":"HighScoreLeaderboard","startPosition":5000})", ticket},
      {"not JSON", "GetLeaderboard", "{top", ticket},
      {"no ticket", "GetLeaderboard", top, ""},
      {"a made-up ticket", "GetLeaderboard", top, ticket + "0"},
  };
  // Asked twice: the second time a body already seen is not parsed again.
  for (int round = 1; round <= 2; ++round)
    for (const Case& c : misses)
      EXPECT_FALSE(memory(c.name, c.body, c.ticket)) << c.what << ", asked " << round << "x";
  // The misses must not have displaced or altered the kept answer.
  ASSERT_TRUE(memory("GetLeaderboard", top, ticket));
  EXPECT_EQ(memory("GetLeaderboard", top, ticket)->Text(), answered);

  service_->SetMaintenance(true);
  EXPECT_FALSE(memory("GetLeaderboard", top, ticket)) << "in maintenance";
  service_->SetMaintenance(false);
  // The other player makes the write: a board's answer goes stale for all readers, whoever changed
  // it.
  ASSERT_EQ(Call("UpdateStatistics",
                 {{"statistics", {{{"statisticName", "HighScoreLeaderboard"}, {"value", 1}}}}},
                 other)["code"],
            200);
  EXPECT_FALSE(memory("GetLeaderboard", top, ticket)) << "after a write of its statistic";
  now_ += settings.sessionLifetimeMs;
  // Gives the service a chance to refill its memory; the refused call must not bring the ended
  // session back.
  service_->Call("GetLeaderboard", top, {ticket, "10.0.0.1"});
  EXPECT_FALSE(memory("GetLeaderboard", top, ticket)) << "an expired ticket";
}

TEST_F(BackendServiceTest, AKnownTicketEndsAtItsExpiry) {
  BackendSettings settings;
  Start(settings);
  auto [ticket, id] = Guest("device-a");
  EXPECT_EQ(Call("GetAccountInfo", json::object(), ticket)["code"], 200);  // now known
  // Lands exactly on login time plus lifetime, the first millisecond at which the ticket is dead.
  // The session is already in memory, so the expiry must be checked there too.
  now_ += settings.sessionLifetimeMs;
  EXPECT_EQ(Call("GetAccountInfo", json::object(), ticket)["code"], 401);
  EXPECT_FALSE(service_->FindSession(ticket).has_value());
}

TEST_F(BackendServiceTest, StatisticsAcceptOneWinPerIntervalAndResetWeekly) {
  BackendSettings settings;
  settings.statisticIntervalMs = 60'000;
  Start(settings);
  auto [ticket, id] = Guest("device-a");
  auto win = [&](const char* name) {
    return Call("UpdateStatistics", {{"statistics", {{{"statisticName", name}, {"value", 1}}}}},
                ticket);
  };
  auto board = [&](const char* name) {
    return Call("GetLeaderboard", {{"statisticName", name}, {"maxResultsCount", 10}}, ticket);
  };
  // A won game sends both statistics back to back; both pass.
  EXPECT_EQ(win("WeeklyLeaderboard")["code"], 200);
  EXPECT_EQ(win("HighScoreLeaderboard")["code"], 200);
  EXPECT_EQ(win("WeeklyLeaderboard")["errorCode"], 1009);
  // Exactly one interval later the next win passes, and its value of 1 is added to the stored 1.
  now_ += 60'000;
  EXPECT_EQ(win("WeeklyLeaderboard")["data"]["statistics"][0]["value"], 2);
  json weekly = board("WeeklyLeaderboard");
  EXPECT_EQ(weekly["data"]["leaderboard"][0]["statValue"], 2);
  EXPECT_EQ(weekly["data"]["nextReset"], "2025-01-13T00:00:00.000Z");
  EXPECT_TRUE(board("HighScoreLeaderboard")["data"]["nextReset"].is_null());

  // The last millisecond of the week still shows the old board; one millisecond later the weekly
  // board is empty while the all-time one keeps its win.
  now_ = *ParseIso8601("2025-01-12T23:59:59.999Z");
  EXPECT_EQ(board("WeeklyLeaderboard")["data"]["leaderboard"].size(), 1u);
  now_ = *ParseIso8601("2025-01-13T00:00:00Z");
  EXPECT_TRUE(board("WeeklyLeaderboard")["data"]["leaderboard"].empty());
  EXPECT_EQ(board("HighScoreLeaderboard")["data"]["leaderboard"][0]["statValue"], 1);
  // The old week is kept under its own version.
  json r = win("WeeklyLeaderboard");
  EXPECT_EQ(r["data"]["statistics"][0]["value"], 1);
  EXPECT_EQ(r["data"]["statistics"][0]["version"],
            weekly["data"]["version"].get<std::int64_t>() + 1);
}

TEST_F(BackendServiceTest, LoginsAreLimitedPerAddressAndTicketsAreChecked) {
  BackendSettings settings;
  settings.loginsPerMinute = 2;
  Start(settings);
  json login = {{"titleId", "T"}, {"customId", "secret-device"}, {"createAccount", true}};
  EXPECT_EQ(Call("LoginWithCustomId", login, "", "10.0.0.7")["code"], 200);
  EXPECT_EQ(Call("LoginWithCustomId", login, "", "10.0.0.7")["code"], 200);
  json refused = Call("LoginWithCustomId", login, "", "10.0.0.7");
  EXPECT_EQ(refused["code"], 429);
  EXPECT_EQ(refused["errorCode"], 1009);
  EXPECT_EQ(Call("LoginWithCustomId", login, "", "10.0.0.8")["code"], 200);
  // Half a minute at two logins a minute gives one back, so the allowance returns gradually rather
  // than after a full minute.
  now_ += 30'000;
  json again = Call("LoginWithCustomId", login, "", "10.0.0.7");
  EXPECT_EQ(again["code"], 200);
  // A ticket from a login works; a made-up one does not.
  std::string ticket = again["data"]["sessionTicket"];
  EXPECT_EQ(Call("GetFriendsList", json::object(), ticket)["code"], 200);
  EXPECT_EQ(Call("GetFriendsList", json::object(), ticket + "0")["errorCode"], 1001);
  EXPECT_EQ(Call("GetFriendsList", json::object())["errorCode"], 1001);
}

TEST_F(BackendServiceTest, MaintenanceAnswersServiceUnavailable) {
  Start({});
  auto [ticket, id] = Guest("device-a");
  // Switched on only after the guest has its ticket, since logins are refused in maintenance too.
  service_->SetMaintenance(true);
  // Taking the names from the service covers a newly added call without a change here. The body
  // "{}" lacks fields that several calls require, so 1123 instead of 1000 shows that maintenance
  // is checked before the body.
  for (const std::string& name : BackendService::CallNames()) {
    CallResult r = service_->Call(name, "{}", {ticket, "10.0.0.1"});
    EXPECT_EQ(r.httpStatus, 503) << name;
    EXPECT_EQ(r.body["errorCode"], 1123) << name;
  }
}

}  // namespace
}  // namespace server::backend
