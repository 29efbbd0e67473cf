// Headless devices logged in to a varnel-server child process. A device receives a private-table
// invitation over the push relay: it traces `invite-received`, answers through its dialog's
// buttons (by `--accept-invites` or the control command `accept`), and the inviter hears the
// answer from the device's own push id. A device waiting at a private table invites another by
// the control command `invite`, and the invited device sits at that table.
#include <gtest/gtest.h>

#include "engine/net/asio.h"
#include "server/push/push_relay_core.h"
#include "tests/client_process.h"
#include "tests/http_test_client.h"
#include "tests/server_process.h"

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
using nlohmann::json;
using tcp = net::ip::tcp;
using varnel::testing::ClientProcess;
using varnel::testing::ServerProcess;

constexpr double kWait = 20;  // seconds of real time, generous

// The inviting peer: logged in over HTTP, subscribed to the relay on a raw socket.
class Peer {
 public:
  Peer(std::uint16_t port, const std::string& device) : http_(port), ws_(ioc_) {
    auto login =
        http_.Post("/v1/LoginWithCustomId",
                   {{"titleId", "varnel-title"}, {"customId", device}, {"createAccount", true}});
    ticket_ = login.body["data"].value("sessionTicket", "");
    beast::get_lowest_layer(ws_).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    ws_.handshake("127.0.0.1", "/v1/push");
    Send({{"type", "hello"}, {"ticket", ticket_}});
    pushId_ = Next("subscribed").value("subscriptionId", "");
  }

  // The device's public push id, once its start-up has stored it. A loaded machine can take
  // many seconds over a device's start-up, so the bound is a generous one of real time.
  std::string PushIdOf(const std::string& playerId) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      auto a =
          http_.Post("/v1/GetUserData", {{"playerId", playerId}, {"keys", {"pushid"}}}, ticket_);
      const json data = a.body.value("data", json::object()).value("data", json::object());
      const std::string id = data.value("pushid", json::object()).value("value", "");
      if (!id.empty()) return id;
      ioc_.restart();
      ioc_.run_for(std::chrono::milliseconds(50));  // a bounded wait between asks
    }
    return "";
  }

  void Invite(const std::string& to, const std::string& room) {
    const std::string text = "{ inviteType :InviteSent,roomName :\"" + room +
                             "\",senderName :\"Ann\",senderID :\"" + pushId_ + "\"}";
    Send({{"type", "post"},
          {"notification",
           {{"contents", {{"en", "Ann inviting you to a private game"}}},
            {"data", {{"data", text}}},
            {"include_player_ids", {to}}}}});
    EXPECT_EQ(Next("posted")["type"], "posted");
  }

  // The next frame of that type (others are skipped), or null after kWait seconds.
  json Next(const std::string& type) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(kWait));
    while (std::chrono::steady_clock::now() < end) {
      beast::flat_buffer buffer;
      bool done = false;
      beast::error_code ec;
      ws_.async_read(buffer, [&](beast::error_code e, std::size_t) { ec = e, done = true; });
      ioc_.restart();
      ioc_.run_for(end - std::chrono::steady_clock::now());
      if (!done || ec) return nullptr;
      json m = json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
      if (m.is_object() && m.value("type", "") == type) return m;
    }
    return nullptr;
  }

 private:
  void Send(const json& m) { ws_.write(net::buffer(m.dump())); }

  varnel::testing::HttpTestClient http_;
  net::io_context ioc_;
  beast::websocket::stream<beast::tcp_stream> ws_;
  std::string ticket_;
  std::string pushId_;
};

// The device's player id from its `login` trace line.
std::string PlayerIdOf(ClientProcess& device) {
  auto login = device.WaitFor(" login true ", kWait);
  if (!login) return "";
  return login->substr(login->rfind(' ') + 1);
}

std::vector<std::string> DeviceArgs(std::uint16_t port, std::vector<std::string> extra) {
  std::vector<std::string> args = {
      "--headless",   "--trace", "--seconds", "240",
      "--time-scale", "4",       "--server",  "127.0.0.1:" + std::to_string(port)};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

TEST(PushInviteDevice, AcceptsByOptionOrCommandAndAnswersTheInviter) {
  ServerProcess server({"--time-scale", "4"});
  ASSERT_NE(server.port(), 0);
  Peer ann(server.port(), "ann-device");

  struct Case {
    const char* name;
    std::vector<std::string> options;
    bool byCommand;
  };
  for (const Case& c : {Case{"option", {"--accept-invites"}, false}, Case{"command", {}, true}}) {
    SCOPED_TRACE(c.name);
    ClientProcess device(DeviceArgs(server.port(), c.options));
    const std::string playerId = PlayerIdOf(device);
    ASSERT_FALSE(playerId.empty()) << device.Output();
    const std::string pushId = ann.PushIdOf(playerId);
    ASSERT_EQ(pushId.size(), 32u) << device.Output();

    // Nothing to accept yet, and no table to invite anyone to.
    device.Command("accept");
    device.Command("invite " + playerId);
    ASSERT_TRUE(device.WaitFor("command-error invite", kWait)) << device.Output();
    EXPECT_TRUE(device.WaitFor("command-error accept", kWait));

    ann.Invite(pushId, "DunloRoom_4817");
    ASSERT_TRUE(device.WaitFor("invite-received Ann", kWait)) << device.Output();
    if (c.byCommand) device.Command("accept");
    json answer = ann.Next("notification");
    ASSERT_FALSE(answer.is_null()) << device.Output();
    EXPECT_EQ(answer["sender"]["subscriptionId"], pushId);
    EXPECT_EQ(answer["sender"]["playerId"], playerId);
    const std::string text = answer["additionalData"].value("data", "");
    EXPECT_NE(text.find("inviteType :InviteAccept"), std::string::npos) << text;
    EXPECT_NE(text.find("roomName :\"roomcode\""), std::string::npos) << text;
    EXPECT_TRUE(device.WaitFor("scene-load GameScene Single", kWait)) << device.Output();
  }
}

}  // namespace

namespace {

// The room of a "room-joined <room> <actor>" line.
std::string JoinedRoom(const std::string& line) {
  std::string rest = line.substr(line.find("room-joined ") + 12);
  return rest.substr(0, rest.find(' '));
}

TEST(PushInviteDevice, AnInvitedDeviceSitsAtTheInvitersPrivateTable) {
  ServerProcess server({"--time-scale", "4"});
  ASSERT_NE(server.port(), 0);
  Peer observer(server.port(), "observer-device");  // reads the devices' public push ids

  ClientProcess host(DeviceArgs(server.port(), {"--table", "private"}));
  const std::string hostId = PlayerIdOf(host);
  ASSERT_FALSE(hostId.empty()) << host.Output();
  auto hostJoined = host.WaitFor("room-joined ", kWait);
  ASSERT_TRUE(hostJoined) << host.Output();
  const std::string room = JoinedRoom(*hostJoined);
  ASSERT_EQ(observer.PushIdOf(hostId).size(), 32u) << host.Output();

  ClientProcess guest(DeviceArgs(server.port(), {"--accept-invites"}));
  const std::string guestId = PlayerIdOf(guest);
  ASSERT_FALSE(guestId.empty()) << guest.Output();
  ASSERT_EQ(observer.PushIdOf(guestId).size(), 32u) << guest.Output();

  host.Command("invite " + guestId);
  ASSERT_TRUE(host.WaitFor("invite-sent " + guestId, kWait)) << host.Output();
  ASSERT_TRUE(guest.WaitFor("invite-received ", kWait)) << guest.Output();
  auto guestJoined = guest.WaitFor("room-joined ", kWait);
  ASSERT_TRUE(guestJoined) << guest.Output();
  EXPECT_EQ(JoinedRoom(*guestJoined), room);
  EXPECT_TRUE(host.WaitFor("invite-answered InviteAccept ", kWait)) << host.Output();
}

}  // namespace
