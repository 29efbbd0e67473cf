// Four clients on real sockets against a varnel-server child process: they form a room,
// exchange calls in one order, and one of them loses its connection and rejoins.
#include <gtest/gtest.h>

#include "server/rooms/wire.h"
#include "tests/room_test_socket.h"
#include "tests/server_process.h"

namespace {

using server::rooms::Json;
using varnel::testing::TestSocket;

// Returns a socket that has already been answered with "connected", so callers can create or join
// at once. A missing answer fails the test through EXPECT, but the socket is still returned.
std::unique_ptr<TestSocket> Connected(std::uint16_t port, const std::string& user) {
  auto s = std::make_unique<TestSocket>(port);
  s->Send({{"t", "connect"}, {"v", "1"}, {"u", user}, {"n", user}});
  EXPECT_FALSE(s->Next("connected").is_null());
  return s;
}

// Each client sends `perClient` calls to All; every client must receive all of them, in one
// order shared by everybody.
void ExchangeCalls(std::vector<std::unique_ptr<TestSocket>>& clients, int round, int perClient) {
  // The clients take turns, one call each per pass, so their calls mix; round, client and k make
  // every argument list different.
  for (int k = 0; k < perClient; ++k)
    for (std::size_t i = 0; i < clients.size(); ++i)
      clients[i]->Send({{"t", "rpc"},
                        {"v", 1},
                        {"m", "call"},
                        {"tgt", 0},
                        {"a", {round, static_cast<int>(i), k}}});
  std::vector<std::vector<Json>> seen(clients.size());
  for (std::size_t i = 0; i < clients.size(); ++i) {
    // Four clients with 5 calls each make 20 messages to read, the client's own calls included.
    for (std::size_t n = 0; n < clients.size() * perClient; ++n) {
      Json m = clients[i]->Next("rpc");
      ASSERT_FALSE(m.is_null()) << "client " << i << " call " << n;
      seen[i].push_back(Json{m["q"], m["a"], m["s"]});
    }
  }
  // Client 0 is the yardstick: equal lists mean the same calls in the same order.
  for (std::size_t i = 1; i < clients.size(); ++i) EXPECT_EQ(seen[i], seen[0]) << i;
}

TEST(RoomsOverSockets, FourClientsFormARoomKeepOneOrderAndSurviveADrop) {
  varnel::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0);
  std::vector<std::unique_ptr<TestSocket>> clients;
  for (int i = 0; i < 4; ++i)
    clients.push_back(Connected(server.port(), "user" + std::to_string(i)));

  clients[0]->Send({{"t", "create"},
                    {"r", "DunloRoom_4321"},
                    {"o", {{"max", 4}, {"p", {{"GameMode", "3"}}}, {"l", {"PrivateMode"}}}}});
  ASSERT_EQ(clients[0]->Next("joined")["a"], 1);
  std::string token3;
  for (int i = 1; i < 4; ++i) {
    clients[i]->Send({{"t", "join"}, {"r", "DunloRoom_4321"}});
    Json joined = clients[i]->Next("joined");
    ASSERT_EQ(joined["a"], i + 1);
    if (i == 3) token3 = joined["tok"];
  }
  ExchangeCalls(clients, 0, 5);
  // The joins leave "entered" messages behind, up to three at client 0. If kept, they would be
  // handed out by the later Next("entered") in place of the one for the rejoin.
  for (auto& c : clients) c->ForgetPending();

  // Closes the TCP socket without a WebSocket close, so the server meets a dropped connection
  // rather than a polite goodbye.
  clients[3]->Kill();
  for (int i = 0; i < 3; ++i) {
    Json left = clients[i]->Next("left");
    EXPECT_EQ(left["a"], 4);
    EXPECT_EQ(left["i"], true);
  }
  clients[3] = Connected(server.port(), "user3");
  // The new connection is in no room yet; the token from the first join claims number 4 again.
  clients[3]->Send({{"t", "rejoin"}, {"r", "DunloRoom_4321"}, {"tok", token3}});
  Json back = clients[3]->Next("joined");
  EXPECT_EQ(back["a"], 4);
  EXPECT_EQ(back["rj"], true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(clients[i]->Next("entered")["rj"], true);
  ExchangeCalls(clients, 1, 5);

  EXPECT_EQ(server.Stop(), 0);
}

TEST(RoomsOverSockets, OversizedOrMalformedFrameClosesOnlyThatClient) {
  varnel::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0);
  auto a = Connected(server.port(), "a");
  auto b = Connected(server.port(), "b");
  a->Send({{"t", "create"}, {"r", "r"}});
  ASSERT_FALSE(a->Next("joined").is_null());
  b->Send({{"t", "join"}, {"r", "r"}});
  ASSERT_FALSE(b->Next("joined").is_null());
  auto big = Connected(server.port(), "big");
  // The string alone is 71680 characters long.
  big->Send({{"t", "rpc"}, {"m", std::string(70 * 1024, 'x')}});
  // Nothing is expected under this type, so Next reads on until no more can be read and then
  // returns null.
  EXPECT_TRUE(big->Next("anything").is_null());
  a->Send({{"t", "rpc"}, {"v", 1}, {"m", "ok"}, {"tgt", 1}});
  EXPECT_EQ(b->Next("rpc")["m"], "ok");
}

}  // namespace
