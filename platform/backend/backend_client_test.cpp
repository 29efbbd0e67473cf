/*
 * Exercises the shared request and parsing code of BackendClient without a network. A scripted
 * transport takes one prepared body per request and posts it to the main-thread queue, so nothing
 * is answered until the test drains that queue. One test feeds in malformed envelopes and wrongly
 * typed fields; the other follows the in-flight count and the idle callbacks. Bodies are matched
 * to calls in sending order, so a script has to list them in that order.
 */
#include "platform/backend/backend_client.h"

#include <gtest/gtest.h>

#include <deque>

#include "engine/core/main_thread.h"

namespace platform {
namespace {

// Answers each request with the next scripted body, on the next drain.
class ScriptedClient final : public BackendClient {
 public:
  std::deque<std::pair<int, std::string>> answers;
  std::vector<std::string> sentBodies;
  std::vector<std::string> sentTickets;

 protected:
  void Transport(const std::string&, std::string body, const std::string& ticket,
                 RawCallback done) override {
    sentBodies.push_back(body);
    sentTickets.push_back(ticket);
    // The body is picked when the request is sent, not when it is answered. front() needs a
    // non-empty queue, so push an answer for every call beforehand, including calls sent from
    // callbacks.
    auto [status, text] = answers.front();
    answers.pop_front();
    // Posting keeps the Transport rule that `done` never runs inside it. The answer counts as
    // delivered whatever its status, so a 503 here is still an HTTP answer.
    engine::MainThread::Post([done, status = status, text = text] { done({true, status, text}); });
  }
};

TEST(BackendClient, MalformedAnswersBecomeErrorsAndNeverThrow) {
  engine::MainThread::Clear();
  ScriptedClient client;
  const char* garbage[] = {
      "not json",
      "[1,2]",
      R"({"code":"200","data":{}})",
      R"({"code":200,"data":{"playerId":5}})",
      R"({"code":200,"data":"x"})",
      R"({"code":500})",
  };
  // All go out with HTTP status 200, so only the body can make the call fail.
  for (const char* body : garbage) client.answers.push_back({200, body});
  std::vector<BackendResult<BackendLogin>> results;
  for (std::size_t i = 0; i < std::size(garbage); ++i)
    client.LoginWithCustomId("T", "d", [&](const auto& r) { results.push_back(r); });
  engine::MainThread::Drain();
  ASSERT_EQ(results.size(), std::size(garbage));
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_FALSE(results[i].ok) << garbage[i];
    EXPECT_EQ(results[i].error.errorCode, kBackendInvalidResponse) << garbage[i];
  }
  EXPECT_FALSE(client.HasSession());

  // Fields of the wrong type are read as absent; the ticket is sent from then on.
  client.answers.push_back(
      {200, R"({"code":200,"data":{"playerId":"P","sessionTicket":"TK","newlyCreated":"yes",
               "payload":{"virtualCurrency":{"CN":"many"},"titleData":{"a":{"b":1}},
                          "userData":{"k":{"value":"v","permission":"Public"},"bad":3}}}})"});
  client.answers.push_back({401, R"({"code":401,"error":"NotAuthenticated","errorCode":1001,
                                    "errorMessage":"A valid session ticket is required"})"});
  BackendResult<BackendLogin> login;
  BackendResult<std::string> named;
  client.LoginWithCustomId("T", "d", [&](const auto& r) {
    login = r;
    // Text that is not UTF-8 goes out replaced, not as an exception.
    client.UpdateDisplayName("bad \xff name", [&](const auto& n) { named = n; });
  });
  engine::MainThread::Drain();
  // The first drain runs the login callback, which sends the rename; that answer is posted during
  // the drain and needs this second one.
  engine::MainThread::Drain();
  ASSERT_TRUE(login.ok);
  EXPECT_FALSE(login.value.newlyCreated);
  ASSERT_TRUE(login.value.payload.virtualCurrency);
  // "many" is not a number, so its entry is dropped, but the map itself was sent: present and
  // empty, not absent.
  EXPECT_TRUE(login.value.payload.virtualCurrency->empty());
  EXPECT_EQ(login.value.payload.titleData["a"], R"({"b":1})");
  // Of the two records, "bad" is the number 3 rather than an object and is skipped.
  EXPECT_EQ(login.value.payload.userData.size(), 1u);
  EXPECT_TRUE(login.value.payload.userData["k"].isPublic);
  EXPECT_FALSE(login.value.payload.accountInfo);
  EXPECT_EQ(client.sentTickets.back(), "TK");
  // These three bytes are U+FFFD in UTF-8, the replacement for the stray 0xFF.
  EXPECT_NE(client.sentBodies.back().find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_FALSE(named.ok);
  EXPECT_EQ(named.error.errorCode, 1001);
  EXPECT_EQ(named.error.httpStatus, 401);
  EXPECT_EQ(named.error.error, "NotAuthenticated");
}

// Idle means no call waits for its answer, including one that an answer's callback sent, and
// whatever the answers' order or outcome.
TEST(BackendClient, WhenIdleWaitsForEveryAnswerAndTheCallsTheirCallbacksSend) {
  engine::MainThread::Clear();
  ScriptedClient client;
  int idle = 0;
  client.WhenIdle([&] { ++idle; });
  EXPECT_EQ(idle, 1);  // nothing was out

  const std::string ok = R"({"code":200,"status":"OK","data":{}})";
  // In sending order, the first body answers avatar "1", the 503 answers the statistic, and the
  // last answers the follow-up, avatar "2".
  client.answers.push_back({200, ok});
  client.answers.push_back({503, "not json"});
  client.answers.push_back({200, ok});
  bool followUpAnswered = false;
  client.UpdateAvatarUrl("1", [&](const auto&) {
    client.UpdateAvatarUrl("2", [&](const auto&) { followUpAnswered = true; });
  });
  client.UpdateStatistic("WeeklyLeaderboard", 1, [](const auto&) {});
  EXPECT_EQ(client.CallsInFlight(), 2u);
  client.WhenIdle([&] {
    EXPECT_TRUE(followUpAnswered);
    ++idle;
  });
  engine::MainThread::Drain();  // the first two answers; the follow-up is now out
  EXPECT_EQ(idle, 1);
  // Two were out, both were answered, and one more was sent meanwhile: 2 - 2 + 1 = 1.
  EXPECT_EQ(client.CallsInFlight(), 1u);
  engine::MainThread::Drain();
  EXPECT_EQ(idle, 2);
  EXPECT_EQ(client.CallsInFlight(), 0u);
}

}  // namespace
}  // namespace platform
