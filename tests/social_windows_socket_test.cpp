// The rankings and friends windows as players meet them: a varnel-server process on a free
// loopback port, seeded over HTTP with players, their wins and the device's friends, and a
// headless varnel device that opens both windows by taps through the hit test. What the device
// showed is read from its trace; pictures of the filled windows are written
// (social_server_<width>_<step>.png in the test's working folder) for looking at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/device_id.h"
#include "tests/client_process.h"
#include "tests/http_test_client.h"
#include "tests/server_process.h"
#include "tests/social_seed.h"

namespace {

using nlohmann::json;
using varnel::testing::ClientProcess;
using varnel::testing::HttpTestClient;
using varnel::testing::ServerProcess;
using varnel::testing::SocialSeed;

constexpr const char* kTitle = "varnel-title";  // the online skin's title
constexpr double kWait = 60;                    // real seconds, generous for a loaded machine

// Taps the element until the tap lands (the menu may still be sliding in, which refuses taps),
// then waits for the trace line that shows its effect.
bool TapAndWait(ClientProcess& dev, const std::string& path, const std::string& effect) {
  for (int attempt = 0; attempt < 400; ++attempt) {
    const std::size_t commands = dev.Lines("command").size();
    const std::size_t refused = dev.Lines("command-error").size();
    dev.Command("tap " + path);
    if (!dev.WaitForCount("command", commands + 1, kWait)) return false;
    // A refusal is traced right after the command's own line.
    if (!dev.WaitForCount("command-error", refused + 1, 0.5))
      return dev.WaitFor(effect, kWait).has_value();
  }
  return false;
}

TEST(SocialWindowsOverSockets, TheDeviceShowsTheServersBoardsWithItsOwnRowAndItsFriends) {
  const auto root = std::filesystem::temp_directory_path() /
                    ("varnel-social-sockets-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::ofstream(root / "title.json") << json{{"titleId", kTitle}, {"initialCoins", 1000}}.dump();
  ServerProcess server({"--title-data", (root / "title.json").string(), "--login-rate", "0",
                        "--stat-interval", "0"});
  ASSERT_NE(server.port(), 0);
  HttpTestClient http(server.port());
  SocialSeed seed(
      [&http](const std::string& call, const json& body, const std::string& ticket) {
        return http.Post("/v1/" + call, body, ticket).body;
      },
      kTitle);

  // The device's account, under the id the device will log in with.
  const auto device = root / "device";
  varnel::testing::WriteSavedLogin(device, "Mirabel");
  const std::string customId = platform::DeviceUniqueIdentifier(device).substr(0, 30);
  SocialSeed::Player me = seed.Login(customId, "Mirabel", "2");
  // 24 rivals with 1 to 24 wins of all time, six of them with wins this week.
  for (int i = 1; i <= 24; ++i) {
    auto p = seed.Login("rival-" + std::to_string(i), "Rival " + std::to_string(i),
                        std::to_string(i % 8));
    seed.Wins(p, "HighScoreLeaderboard", i);
    if (i <= 6) seed.Wins(p, "WeeklyLeaderboard", i);
  }
  seed.Wins(me, "HighScoreLeaderboard", 10);  // fourteen rivals above, and the one with 10
  seed.Wins(me, "WeeklyLeaderboard", 7);      // first this week
  seed.FriendsWithPushIds(me, {"Ada", "Bo", "Cy"});
  seed.Follow(me, seed.Login("friend-dee", "Dee").id);  // no push id: not listed

  for (const char* size : {"1280x720", "1000x1000"}) {
    SCOPED_TRACE(size);
    const std::string width = std::string(size).substr(0, std::string(size).find('x'));
    ClientProcess dev({"--headless", "--trace", "--time-scale", "4", "--size", size, "--seconds",
                       "240", "--server", "127.0.0.1:" + std::to_string(server.port())},
                      device);
    // Writes a picture and waits until it is written.
    auto shot = [&](const std::string& step) {
      const std::string file = "social_server_" + width + "_" + step + ".png";
      dev.Command("screenshot " + file);
      return dev.WaitFor("screenshot-written " + file, kWait).has_value();
    };
    ASSERT_TRUE(dev.WaitFor("setup-complete true", kWait)) << dev.Output();
    // The main menu's slide-in done (its state is set again at the end), so taps open windows.
    ASSERT_TRUE(dev.WaitFor("ui-state MainMenuScreen MainMenuScreen", kWait)) << dev.Output();
    const auto login = dev.WaitFor(" login true", 1);
    ASSERT_TRUE(login && login->find(me.id) != std::string::npos) << dev.Output();

    // Every logged-in run opens the daily rewards over the main menu: the player closes them.
    ASSERT_TRUE(dev.WaitFor("window DailyRewardsWindow open", kWait)) << dev.Output();
    dev.Command("tap MenuCanvas/Windows/DailyRewardsWindow/Panel/CloseButtonAnchor/CloseButton");
    ASSERT_TRUE(dev.WaitFor("window DailyRewardsWindow closed", kWait)) << dev.Output();
    ASSERT_TRUE(TapAndWait(dev, "MenuCanvas/MainMenu/Buttons/LeaderboardButton", " leaderboard "))
        << dev.Output();
    EXPECT_EQ(dev.Lines("leaderboard").back(), "leaderboard Global 25 own 16");
    const std::string tabs = "MenuCanvas/Windows/LeaderboardWindow/Panel/Body/";
    ASSERT_TRUE(TapAndWait(dev, tabs + "WeeklyTab", " leaderboard Weekly")) << dev.Output();
    EXPECT_EQ(dev.Lines("leaderboard").back(), "leaderboard Weekly 7 own 1");
    ASSERT_TRUE(shot("rankings_this_week")) << dev.Output();
    // The all-time board again, from this opening's cache.
    ASSERT_TRUE(TapAndWait(dev, tabs + "GlobalTab", "GlobalTab")) << dev.Output();
    ASSERT_TRUE(dev.WaitForCount("leaderboard", 3, kWait)) << dev.Output();
    EXPECT_EQ(dev.Lines("leaderboard").back(), "leaderboard Global 25 own 16");
    ASSERT_TRUE(shot("rankings_all_time")) << dev.Output();

    ASSERT_TRUE(
        TapAndWait(dev, "MenuCanvas/Windows/LeaderboardWindow/Panel/CloseButtonAnchor/CloseButton",
                   "window LeaderboardWindow closed"))
        << dev.Output();
    ASSERT_TRUE(TapAndWait(dev, "MenuCanvas/MainMenu/Buttons/FriendsButton", " friends "))
        << dev.Output();
    EXPECT_EQ(dev.Lines("friends").back(), "friends 3");
    ASSERT_TRUE(shot("friends")) << dev.Output();
  }
  std::filesystem::remove_all(root);
}

}  // namespace
