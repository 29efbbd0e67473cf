// The push relay over real sockets against a varnel-server child process: two players' push
// clients exchange a notification with the sender stamped by the server, and posts without a
// session, or claiming another sender, change nothing of that.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/main_thread.h"
#include "engine/net/asio.h"
#include "platform/push/relay_push_client.h"
#include "platform/push/socket_push_link.h"
#include "tests/http_test_client.h"
#include "tests/pump_until.h"
#include "tests/server_process.h"

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
using nlohmann::json;
using tcp = net::ip::tcp;

using varnel::testing::PumpUntil;

std::string LoginTicket(std::uint16_t port, const std::string& customId) {
  varnel::testing::HttpTestClient http(port);
  auto a = http.Post("/v1/LoginWithCustomId",
                     {{"titleId", "VARNEL_TEST"}, {"customId", customId}, {"createAccount", true}});
  return a.body["data"].value("sessionTicket", "");
}

// A raw relay connection, to say what no honest client says.
class RawPush {
 public:
  explicit RawPush(std::uint16_t port) : ws_(ioc_) {
    beast::get_lowest_layer(ws_).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    ws_.handshake("127.0.0.1", "/v1/push");
  }
  void Send(const json& m) { ws_.write(net::buffer(m.dump())); }
  // The next frame, or null when the connection closed or 10 s passed.
  json Next() {
    beast::flat_buffer buffer;
    bool done = false;
    beast::error_code ec;
    ws_.async_read(buffer, [&](beast::error_code e, std::size_t) { ec = e, done = true; });
    ioc_.restart();
    ioc_.run_for(std::chrono::seconds(10));
    if (!done || ec) return nullptr;
    return json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
  }

 private:
  net::io_context ioc_;
  beast::websocket::stream<beast::tcp_stream> ws_;
};

std::unique_ptr<platform::RelayPushClient> Subscribed(std::uint16_t port,
                                                      const std::string& ticket) {
  auto client = platform::MakeSocketPushClient("127.0.0.1", port);
  client->SetSessionTicket(ticket);
  client->SetRequiresPrivacyConsent(false);
  client->Initialize("varnel-test");
  client->SetPushEnabled(true);
  return client;
}

std::string PushIdOf(platform::RelayPushClient& client) {
  std::string id;
  bool answered = false;
  client.GetSubscriptionId([&](const std::string& s) { id = s, answered = true; });
  PumpUntil([&] { return answered; });
  return id;
}

json Invite(const std::string& to) {
  return {{"contents", {{"en", "Ann inviting you to a private game"}}},
          {"data", {{"data", "{ inviteType :InviteSent,roomName :\"DunloRoom_1234\"}"}}},
          {"include_player_ids", {to}}};
}

TEST(PushRelayOverSockets, TwoClientsExchangeANotificationWithTheServersStamp) {
  engine::MainThread::Clear();
  varnel::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0);
  auto ann = Subscribed(server.port(), LoginTicket(server.port(), "ann-device"));
  auto bob = Subscribed(server.port(), LoginTicket(server.port(), "bob-device"));
  const std::string annId = PushIdOf(*ann);
  const std::string bobId = PushIdOf(*bob);
  ASSERT_EQ(annId.size(), 32u);
  ASSERT_EQ(bobId.size(), 32u);

  std::vector<platform::PushNotification> got;
  bob->SetHandlers([&](const platform::PushNotification& n) { got.push_back(n); }, nullptr);
  bool posted = false;
  ann->PostNotification(Invite(bobId), [&](bool ok, const std::string&) { posted = ok; });
  ASSERT_TRUE(PumpUntil([&] { return posted && !got.empty(); }));
  EXPECT_EQ(got[0].body, "Ann inviting you to a private game");
  EXPECT_EQ(got[0].additionalData["data"],
            "{ inviteType :InviteSent,roomName :\"DunloRoom_1234\"}");
  EXPECT_EQ(got[0].senderPushId, annId);

  // A connection without a session may not post; a forged ticket is refused and closed.
  RawPush stranger(server.port());
  stranger.Send({{"type", "post"}, {"ref", 1}, {"notification", Invite(bobId)}});
  json refused = stranger.Next();
  EXPECT_EQ(refused["type"], "error");
  EXPECT_EQ(refused["error"], "NotAuthenticated");
  stranger.Send({{"type", "hello"}, {"ticket", std::string(64, 'A')}});
  EXPECT_EQ(stranger.Next()["error"], "NotAuthenticated");
  EXPECT_TRUE(stranger.Next().is_null());  // closed

  // A post that claims Ann as its sender is stamped with its real one.
  RawPush carl(server.port());
  carl.Send({{"type", "hello"}, {"ticket", LoginTicket(server.port(), "carl-device")}});
  const std::string carlId = carl.Next()["subscriptionId"];
  json forged = Invite(bobId);
  forged["sender"] = {{"subscriptionId", annId}};
  carl.Send({{"type", "post"}, {"ref", 2}, {"notification", forged}, {"sender", forged["sender"]}});
  EXPECT_EQ(carl.Next()["type"], "posted");
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got[1].senderPushId, carlId);
  EXPECT_NE(got[1].senderPushId, annId);
}

}  // namespace
