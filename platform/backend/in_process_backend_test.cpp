/*
 * Drives the backend by hand: a test sends requests, steps virtual time in frames and checks which
 * answers have arrived. The fixture's Frame advances the clock before it drains the queue, so an
 * answer that falls due in a frame can be delivered in that same frame. Callbacks write into
 * locals of the test, which must outlive the frames that run them.
 */
#include "platform/backend/in_process_backend.h"

#include <gtest/gtest.h>

#include "engine/core/main_thread.h"
#include "engine/core/time.h"

namespace platform {
namespace {

class InProcessBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue and the clock are shared by the whole process, so work or time left by an earlier
    // test would otherwise leak into this one.
    engine::MainThread::Clear();
    engine::Time::Reset();
  }
  void TearDown() override { engine::MainThread::Clear(); }
  // One frame: time moves on, then the main thread's queue runs.
  void Frame(double seconds = 1.0 / 64) {
    engine::Time::Advance(seconds);
    engine::MainThread::Drain();
  }
};

TEST_F(InProcessBackendTest, AnswersOnceOnTheMainThreadAfterTheLatency) {
  InProcessBackend backend;
  backend.SetLatency(0.5);
  int answers = 0;
  BackendResult<BackendLogin> login;
  backend.LoginWithCustomId("T", "device", [&](const BackendResult<BackendLogin>& r) {
    ++answers;
    login = r;
  });
  EXPECT_EQ(answers, 0);  // never inside the call
  // 31 frames of 1/64 s make 0.484 s, just short of the latency; the 32nd reaches 0.5 s, and the
  // next loop goes two frames past it.
  for (int i = 0; i < 31; ++i) Frame();
  EXPECT_EQ(answers, 0);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(answers, 1);
  // Another full second would expose an answer that is delivered twice.
  for (int i = 0; i < 64; ++i) Frame();
  EXPECT_EQ(answers, 1);
  ASSERT_TRUE(login.ok);
  EXPECT_TRUE(login.value.newlyCreated);
  EXPECT_EQ(login.value.payload.virtualCurrency->at("CN"), 1000);
  EXPECT_TRUE(backend.HasSession());
}

TEST_F(InProcessBackendTest, CallsFromTheLoginCallbackCarryTheNewSession) {
  InProcessBackend backend;
  BackendResult<std::string> named;
  backend.LoginWithCustomId("T", "device", [&](const BackendResult<BackendLogin>& r) {
    ASSERT_TRUE(r.ok);
    backend.UpdateDisplayName("Player", [&](const BackendResult<std::string>& n) { named = n; });
  });
  // The first frame delivers the login, whose callback sends the rename; the second gives that
  // nested request its own chance to be answered.
  Frame();
  Frame();
  EXPECT_TRUE(named.ok) << named.error.errorMessage;
  EXPECT_EQ(named.value, "Player");
}

TEST_F(InProcessBackendTest, ScriptedFailuresAndOfflineComeBackAsErrors) {
  InProcessBackend backend;
  struct Case {
    int scripted;
    int errorCode;
    int httpStatus;
  };
  // A scripted 0 surfaces as code 1123 with HTTP status 0, which tells it apart from a scripted
  // 1123 with status 503. Each FailNext covers one request, so the login after the loop goes
  // through.
  for (Case c : {Case{1123, 1123, 503}, Case{1001, 1001, 401}, Case{0, 1123, 0}}) {
    backend.FailNext("LoginWithCustomId", c.scripted);
    BackendResult<BackendLogin> r;
    backend.LoginWithCustomId("T", "device", [&](const BackendResult<BackendLogin>& a) { r = a; });
    Frame();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.errorCode, c.errorCode) << c.scripted;
    EXPECT_EQ(r.error.httpStatus, c.httpStatus) << c.scripted;
  }
  EXPECT_FALSE(backend.HasSession());
  BackendResult<BackendLogin> ok;
  backend.LoginWithCustomId("T", "device", [&](const BackendResult<BackendLogin>& a) { ok = a; });
  Frame();
  EXPECT_TRUE(ok.ok);
  // The scripted failures never reached the service, so this is the account's first login.
  EXPECT_TRUE(ok.value.newlyCreated);
  // Three failures and one success: a request counts as sent even when it fails before the
  // service.
  EXPECT_EQ(backend.SentCount("LoginWithCustomId"), 4);

  backend.SetOffline(true);
  BackendResult<std::vector<BackendFriend>> friends;
  // Starts as true so that the check below passes only if the callback really ran.
  friends.ok = true;
  backend.GetFriendsList([&](const BackendResult<std::vector<BackendFriend>>& a) { friends = a; });
  Frame();
  EXPECT_FALSE(friends.ok);
  EXPECT_EQ(friends.error.errorCode, kBackendServiceUnavailable);
}

TEST_F(InProcessBackendTest, AnswersPendingWhenTheClientGoesAreDropped) {
  int answers = 0;
  {
    InProcessBackend backend;
    backend.SetLatency(1);
    backend.GetTitleNews("T", 1, [&](const auto&) { ++answers; });
  }
  // 128 frames are 2 s, twice the latency of the request whose client is already destroyed.
  for (int i = 0; i < 128; ++i) Frame();
  EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace platform
