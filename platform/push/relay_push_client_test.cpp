/*
 * Runs the relay client against the relay's core and an in-process backend, with two logged-in
 * players as sender and receiver. Answers are posted, so a test calls Frames to advance the
 * virtual clock, drain the main-thread queue and run delayed calls before it looks at them. The
 * queue, scheduler and clock are global, so SetUp resets them before it makes the relay and the
 * clients. The cases cover delivery, reconnecting, a rejected post, a refused session and missing
 * consent.
 */
#include "platform/push/relay_push_client.h"

#include <gtest/gtest.h>

#include "engine/core/main_thread.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "platform/backend/in_process_backend.h"
#include "platform/push/in_process_push_relay.h"

namespace platform {
namespace {

using nlohmann::json;

// Two players logged in to one in-process backend, each with a push client on one relay.
class RelayPushClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Clear();
    engine::Scheduler::Reset();
    engine::Time::Reset();
    relay_ = std::make_unique<InProcessPushRelay>(SessionsOf(backend_.service()));
    annPush_ = Start("ann-device");
    bobPush_ = Start("bob-device");
  }
  void TearDown() override {
    // The clients go first, since their destructors still close links and cancel retries; what
    // they leave in the queue is cleared after them.
    annPush_.reset();
    bobPush_.reset();
    engine::MainThread::Clear();
    engine::Scheduler::Reset();
  }
  void Frames(int n = 4) {
    for (int i = 0; i < n; ++i) {
      // Sixty-four frames make one virtual second. Several frames are run by default because one
      // answer can cause the next, as when opening leads to the hello and then to its reply.
      engine::Time::Advance(1.0 / 64);
      engine::MainThread::Drain();
      engine::Scheduler::RunDelayedCalls();
    }
  }
  std::unique_ptr<RelayPushClient> Start(const std::string& device) {
    backend_.LoginWithCustomId("T", device, [](const BackendResult<BackendLogin>&) {});
    Frames();
    auto client = std::make_unique<RelayPushClient>(relay_->NewLink());
    client->SetSessionTicket(backend_.SessionTicket());
    client->SetRequiresPrivacyConsent(false);
    client->Initialize("app");
    // Enabling comes last and is the call that connects; until then Connect returns with a
    // condition still open.
    client->SetPushEnabled(true);
    return client;
  }
  std::string IdOf(RelayPushClient& client) {
    // Tells a callback that never ran from one that answered with an empty id.
    std::string id = "unanswered";
    client.GetSubscriptionId([&](const std::string& s) { id = s; });
    Frames();
    return id;
  }
  static json Invite(const std::string& to, const std::string& text) {
    return {{"contents", {{"en", text}}},
            {"data", {{"data", "{ inviteType :InviteSent}"}}},
            {"include_player_ids", {to}}};
  }

  // Both players log in through one backend, as two devices share one server; each push client
  // keeps the ticket of its own login.
  InProcessBackend backend_;
  // Declared after backend_ and so destroyed before it, because the relay uses the backend's
  // service without owning it.
  std::unique_ptr<InProcessPushRelay> relay_;
  std::unique_ptr<RelayPushClient> annPush_;
  std::unique_ptr<RelayPushClient> bobPush_;
};

TEST_F(RelayPushClientTest, ANotificationReachesTheOtherClientOnceWithItsStampedSender) {
  const std::string annId = IdOf(*annPush_);
  const std::string bobId = IdOf(*bobPush_);
  ASSERT_EQ(annId.size(), 32u);
  ASSERT_EQ(bobId.size(), 32u);

  std::vector<PushNotification> got;
  bobPush_->SetHandlers([&](const PushNotification& n) { got.push_back(n); }, nullptr);
  bool ok = false;
  int answers = 0;
  annPush_->PostNotification(Invite(bobId, "Ann inviting you to a private game"),
                             [&](bool o, const std::string&) { ok = o, ++answers; });
  EXPECT_EQ(answers, 0);  // never inside the call
  Frames();
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(ok);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body, "Ann inviting you to a private game");
  EXPECT_EQ(got[0].additionalData.at("data"), "{ inviteType :InviteSent}");
  EXPECT_EQ(got[0].senderPushId, annId);

  // Lost before the acknowledgement counted? The relay sends it again; it is handed over once.
  relay_->DropAllLinks();
  // 192 frames are 3 virtual seconds, enough to pass the 2-second retry delay and subscribe again.
  Frames(64 * 3);
  EXPECT_TRUE(bobPush_->subscribed());
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(relay_->PendingCount(), 0u);
}

TEST_F(RelayPushClientTest, AFailedPostAnswersWithTheRelaysError) {
  IdOf(*annPush_);
  std::string error;
  annPush_->PostNotification(Invite("not-a-push-id", "x"),
                             [&](bool, const std::string& e) { error = e; });
  Frames();
  EXPECT_EQ(error, "InvalidParams");
}

TEST_F(RelayPushClientTest, AnUnknownSessionGetsNoPushIdAndCannotPost) {
  auto stranger = std::make_unique<RelayPushClient>(relay_->NewLink());
  stranger->SetSessionTicket("0123456789ABCDEF");
  stranger->SetRequiresPrivacyConsent(false);
  stranger->Initialize("app");
  stranger->SetPushEnabled(true);
  EXPECT_EQ(IdOf(*stranger), "");
  // Starts as true, so only an answer of false can pass. The session was refused by now, and the
  // client gives that answer itself without sending the post.
  bool ok = true;
  stranger->PostNotification(Invite(IdOf(*bobPush_), "x"),
                             [&](bool o, const std::string&) { ok = o; });
  Frames();
  EXPECT_FALSE(ok);
}

TEST_F(RelayPushClientTest, WithoutConsentSwitchedOffOrAPromptRefusedNothingConnects) {
  // Consent is never given here and is required by default, so the client stays idle and its push
  // id is empty.
  RelayPushClient waiting(relay_->NewLink(), PushPermission::NotDetermined);
  waiting.SetSessionTicket(backend_.SessionTicket());
  waiting.Initialize("app");
  waiting.SetPushEnabled(true);
  EXPECT_EQ(IdOf(waiting), "");
  // The prompt's answer has to be set before the request, which turns NotDetermined into Denied.
  waiting.SetPromptAnswer(false);
  bool granted = true;
  waiting.RequestPermission([&](bool g) { granted = g; });
  Frames();
  EXPECT_FALSE(granted);
  EXPECT_EQ(waiting.Permission(), PushPermission::Denied);
}

}  // namespace
}  // namespace platform
