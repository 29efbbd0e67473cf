// The table's shell at a private table over real sockets: a varnel-server process on a free
// loopback port and one headless varnel process per device, all at one time scale. The creator
// shares the four digits; a chat line shows in the sender's bubble on every device; following a
// player reaches the backend and the followed player; a room member that is no device of ours
// cannot speak in another seat's name nor put its own words in a bubble.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/main_thread.h"
#include "platform/rooms/room_client.h"
#include "platform/rooms/web_socket_room_transport.h"
#include "tests/client_process.h"
#include "tests/pump_until.h"
#include "tests/server_process.h"

namespace varnel::testing {
namespace {

constexpr const char* kTimeScale = "8";
constexpr double kBound = 60;  // real seconds any one awaited line may take

std::string After(const std::string& line, const std::string& kind) {
  const auto at = line.find(" " + kind + " ");
  return at == std::string::npos ? std::string() : line.substr(at + kind.size() + 2);
}

class PrivateTableShell : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(std::vector<std::string>{"--time-scale", kTimeScale});
    ASSERT_NE(server_->port(), 0);
  }
  ClientProcess& Add(std::vector<std::string> table) {
    std::vector<std::string> args = {
        "--headless", "--trace",  "--autopilot",
        "--seconds",  "100000",   "--time-scale",
        kTimeScale,   "--server", "127.0.0.1:" + std::to_string(server_->port())};
    args.insert(args.end(), table.begin(), table.end());
    devices_.push_back(std::make_unique<ClientProcess>(args));
    return *devices_.back();
  }
  // The four digits of the private table `creator` opened.
  static std::string CodeOf(ClientProcess& creator) {
    auto codeLine = creator.WaitFor("room-code ", kBound);
    return codeLine ? After(*codeLine, "room-code") : std::string();
  }
  // Each device's own seat, from its seating line ("seats <own seat> <players...>"), and the
  // seat of every player id.
  struct Seating {
    int own = -1;
    std::vector<std::string> players;  // by seat: player id and "h" or "c"
  };
  static std::optional<Seating> SeatingOf(ClientProcess& device) {
    auto line = device.WaitFor(" seats ", kBound);
    if (!line) return std::nullopt;
    std::istringstream fields(After(*line, "seats"));
    Seating seating;
    fields >> seating.own;
    for (std::string player; fields >> player;) seating.players.push_back(player);
    return seating;
  }

  std::unique_ptr<ServerProcess> server_;
  std::vector<std::unique_ptr<ClientProcess>> devices_;
};

TEST_F(PrivateTableShell, CodeSharedChatFromTheSendersSeatAndAFollowReachesTheOther) {
  ClientProcess& creator = Add({"--table", "private"});
  const std::string code = CodeOf(creator);
  ASSERT_EQ(code.size(), 4u) << creator.Output();
  // The code screen shows the four digits; its share button opens the share window with them.
  ASSERT_TRUE(creator.WaitFor("room-code-screen " + code, kBound)) << creator.Output();
  // The creation's loading screen fades out first: the tap is refused until then.
  std::optional<std::string> shareText;
  for (int tries = 0; tries < 60 && !shareText; ++tries) {
    creator.Command("tap Table/RoomCode/Panel/Share");
    shareText = creator.WaitFor(" share-text ", 0.5);
  }
  ASSERT_TRUE(shareText) << creator.Output();
  EXPECT_NE(After(*shareText, "share-text").find(code), std::string::npos) << *shareText;
  EXPECT_EQ(After(*shareText, "share-text").find("DunloRoom_"), std::string::npos) << *shareText;
  creator.Command("back");  // the share window closes

  for (int i = 1; i < 4; ++i) {
    ClientProcess& device = Add({"--table", "private", "--code", code});
    ASSERT_TRUE(device.WaitFor("room-joined ", kBound)) << i << "\n" << device.Output();
  }
  std::vector<int> seatOf;
  for (auto& device : devices_) {
    auto seating = SeatingOf(*device);
    ASSERT_TRUE(seating) << device->Output();
    seatOf.push_back(seating->own);
  }

  // A chat line shows in the sender's bubble on every device, itself included.
  devices_[1]->Command("chat 2");
  const std::string bubbleOf = " bubble " + std::to_string(seatOf[1]) + " ";
  std::string shown;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    auto bubble = devices_[i]->WaitFor(bubbleOf, kBound);
    ASSERT_TRUE(bubble) << i << "\n" << devices_[i]->Output();
    if (i == 0) shown = After(*bubble, "bubble");
    EXPECT_EQ(After(*bubble, "bubble"), shown) << i;
  }
  EXPECT_EQ(devices_[0]->Lines("bubble").size(), 1u);

  // At the first trick the creator follows the player on its left; the backend takes it and
  // that player, and only that one, is told.
  std::size_t left = 0;
  for (std::size_t i = 0; i < devices_.size(); ++i)
    if (seatOf[i] == (seatOf[0] + 1) % 4) left = i;
  ASSERT_NE(left, 0u);
  // The buttons show when trick play begins, once the nest's waiting screen has faded.
  ASSERT_TRUE(creator.WaitFor(" game-state 7 ", kBound)) << creator.Output();
  std::optional<std::string> added;
  for (int tries = 0; tries < 40 && !added; ++tries) {
    creator.Command("add-friend 1");
    added = creator.WaitFor(" toast You are now following ", 0.5);
  }
  ASSERT_TRUE(added) << creator.Output();
  auto told = devices_[left]->WaitFor(" is now following you.", kBound);
  ASSERT_TRUE(told) << devices_[left]->Output();
  for (std::size_t i = 1; i < devices_.size(); ++i) {
    if (i != left) {
      EXPECT_FALSE(devices_[i]->WaitFor(" is now following you.", 0.1)) << i;
    }
  }
}

// The fourth member of the room is our own room client library driven by the test, not a
// device: it joins by the code as a friend's device would, then sends the table's chat call
// itself. The server stamps every call with its sender, so a line in another seat's name is
// refused, and so are words that are neither a preset phrase nor an emoji; its own preset line
// shows in its own seat, beside a device's.
TEST_F(PrivateTableShell, ARawMembersChatForAnotherSeatOrInItsOwnWordsShowsNoBubble) {
  ClientProcess& creator = Add({"--table", "private"});
  const std::string code = CodeOf(creator);
  ASSERT_EQ(code.size(), 4u) << creator.Output();
  for (int i = 1; i < 3; ++i) {
    ClientProcess& device = Add({"--table", "private", "--code", code});
    ASSERT_TRUE(device.WaitFor("room-joined ", kBound)) << i << "\n" << device.Output();
  }
  // "room-joined <room> <actor>"
  auto creatorJoined = creator.WaitFor("room-joined ", kBound);
  ASSERT_TRUE(creatorJoined) << creator.Output();
  const int creatorActor = std::stoi(creatorJoined->substr(creatorJoined->rfind(' ') + 1));

  // The raw member: the room client over its own socket, heartbeats on its own thread, at the
  // table's time scale.
  engine::MainThread::Clear();
  auto raw = platform::MakeWebSocketRoomClient("127.0.0.1", server_->port(), std::stod(kTimeScale));
  raw->SetUserId("raw-member");
  raw->SetNickName("Raw");
  raw->SetLocalPlayerProperties({{"name", "Raw"}, {"avatarindex", 0}, {"playfabID", "no_id"}});
  ASSERT_TRUE(raw->ConnectUsingSettings());
  ASSERT_TRUE(PumpUntil([&] { return raw->IsConnectedAndReady(); }));
  ASSERT_TRUE(raw->JoinRoom("DunloRoom_" + code));
  ASSERT_TRUE(PumpUntil([&] { return raw->InRoom(); }));
  const int rawActor = raw->LocalPlayer().actorNumber;

  // The room is full: the master seats the raw member as a person like the others.
  std::vector<Seating> seatings;
  for (auto& device : devices_) {
    auto seating = SeatingOf(*device);
    ASSERT_TRUE(seating) << device->Output();
    seatings.push_back(*seating);
  }
  const auto& players = seatings[0].players;
  const auto rawAt = std::find(players.begin(), players.end(), std::to_string(rawActor) + "h");
  ASSERT_NE(rawAt, players.end()) << rawActor;
  const int rawSeat = static_cast<int>(rawAt - players.begin());

  // A device's own line, which tells the test what a preset phrase looks like.
  devices_[1]->Command("chat 2");
  const std::string deviceBubble = "bubble " + std::to_string(seatings[1].own) + " ";
  auto firstBubble = devices_[0]->WaitFor(" " + deviceBubble, kBound);
  ASSERT_TRUE(firstBubble) << devices_[0]->Output();
  const std::string phrase =
      firstBubble->substr(firstBubble->find(deviceBubble) + deviceBubble.size());

  using platform::RpcTarget;
  ASSERT_TRUE(raw->Rpc(1, "ChatMessage", RpcTarget::All, {creatorActor, phrase}));
  ASSERT_TRUE(raw->Rpc(1, "ChatMessage", RpcTarget::All, {rawActor, "Meet me at <b>9</b>"}));
  ASSERT_TRUE(raw->Rpc(1, "ChatMessage", RpcTarget::All, {rawActor, phrase}));
  raw->SendOutgoingCommands();

  // The room keeps one order: once the honest line shows, the two before it were handled.
  const std::string rawBubble = "bubble " + std::to_string(rawSeat) + " " + phrase;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    SCOPED_TRACE(i);
    ClientProcess& device = *devices_[i];
    ASSERT_TRUE(device.WaitFor(" " + rawBubble, kBound)) << device.Output();
    EXPECT_EQ(device.Lines("bubble"), (std::vector<std::string>{deviceBubble + phrase, rawBubble}))
        << device.Output();
    std::vector<std::string> chatDropped;
    for (const std::string& line : device.Lines("rpc-dropped"))
      if (line.rfind("rpc-dropped ChatMessage ", 0) == 0) chatDropped.push_back(line);
    const std::string from = "rpc-dropped ChatMessage " + std::to_string(rawActor) + " ";
    EXPECT_EQ(chatDropped, (std::vector<std::string>{from + "a line in another player's name",
                                                     from + "not a preset phrase or emoji"}))
        << device.Output();
  }
}

}  // namespace
}  // namespace varnel::testing
