// The room client library over a real WebSocket to a varnel-server child process.
#include <gtest/gtest.h>

#include "engine/core/main_thread.h"
#include "platform/rooms/room_client.h"
#include "platform/rooms/web_socket_room_transport.h"
#include "tests/pump_until.h"
#include "tests/server_process.h"

namespace {

using platform::RoomCall;
using platform::RoomCallbacks;
using platform::RoomClient;

// Keeps each callback it overrides as one line of text, in order of arrival, so that a test can
// pump the main thread until a line shows up and later compare the order of calls. Lines are never
// removed: Has stays true once an event has happened, so waiting for a second event of the same
// kind needs a line that differs from the first.
struct Log : RoomCallbacks {
  std::vector<std::string> lines;
  void OnConnectedToMaster() override { lines.push_back("master-server"); }
  void OnJoinedRoom() override { lines.push_back("joined"); }
  void OnPlayerEnteredRoom(const platform::RoomPlayer& p) override {
    lines.push_back("entered " + std::to_string(p.actorNumber));
  }
  void OnPlayerLeftRoom(const platform::RoomPlayer& p) override {
    lines.push_back("player-left " + std::to_string(p.actorNumber) +
                    (p.isInactive ? " inactive" : ""));
  }
  void OnDisconnected(int cause) override {
    lines.push_back("disconnected " + std::to_string(cause));
  }
  // Only the arguments are kept, as compact JSON, so a call with {7} becomes "rpc [7]".
  void OnRpc(const RoomCall& call) override { lines.push_back("rpc " + call.args.dump()); }
  bool Has(const std::string& l) const {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  }
};

using varnel::testing::PumpUntil;

TEST(RoomClientOverSockets, CreateJoinCallDisconnectAndRejoin) {
  engine::MainThread::Clear();
  varnel::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0);
  Log la, lb;
  auto a = platform::MakeWebSocketRoomClient("127.0.0.1", server.port());
  auto b = platform::MakeWebSocketRoomClient("127.0.0.1", server.port());
  a->AddCallbackTarget(&la);
  b->AddCallbackTarget(&lb);
  a->SetUserId("ua");
  b->SetUserId("ub");
  ASSERT_TRUE(a->ConnectUsingSettings());
  ASSERT_TRUE(b->ConnectUsingSettings());
  ASSERT_TRUE(PumpUntil([&] { return la.Has("master-server") && lb.Has("master-server"); }));
  platform::RoomOptions options;
  ASSERT_TRUE(a->CreateRoom("DunloRoom_0042", options));
  // b can join only a room that exists, so a's entry is awaited first.
  ASSERT_TRUE(PumpUntil([&] { return a->InRoom(); }));
  ASSERT_TRUE(b->JoinRoom("DunloRoom_0042"));
  ASSERT_TRUE(PumpUntil([&] { return b->InRoom() && la.Has("entered 2"); }));

  // Odd numbers go out through a and even ones through b; All includes the sender, so each log
  // must end with ten calls.
  for (int i = 0; i < 10; ++i) (i % 2 ? a : b)->Rpc(1, "n", platform::RpcTarget::All, {i});
  a->SendOutgoingCommands();
  b->SendOutgoingCommands();
  auto rpcs = [](const Log& l) {
    return std::count_if(l.lines.begin(), l.lines.end(),
                         [](const std::string& s) { return s.rfind("rpc", 0) == 0; });
  };
  ASSERT_TRUE(PumpUntil([&] { return rpcs(la) == 10 && rpcs(lb) == 10; }));
  std::vector<std::string> ra, rb;
  for (auto& s : la.lines)
    if (s.rfind("rpc", 0) == 0) ra.push_back(s);
  for (auto& s : lb.lines)
    if (s.rfind("rpc", 0) == 0) rb.push_back(s);
  // Which client's calls come first is left open; what counts is that both logs show the same
  // interleaving.
  EXPECT_EQ(ra, rb);

  b->Disconnect();
  // A disconnect the client asked for carries cause 17, unlike the 8 of a time-out and the 1 of a
  // failed connection in the tests below.
  ASSERT_TRUE(
      PumpUntil([&] { return lb.Has("disconnected 17") && la.Has("player-left 2 inactive"); }));
  ASSERT_TRUE(b->ReconnectAndRejoin());
  ASSERT_TRUE(PumpUntil([&] { return b->InRoom(); }));
  // Number 2 again, not 3, shows that b got its old place back instead of joining as a newcomer.
  EXPECT_EQ(b->LocalPlayer().actorNumber, 2);

  a.reset();
  b.reset();
  engine::MainThread::Clear();
  EXPECT_EQ(server.Stop(), 0);
}

// Two clients in one room of a server ten times faster than real time: heartbeats every
// 100 ms, the 10 s of silence in one second.
struct FastPair {
  // Has to agree with the server's --time-scale below, since client and server each run their own
  // timers.
  static constexpr double kScale = 10;
  // Members are destroyed in reverse order: the clients first, then the logs they call back into,
  // then the server.
  varnel::testing::ServerProcess server{{"--time-scale", "10"}};
  Log la, lb;
  std::unique_ptr<RoomClient> a, b;

  // A failed ASSERT in here leaves only Meet, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // stop as well. It returns once b is in the room, which does not mean that a has heard of b yet.
  void Meet(const std::string& room) {
    engine::MainThread::Clear();
    ASSERT_NE(server.port(), 0);
    a = platform::MakeWebSocketRoomClient("127.0.0.1", server.port(), kScale);
    b = platform::MakeWebSocketRoomClient("127.0.0.1", server.port(), kScale);
    a->AddCallbackTarget(&la);
    b->AddCallbackTarget(&lb);
    a->SetUserId("ua");
    b->SetUserId("ub");
    a->ConnectUsingSettings();
    b->ConnectUsingSettings();
    ASSERT_TRUE(PumpUntil([&] { return la.Has("master-server") && lb.Has("master-server"); }));
    a->CreateRoom(room, platform::RoomOptions{});
    ASSERT_TRUE(PumpUntil([&] { return a->InRoom(); }));
    b->JoinRoom(room);
    ASSERT_TRUE(PumpUntil([&] { return b->InRoom(); }));
  }
};

TEST(RoomClientOverSockets, BackgroundPastTheKeepAliveEndsInAClientTimeOut) {
  FastPair pair;
  ASSERT_NO_FATAL_FAILURE(pair.Meet("bg"));
  // Binds by position, so the names must follow the order of FastPair's members; the static kScale
  // is not among them.
  auto& [server, la, lb, a, b] = pair;

  // Calls reach both before the pause.
  a->Rpc(1, "beat", platform::RpcTarget::All, {7});
  a->SendOutgoingCommands();
  ASSERT_TRUE(PumpUntil([&] { return la.Has("rpc [7]") && lb.Has("rpc [7]"); }));
  EXPECT_FALSE(la.Has("player-left 2 inactive"));

  b->SetKeepAliveInBackground(2);
  b->OnApplicationPause(true);
  // Its own time-out ends the connection: the others see it go, and it hears of it only on
  // its return.
  ASSERT_TRUE(PumpUntil(
      [&] { return la.Has("player-left 2 inactive") && b->ConnectionEndedWhilePaused(); }));
  // Checked before the return from the pause: the connection has already ended, yet its callback
  // is still held back.
  EXPECT_FALSE(lb.Has("disconnected 8"));
  b->OnApplicationPause(false);
  EXPECT_TRUE(PumpUntil([&] { return lb.Has("disconnected 8"); }))
      << ::testing::PrintToString(lb.lines);
  EXPECT_TRUE(a->InRoom());

  a.reset();
  b.reset();
  engine::MainThread::Clear();
}

TEST(RoomClientOverSockets, AnOutageEndsInTheClientsOwnTimeOutAndAShortOneLosesNothing) {
  FastPair pair;
  ASSERT_NO_FATAL_FAILURE(pair.Meet("out"));
  auto& [server, la, lb, a, b] = pair;
  ASSERT_TRUE(PumpUntil([&] { return la.Has("entered 2"); }));

  // A short outage: the call waits and arrives after it, the connection lives.
  b->SetNetworkOutage(true);
  a->Rpc(1, "n", platform::RpcTarget::All, {1});
  a->SendOutgoingCommands();
  // a's own copy is awaited first, so that b's silence is checked at a moment when the call has
  // already been delivered elsewhere.
  ASSERT_TRUE(PumpUntil([&] { return la.Has("rpc [1]"); }));
  EXPECT_FALSE(lb.Has("rpc [1]"));
  b->SetNetworkOutage(false);
  ASSERT_TRUE(PumpUntil([&] { return lb.Has("rpc [1]"); }));

  // A long one: b's own check gives up (cause 8), whatever the server did meanwhile.
  b->SetNetworkOutage(true);
  ASSERT_TRUE(PumpUntil([&] { return lb.Has("disconnected 8"); }))
      << ::testing::PrintToString(lb.lines);
  ASSERT_TRUE(PumpUntil([&] { return la.Has("player-left 2 inactive"); }));
  // Attempts during the outage fail; after it the place is still there.
  ASSERT_TRUE(b->ReconnectAndRejoin());
  // ReconnectAndRejoin returned true although the network was out: it tells only that the attempt
  // began, and the failure follows as a callback.
  ASSERT_TRUE(PumpUntil([&] { return lb.Has("disconnected 1"); }));
  b->SetNetworkOutage(false);
  ASSERT_TRUE(b->ReconnectAndRejoin());
  ASSERT_TRUE(PumpUntil([&] { return b->InRoom(); }));
  EXPECT_EQ(b->LocalPlayer().actorNumber, 2);
  a.reset();
  b.reset();
  engine::MainThread::Clear();
}

TEST(RoomClientOverSockets, UnreachableServerReportsCause1) {
  engine::MainThread::Clear();
  Log l;
  // A port that was free a moment ago: nothing listens there.
  std::uint16_t port;
  {
    varnel::testing::ServerProcess server;
    // The port is copied out because the server ends with this block.
    port = server.port();
  }
  auto c = platform::MakeWebSocketRoomClient("127.0.0.1", port);
  c->AddCallbackTarget(&l);
  ASSERT_TRUE(c->ConnectUsingSettings());
  EXPECT_TRUE(PumpUntil([&] { return l.Has("disconnected 1"); }));
  c.reset();
  engine::MainThread::Clear();
}

}  // namespace
