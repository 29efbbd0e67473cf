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

// A varnel-server process on the online skin's title, with a seed that makes players on it
// over HTTP; the folder of its title data goes with it.
struct SeededServer {
  static std::filesystem::path MakeRoot(const std::string& name) {
    auto root = std::filesystem::temp_directory_path() /
                ("varnel-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::ofstream(root / "title.json")
        << json{{"titleId", kTitle}, {"initialCoins", 1000}}.dump();
    return root;
  }
  static std::vector<std::string> Args(const std::filesystem::path& root,
                                       std::vector<std::string> extra) {
    std::vector<std::string> args = {"--title-data", (root / "title.json").string(),
                                     "--login-rate", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  SeededServer(const std::string& name, std::vector<std::string> extra)
      : root(MakeRoot(name)),
        server(Args(root, std::move(extra))),
        http(server.port()),
        seed(
            [this](const std::string& call, const json& body, const std::string& ticket) {
              return http.Post("/v1/" + call, body, ticket).body;
            },
            kTitle) {}
  ~SeededServer() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  std::filesystem::path root;
  ServerProcess server;
  HttpTestClient http;
  SocialSeed seed;
};

TEST(SocialWindowsOverSockets, TheDeviceShowsTheServersBoardsWithItsOwnRowAndItsFriends) {
  SeededServer hub("social-sockets", {"--stat-interval", "0"});
  ASSERT_NE(hub.server.port(), 0);

  // The device's account, under the id the device will log in with.
  const auto device = hub.root / "device";
  varnel::testing::WriteSavedLogin(device, "Mirabel");
  const std::string customId = platform::DeviceUniqueIdentifier(device).substr(0, 30);
  SocialSeed::Player me = hub.seed.Login(customId, "Mirabel", "2");
  // 24 rivals with 1 to 24 wins of all time, six of them with wins this week.
  for (int i = 1; i <= 24; ++i) {
    auto p = hub.seed.Login("rival-" + std::to_string(i), "Rival " + std::to_string(i),
                        std::to_string(i % 8));
    hub.seed.Wins(p, "HighScoreLeaderboard", i);
    if (i <= 6) hub.seed.Wins(p, "WeeklyLeaderboard", i);
  }
  hub.seed.Wins(me, "HighScoreLeaderboard", 10);  // fourteen rivals above, and the one with 10
  hub.seed.Wins(me, "WeeklyLeaderboard", 7);      // first this week
  hub.seed.FriendsWithPushIds(me, {"Ada", "Bo", "Cy"});
  hub.seed.Follow(me, hub.seed.Login("friend-dee", "Dee").id);  // no push id: not listed

  for (const char* size : {"1280x720", "1000x1000"}) {
    SCOPED_TRACE(size);
    const std::string width = std::string(size).substr(0, std::string(size).find('x'));
    ClientProcess dev({"--headless", "--trace", "--time-scale", "4", "--size", size, "--seconds",
                       "240", "--server", "127.0.0.1:" + std::to_string(hub.server.port())},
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
}

// The invite window at a private table: the "Invite friends" button shows on the room-code
// screen and on the waiting screen after it, a tap through the hit test opens the window with
// the friends who can be reached, and a row's Invite reaches the friend's own device, which
// accepts and sits at the table. Pictures of the two screens and the window are written
// (invite_*.png in the test's working folder) for looking at.
TEST(SocialWindowsOverSockets, ThePrivateTablesInviteButtonOpensTheWindowThatInvitesAFriend) {
  SeededServer hub("invite-sockets", {"--time-scale", "4"});
  ASSERT_NE(hub.server.port(), 0);
  const std::string address = "127.0.0.1:" + std::to_string(hub.server.port());
  auto deviceArgs = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--trace",  "--time-scale", "4",
                                     "--seconds",  "240",      "--server",     address};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };

  // The friend's device, at the menu, takes any invitation.
  const auto friendDir = hub.root / "friend";
  varnel::testing::WriteSavedLogin(friendDir, "Bruna");
  SocialSeed::Player bruna =
      hub.seed.Login(platform::DeviceUniqueIdentifier(friendDir).substr(0, 30), "Bruna", "3");
  ClientProcess friendDevice(deviceArgs({"--accept-invites"}), friendDir);
  ASSERT_TRUE(friendDevice.WaitFor("setup-complete true", kWait)) << friendDevice.Output();
  // Listed only once its public push id is stored: asked again each time what the device has
  // sent to the backend is answered.
  const SocialSeed::Player observer = hub.seed.Login("invite-observer");
  auto pushIdStored = [&] {
    json a = hub.http.Post("/v1/GetUserData", {{"playerId", bruna.id}, {"keys", {"pushid"}}},
                       observer.ticket)
                 .body;
    const json data = a.value("data", json::object()).value("data", json::object());
    return !data.value("pushid", json::object()).value("value", "").empty();
  };
  bool published = false;
  for (int attempt = 0; attempt < 2000 && !(published = pushIdStored()); ++attempt) {
    const std::size_t idle = friendDevice.Lines("backend-idle").size();
    friendDevice.Command("backend-wait");
    if (!friendDevice.WaitForCount("backend-idle", idle + 1, kWait)) break;
  }
  ASSERT_TRUE(published) << friendDevice.Output();

  const auto hostDir = hub.root / "host";
  varnel::testing::WriteSavedLogin(hostDir, "Mirabel");
  SocialSeed::Player me =
      hub.seed.Login(platform::DeviceUniqueIdentifier(hostDir).substr(0, 30), "Mirabel", "2");
  hub.seed.Follow(me, bruna.id);
  hub.seed.Follow(me, hub.seed.Login("friend-dee", "Dee").id);  // no push id: not listed
  ClientProcess host(deviceArgs({"--table", "private"}), hostDir);
  ASSERT_TRUE(host.WaitFor("room-code-screen ", kWait)) << host.Output();
  const auto joined = host.WaitFor("room-joined ", kWait);
  ASSERT_TRUE(joined) << host.Output();
  const std::string room = joined->substr(joined->find("room-joined ") + 12);

  const std::string button = "InviteFriendsCanvas/InviteFriends/InviteFriendsButton";
  const std::string window = "HUD/Windows/FriendsWindow/Panel/";
  // On the room-code screen: the window lists the one friend who can be reached.
  host.Command("screenshot invite_code_screen.png");
  ASSERT_TRUE(host.WaitFor("screenshot-written invite_code_screen.png", kWait));
  ASSERT_TRUE(TapAndWait(host, button, "window FriendsWindow open")) << host.Output();
  ASSERT_TRUE(host.WaitFor("friends 1", kWait)) << host.Output();
  host.Command("screenshot invite_window.png");
  ASSERT_TRUE(host.WaitFor("screenshot-written invite_window.png", kWait));
  ASSERT_TRUE(TapAndWait(host, window + "Body/FriendsList/Content/Row/Buttons/MainButton",
                         "invite-sent " + bruna.id))
      << host.Output();
  ASSERT_TRUE(friendDevice.WaitFor("invite-received Mirabel", kWait)) << friendDevice.Output();
  EXPECT_TRUE(host.WaitFor("invite-answered InviteAccept ", kWait)) << host.Output();
  const auto friendJoined = friendDevice.WaitFor("room-joined ", kWait);
  ASSERT_TRUE(friendJoined) << friendDevice.Output();
  auto roomOf = [](const std::string& line) {
    std::string rest = line.substr(line.find("room-joined ") + 12);
    return rest.substr(0, rest.find(' '));
  };
  EXPECT_EQ(roomOf(*friendJoined), roomOf(*joined));
  ASSERT_TRUE(TapAndWait(host, window + "CloseButtonAnchor/CloseButton",
                         "window FriendsWindow closed"))
      << host.Output();

  // The friend, come in by the invitation, waits for the others with the button too, over the
  // waiting screen that covers the table; nobody is on its own list. Once the window has gone,
  // the waiting screen is back.
  ASSERT_TRUE(friendDevice.WaitFor("waiting-screen ", kWait)) << friendDevice.Output();
  const std::size_t refused = friendDevice.Lines("command-error").size();
  friendDevice.Command("tap HUD/GameplayScreen/PauseButton");
  EXPECT_TRUE(friendDevice.WaitForCount("command-error", refused + 1, kWait));
  friendDevice.Command("screenshot invite_waiting_screen.png");
  ASSERT_TRUE(friendDevice.WaitFor("screenshot-written invite_waiting_screen.png", kWait));
  ASSERT_TRUE(TapAndWait(friendDevice, button, "window FriendsWindow open"))
      << friendDevice.Output();
  EXPECT_TRUE(friendDevice.WaitFor("friends none", kWait)) << friendDevice.Output();
  ASSERT_TRUE(TapAndWait(friendDevice, window + "CloseButtonAnchor/CloseButton",
                         "window FriendsWindow closed"))
      << friendDevice.Output();
  EXPECT_TRUE(friendDevice.WaitForCount("waiting-screen", 2, kWait)) << friendDevice.Output();
}

}  // namespace
