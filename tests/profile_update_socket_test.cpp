// A profile change over real sockets: a varnel-server process and two headless devices. One
// player opens the profile editor by taps, types a new name, taps another avatar and saves; the
// other device then reads that player's account from the backend (as it does for a seat's
// name and picture) and sees the new name and avatar. The control commands `tap`, `type` and
// `account` and the `window` trace drive and watch it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client_process.h"
#include "tests/server_process.h"

namespace {

using varnel::testing::ClientProcess;
using varnel::testing::ServerProcess;

constexpr double kWait = 20;  // seconds of real time, generous
const std::string kProfile = "MenuCanvas/Windows/ProfileWindow/Panel/Body/";
const std::string kUpdate = "MenuCanvas/Windows/UpdateProfileWindow/Panel/Body/";

std::vector<std::string> DeviceArgs(std::uint16_t port) {
  return {"--headless",   "--trace", "--seconds", "240",
          "--time-scale", "4",       "--server",  "127.0.0.1:" + std::to_string(port)};
}

std::string PlayerIdOf(ClientProcess& device) {
  auto login = device.WaitFor(" login true ", kWait);
  if (!login) return "";
  return login->substr(login->rfind(' ') + 1);
}

// Waits until the window has finished opening `count` times on the device.
bool WindowShown(ClientProcess& device, const std::string& window, std::size_t count) {
  for (std::size_t total = 1;; ++total) {
    if (!device.WaitForCount("window", total, kWait)) return false;
    std::size_t seen = 0;
    for (const std::string& line : device.Lines("window"))
      seen += line == "window " + window + " open";
    if (seen >= count) return true;
  }
}

// The device's reading of another player's account: "<avatar url> <display name>".
std::string AccountSeenBy(ClientProcess& device, const std::string& playerId, std::size_t nth) {
  device.Command("account " + playerId);
  if (!device.WaitForCount("account", nth, kWait)) return "<no answer>";
  const std::vector<std::string> lines = device.Lines("account");
  const std::string prefix = "account " + playerId + " true ";
  const std::string& last = lines.back();
  return last.rfind(prefix, 0) == 0 ? last.substr(prefix.size()) : last;
}

TEST(ProfileUpdateOverSockets, AnotherDeviceSeesTheNewNameAndAvatar) {
  ServerProcess server({"--time-scale", "4"});
  ASSERT_NE(server.port(), 0);
  ClientProcess player(DeviceArgs(server.port()));
  ClientProcess other(DeviceArgs(server.port()));
  const std::string playerId = PlayerIdOf(player);
  ASSERT_FALSE(playerId.empty()) << player.Output();
  ASSERT_FALSE(PlayerIdOf(other).empty()) << other.Output();
  // The main menu has finished sliding in (its screen's state is set again at the end).
  ASSERT_TRUE(player.WaitFor("ui-state MainMenuScreen MainMenuScreen", kWait)) << player.Output();
  ASSERT_TRUE(other.WaitFor("setup-complete true", kWait)) << other.Output();

  // Before: the name and avatar of the headless login.
  const std::string before = AccountSeenBy(other, playerId, 1);
  EXPECT_NE(before, "<no answer>") << other.Output();
  EXPECT_NE(before, "7 Quentin Blake");

  // Every logged-in run opens the daily rewards over the main menu: the player closes them.
  ASSERT_TRUE(WindowShown(player, "DailyRewardsWindow", 1)) << player.Output();
  player.Command("tap MenuCanvas/Windows/DailyRewardsWindow/Panel/CloseButtonAnchor/CloseButton");
  ASSERT_TRUE(player.WaitFor("window DailyRewardsWindow closed", kWait)) << player.Output();

  // The player's taps: the profile, its editor, a new name and avatar, save.
  player.Command("tap MenuCanvas/MainMenu/Buttons/ProfileButton");
  ASSERT_TRUE(WindowShown(player, "ProfileWindow", 1)) << player.Output();
  player.Command("tap " + kProfile + "UpdateProfileButton");
  ASSERT_TRUE(WindowShown(player, "UpdateProfileWindow", 1)) << player.Output();
  player.Command("type " + kUpdate + "NameField   Quentin   Blake! ");
  player.Command("tap " + kUpdate + "AvatarStrip/Avatars/Avatar7");
  player.Command("tap " + kUpdate + "SaveButton");
  ASSERT_TRUE(WindowShown(player, "ProfileWindow", 2)) << player.Output();
  EXPECT_TRUE(player.Lines("command-error").empty()) << player.Output();

  // The other device reads the change from the server.
  std::string after;
  for (std::size_t nth = 2; nth < 400; ++nth) {  // until the save has landed
    after = AccountSeenBy(other, playerId, nth);
    if (after == "7 Quentin Blake") break;
  }
  EXPECT_EQ(after, "7 Quentin Blake") << other.Output();
}

}  // namespace
