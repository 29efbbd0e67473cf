// The table's shell at a private table over real sockets: a varnel-server process on a free
// loopback port and one headless varnel process per device, all at one time scale. The creator
// shares the four digits; a chat line shows in the sender's bubble on every device; following a
// player reaches the backend and the followed player.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/client_process.h"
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
  std::unique_ptr<ServerProcess> server_;
  std::vector<std::unique_ptr<ClientProcess>> devices_;
};

TEST_F(PrivateTableShell, CodeSharedChatFromTheSendersSeatAndAFollowReachesTheOther) {
  ClientProcess& creator = Add({"--table", "private"});
  auto codeLine = creator.WaitFor("room-code ", kBound);
  ASSERT_TRUE(codeLine) << creator.Output();
  const std::string code = After(*codeLine, "room-code");
  ASSERT_EQ(code.size(), 4u);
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
  // Each device's own seat, from its seating line ("seats <own seat> <players...>").
  std::vector<int> seatOf;
  for (auto& device : devices_) {
    auto seats = device->WaitFor(" seats ", kBound);
    ASSERT_TRUE(seats) << device->Output();
    seatOf.push_back(std::stoi(After(*seats, "seats")));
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
  for (std::size_t i = 1; i < devices_.size(); ++i)
    if (i != left) EXPECT_FALSE(devices_[i]->WaitFor(" is now following you.", 0.1)) << i;
}

}  // namespace
}  // namespace varnel::testing
