/*
 * Runs the guarded user-data write against an in-process backend, once with every condition met
 * and once with each condition missing in turn, and counts the requests that were sent.
 */
#include "game/services/backend_session.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/main_thread.h"
#include "engine/core/time.h"
#include "game/core/app_preferences.h"
#include "game/core/player_preference.h"
#include "platform/backend/in_process_backend.h"
#include "platform/device_facts.h"

using namespace varnel;

TEST(BackendSessionTest, UserDataIsWrittenOnlyOnlineLoggedInAndWithAClient) {
  AppPreferences::UseMemoryStore();
  engine::MainThread::Clear();
  engine::Time::Reset();
  platform::InProcessBackend backend;
  std::string playerId;
  backend.LoginWithCustomId("T", "device-9", [&](const auto& r) { playerId = r.value.playerId; });
  // Answers are delivered through the main-thread queue, so playerId is filled in only once it is
  // drained.
  engine::MainThread::Drain();
  ASSERT_FALSE(playerId.empty());

  struct Case {
    bool online, loggedIn, client, written;
  };
  int expectedSent = 0;
  for (Case c : {Case{true, true, true, true}, Case{false, true, true, false},
                 Case{true, false, true, false}, Case{true, true, false, false}}) {
    // Clears the previous case's client, which matters for the last case because it sets none.
    BackendSession::ResetForTests();
    platform::DeviceFacts::SetReachabilityOverride(c.online);
    BackendSession::SetLoggedInToCurrentSession(c.loggedIn);
    if (c.client) BackendSession::SetClient(&backend);
    EXPECT_EQ(PlayerPreference::loggedInToCurrentSession(), c.loggedIn);
    BackendSession::UpdateUserData("pushid", "p-1", false);
    engine::MainThread::Drain();
    // The expected count is cumulative: it becomes 1 in the first case and must stay 1 through the
    // three that are blocked.
    expectedSent += c.written ? 1 : 0;
    EXPECT_EQ(backend.SentCount("UpdateUserData"), expectedSent)
        << c.online << c.loggedIn << c.client;
  }
  auto data = backend.store().GetUserData(playerId, {"pushid"}, /*publicOnly=*/true);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value()["pushid"].value, "p-1");  // written public
  BackendSession::ResetForTests();
  // The reachability override outlives this test unless it is cleared.
  platform::DeviceFacts::SetReachabilityOverride(std::nullopt);
}
