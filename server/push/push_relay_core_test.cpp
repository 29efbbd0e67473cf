/*
 * Feeds JSON text straight into the relay core and sorts what comes out into one inbox per link,
 * with no sockets or threads. Time is the plain number `now_`, which a test moves by hand, so the
 * expiry and refill limits can be hit exactly. Send delivers a frame and collects the output at
 * once, while a direct call on the core leaves its output there until the next Collect. Take
 * removes the frame it returns, so an assertion depends on what earlier ones have taken.
 */
#include "server/push/push_relay_core.h"

#include <gtest/gtest.h>

#include <map>

namespace server::push {
namespace {

using nlohmann::json;

// A relay core with three players' tickets and the frames each link received.
class RelayFixture : public ::testing::Test {
 protected:
  RelayFixture()
      : core_(RelayOptions{},
              [this](std::string_view ticket) -> std::optional<AuthenticatedPlayer> {
                // Looked up when a hello arrives, not when the core is built, so a test may add
                // tickets later. The title is fixed to "T", which is why tests derive expected ids
                // with SubscriptionIdFor("T", ...).
                auto it = tickets_.find(std::string(ticket));
                if (it == tickets_.end()) return std::nullopt;
                return AuthenticatedPlayer{it->second, "T"};
              }) {}

  void Open(LinkId link) { core_.Open(link, now_); }
  void Send(LinkId link, const json& m) {
    core_.Frame(link, m.dump(), now_);
    Collect();
  }
  void Collect() {
    for (auto& o : core_.TakeOutput()) {
      // A close carries a null frame, so it must be told apart before the frame is dereferenced.
      if (o.close)
        closed_[o.link] = true;
      else
        inbox_[o.link].push_back(json::parse(*o.frame));
    }
  }
  // Subscribes the link as the ticket's player; its subscription id.
  std::string Subscribe(LinkId link, const std::string& ticket) {
    Open(link);
    Send(link, {{"type", "hello"}, {"ticket", ticket}, {"appId", "app"}});
    json m = Take(link, "subscribed");
    // Notifications sent along with the answer stay in the inbox for the test to take. After a
    // refused hello `m` is null and value() throws, which stops the test here.
    return m.value("subscriptionId", "");
  }
  json PostFrame(const std::string& to, const std::string& text, int ref = 1) {
    // `{to}` becomes an array of one id, while the doubled braces around "en" and "data" become
    // objects. The inner "data" text is not valid JSON, so it has to travel as an opaque string.
    return {{"type", "post"},
            {"ref", ref},
            {"notification",
             {{"contents", {{"en", text}}},
              {"data", {{"data", "{ inviteType :InviteSent}"}}},
              {"include_player_ids", {to}}}}};
  }
  // The first frame of that type the link received, removed; null when none.
  json Take(LinkId link, const std::string& type) {
    auto& box = inbox_[link];
    for (auto it = box.begin(); it != box.end(); ++it) {
      if ((*it)["type"] == type) {
        // Copied out first, because erase destroys the element and invalidates the iterator.
        json m = *it;
        box.erase(it);
        return m;
      }
    }
    return nullptr;
  }
  int Count(LinkId link, const std::string& type) {
    int n = 0;
    for (auto& m : inbox_[link]) n += m["type"] == type;
    return n;
  }

  std::map<std::string, std::string> tickets_ = {{"ta", "PA"}, {"tb", "PB"}, {"tc", "PC"}};
  double now_ = 0;
  PushRelayCore core_;
  std::map<LinkId, std::vector<json>> inbox_;
  std::map<LinkId, bool> closed_;
};

TEST_F(RelayFixture, SubscribersExchangeANotificationStampedWithTheRealSender) {
  std::string a = Subscribe(1, "ta");
  std::string b = Subscribe(2, "tb");
  ASSERT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, PushRelayCore::SubscriptionIdFor("T", "PA"));

  // The poster claims to be someone else; the relay stamps who it really is.
  json post = PostFrame(b, "Ann inviting you to a private game");
  post["sender"] = {{"playerId", "PC"},
                    {"subscriptionId", PushRelayCore::SubscriptionIdFor("T", "PC")}};
  // The false sender is placed both beside and inside the notification, so copying from either
  // place would show up below.
  post["notification"]["sender"] = post["sender"];
  Send(1, post);
  json posted = Take(1, "posted");
  ASSERT_FALSE(posted.is_null());
  EXPECT_EQ(posted["ref"], 1);

  json n = Take(2, "notification");
  ASSERT_FALSE(n.is_null());
  EXPECT_EQ(n["contents"]["en"], "Ann inviting you to a private game");
  EXPECT_EQ(n["additionalData"]["data"], "{ inviteType :InviteSent}");
  EXPECT_EQ(n["sender"]["playerId"], "PA");
  EXPECT_EQ(n["sender"]["subscriptionId"], a);
  EXPECT_EQ(posted["ids"][0], n["id"]);
  EXPECT_EQ(Count(1, "notification"), 0);

  // The same player on a second device gets the same id and the same notifications.
  EXPECT_EQ(Subscribe(3, "tb"), b);
  // Link 2 received the notification but never acknowledged it, so it is still waiting when the
  // second device subscribes.
  EXPECT_FALSE(Take(3, "notification").is_null());
}

TEST_F(RelayFixture, PostsWithoutAValidSessionAreRefused) {
  std::string b = Subscribe(2, "tb");
  Open(1);
  Send(1, PostFrame(b, "x", 7));
  json e = Take(1, "error");
  EXPECT_EQ(e["error"], "NotAuthenticated");
  EXPECT_EQ(e["ref"], 7);
  // A post before hello costs only an error, whereas the failed hello below also closes the link.
  EXPECT_FALSE(closed_[1]);

  Send(1, {{"type", "hello"}, {"ticket", "forged"}});
  EXPECT_EQ(Take(1, "error")["error"], "NotAuthenticated");
  EXPECT_TRUE(closed_[1]);
  EXPECT_EQ(Count(2, "notification"), 0);
  EXPECT_EQ(core_.PendingCount(), 0u);
}

TEST_F(RelayFixture, BadPostsAndFramesAreRefused) {
  std::string b = Subscribe(2, "tb");
  Subscribe(1, "ta");
  struct Case {
    const char* what;
    json notification;
  };
  const std::string longText(2000, 'x');
  std::vector<Case> cases = {
      {"no contents", {{"include_player_ids", {b}}}},
      {"contents not text", {{"contents", {{"en", 5}}}, {"include_player_ids", {b}}}},
      {"message too long", {{"contents", {{"en", longText}}}, {"include_player_ids", {b}}}},
      {"no receivers", {{"contents", {{"en", "x"}}}, {"include_player_ids", json::array()}}},
      {"not a push id", {{"contents", {{"en", "x"}}}, {"include_player_ids", {"PB"}}}},
      {"data not texts",
       {{"contents", {{"en", "x"}}}, {"data", {{"data", 3}}}, {"include_player_ids", {b}}}},
  };
  // The six bad posts stay under the burst of ten, so RateLimited cannot take the place of the
  // expected error.
  for (const Case& c : cases) {
    Send(1, {{"type", "post"}, {"notification", c.notification}});
    EXPECT_EQ(Take(1, "error")["error"], "InvalidParams") << c.what;
  }
  Send(1, {{"type", "shout"}});
  EXPECT_EQ(Take(1, "error")["error"], "InvalidParams");
  EXPECT_EQ(Count(2, "notification"), 0);

  // Send can produce nothing but valid JSON, so the broken frame goes to the core directly and
  // Collect must be called by hand.
  core_.Frame(1, "not json", now_);
  Collect();
  EXPECT_TRUE(closed_[1]);
}

TEST_F(RelayFixture, AnOfflineReceiverGetsItOnConnectWithinTheTimeToLiveAndNotAfter) {
  Subscribe(1, "ta");
  const std::string b = PushRelayCore::SubscriptionIdFor("T", "PB");
  const std::string c = PushRelayCore::SubscriptionIdFor("T", "PC");
  Send(1, PostFrame(b, "to b"));
  Send(1, PostFrame(c, "to c"));
  EXPECT_EQ(core_.PendingCount(), 2u);

  // Both posts were made at 0 with a life of 600 s: at 599 they are still deliverable, at 600 they
  // are gone.
  now_ = 599;
  core_.Tick(now_);
  EXPECT_EQ(Subscribe(2, "tb"), b);
  EXPECT_EQ(Take(2, "notification")["contents"]["en"], "to b");

  now_ = 600;
  core_.Tick(now_);
  Subscribe(3, "tc");
  EXPECT_TRUE(Take(3, "notification").is_null());
  // Zero covers both posts: the one to b was delivered but not acknowledged, so it too stayed
  // pending until it expired.
  EXPECT_EQ(core_.PendingCount(), 0u);
}

TEST_F(RelayFixture, AnUnacknowledgedNotificationComesAgainOnTheNextConnect) {
  Subscribe(1, "ta");
  std::string b = Subscribe(2, "tb");
  Send(1, PostFrame(b, "first"));
  Send(1, PostFrame(b, "second"));
  json first = Take(2, "notification");
  Send(2, {{"type", "ack"}, {"id", first["id"]}});
  core_.Close(2, now_);

  // Well inside the 600 s life, so only the acknowledgement can explain why "first" does not
  // return.
  now_ = 30;
  Subscribe(4, "tb");
  EXPECT_EQ(Take(4, "notification")["contents"]["en"], "second");
  EXPECT_TRUE(Take(4, "notification").is_null());
}

TEST_F(RelayFixture, PostsAreRateLimitedPerSender) {
  Subscribe(1, "ta");
  Subscribe(3, "tc");
  std::string b = Subscribe(2, "tb");
  // Ten posts at time 0 use up the whole default burst, so the eleventh is refused.
  for (int i = 0; i < 10; ++i) {
    Send(1, PostFrame(b, "x", i));
    ASSERT_FALSE(Take(1, "posted").is_null()) << i;
  }
  Send(1, PostFrame(b, "x", 10));
  EXPECT_EQ(Take(1, "error")["error"], "RateLimited");
  // Another sender is not held back by the first one's posts.
  Send(3, PostFrame(b, "y"));
  EXPECT_FALSE(Take(3, "posted").is_null());

  // One post is regained every 6 s, so exactly one more passes at this time and the next is
  // refused again.
  now_ = 6;
  Send(1, PostFrame(b, "x", 11));
  EXPECT_FALSE(Take(1, "posted").is_null());
  Send(1, PostFrame(b, "x", 12));
  EXPECT_EQ(Take(1, "error")["error"], "RateLimited");
  // Ten from the burst, one from sender 3 and one after the refill; refused posts deliver nothing.
  EXPECT_EQ(Count(2, "notification"), 12);
}

TEST_F(RelayFixture, AReceiverKeepsOnlyItsNewestWaitingNotifications) {
  tickets_["t0"] = "P0";
  std::string b = PushRelayCore::SubscriptionIdFor("T", "PB");
  // Forty senders, one post each, to a receiver that is away.
  for (int i = 0; i < 40; ++i) {
    std::string ticket = "s" + std::to_string(i);
    tickets_[ticket] = "S" + std::to_string(i);
    // A separate sender for each post keeps the burst of ten from stopping the loop before the
    // queue limit of 32 is reached.
    Subscribe(100 + i, ticket);
    Send(100 + i, PostFrame(b, std::to_string(i)));
  }
  EXPECT_EQ(core_.PendingCount(), 32u);
  Subscribe(2, "tb");
  // 40 posts less the 32 kept means "0" to "7" were dropped, so "8" is now the oldest; taking it
  // leaves 31.
  EXPECT_EQ(Take(2, "notification")["contents"]["en"], "8");
  EXPECT_EQ(Count(2, "notification"), 31);
}

}  // namespace
}  // namespace server::push
