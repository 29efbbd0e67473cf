// The feedback route of varnel-server over HTTP: a report needs a session, a title and a
// description within bounds, and each player may send a few an hour; kept reports survive.
#include <gtest/gtest.h>

#include <string>

#include "tests/http_test_client.h"
#include "tests/server_process.h"

namespace {

using nlohmann::json;
using varnel::testing::HttpTestClient;
using varnel::testing::ServerProcess;

TEST(FeedbackRoute, ReportsNeedASessionBoundedTextAndAreLimitedPerPlayer) {
  ServerProcess server({"--login-rate", "0"});
  ASSERT_NE(server.port(), 0);
  HttpTestClient http(server.port());
  const json report = {{"title", "Cards too small"},
                       {"description", "On my laptop the hand is hard to read."}};

  // No login has happened yet, so a missing ticket and a made-up one must both get 401, even
  // though the report itself is well formed.
  EXPECT_EQ(http.Post("/v1/SubmitFeedback", report).status, 401);
  EXPECT_EQ(http.Post("/v1/SubmitFeedback", report, "not-a-ticket").status, 401);

  auto login =
      http.Post("/v1/LoginWithCustomId",
                {{"titleId", "varnel-title"}, {"customId", "feedback-a"}, {"createAccount", true}});
  // An ASSERT, because every later request needs the ticket from this answer; without it the 400
  // and 429 checks would mean nothing.
  ASSERT_EQ(login.status, 200) << login.body.dump();
  const std::string ticket = login.body["data"].value("sessionTicket", "");

  struct Case {
    json body;
    const char* why;
  };
  // Each body breaks one rule and keeps the rest valid, so a 400 points at that rule; the
  // 121-character title, for example, comes with an acceptable description.
  const Case bad[] = {
      {json{{"title", "Hi"}}, "no description"},
      {json{{"title", ""}, {"description", "something long enough"}}, "empty title"},
      {json{{"title", std::string(121, 'x')}, {"description", "something long enough"}},
       "long title"},
      {json{{"title", "Bell"}, {"description", "ring\x07 ring ring ring"}}, "control character"},
      {json{{"title", 5}, {"description", "something long enough"}}, "title not text"},
  };
  for (const Case& c : bad) {
    auto answer = http.Post("/v1/SubmitFeedback", c.body, ticket);
    EXPECT_EQ(answer.status, 400) << c.why;
    EXPECT_EQ(answer.body.value("errorCode", 0), 1000) << c.why;
  }
  // Sent raw because a json value could not carry text that fails to parse.
  EXPECT_EQ(http.PostRaw("/v1/SubmitFeedback", "{not json", ticket).status, 400);

  // Six refused reports have already gone out on this ticket, five from the table and one
  // unparsable. All three here must still pass, so refusals may not count towards the limit.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(http.Post("/v1/SubmitFeedback", report, ticket).status, 200);
  // The fourth accepted-looking report of the same player is the first over the limit.
  auto limited = http.Post("/v1/SubmitFeedback", report, ticket);
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.body.value("errorCode", 0), 1009);

  // Another player has a limit of his own.
  auto other =
      http.Post("/v1/LoginWithCustomId",
                {{"titleId", "varnel-title"}, {"customId", "feedback-b"}, {"createAccount", true}});
  EXPECT_EQ(
      http.Post("/v1/SubmitFeedback", report, other.body["data"].value("sessionTicket", "")).status,
      200);
}

}  // namespace
