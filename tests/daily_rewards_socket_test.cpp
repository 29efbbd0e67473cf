// The daily rewards over real sockets: a varnel-server process whose clock starts at a chosen
// instant, and one headless device that logs in, reads the server's web time, and collects its
// reward through the Collect button. The server is started again later on its own clock with the
// same data: the next run of the device is offered the next day, or day 1 once 48 hours passed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/client_process.h"
#include "tests/server_process.h"

namespace {

using nlohmann::json;
using varnel::testing::ClientProcess;
using varnel::testing::ServerProcess;

constexpr double kWait = 60;  // real seconds, generous for a loaded machine

class DailyRewardsOverSockets : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("varnel-daily-rewards-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "device");
    std::ofstream(root_ / "title.json")
        << json{{"titleId", "varnel-title"}, {"initialCoins", 1000}}.dump();
    // A device that logged in before: the menu logs in behind its splash.
    std::ofstream(root_ / "device" / "preferences.json") << json{
        {"format", 1},
        {"ints", {{"1", 1}, {"isLoggedIn", 1}, {"defaultLangSelected", 1}}},
        {"strings",
         {{"playerName", "Dana"}, {"loginType", "Guest"}}}}.dump();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::unique_ptr<ServerProcess> StartServer(const std::string& clockStart) {
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{"--title-data", (root_ / "title.json").string(), "--login-rate",
                                 "0", "--time-scale", "4", "--clock-start", clockStart},
        root_ / "server");
  }
  std::unique_ptr<ClientProcess> StartDevice(const ServerProcess& server) {
    return std::make_unique<ClientProcess>(
        std::vector<std::string>{"--headless", "--trace", "--seconds", "600", "--time-scale", "4",
                                 "--server", "127.0.0.1:" + std::to_string(server.port())},
        root_ / "device");
  }

  std::filesystem::path root_;
};

TEST_F(DailyRewardsOverSockets, DayOneThenTheNextDayAfter25HoursAndDayOneAgainAfter49) {
  {
    auto server = StartServer("2025-01-06T10:00:00Z");
    ASSERT_NE(server->port(), 0);
    auto device = StartDevice(*server);
    ASSERT_TRUE(device->WaitFor("daily-reward 1 0", kWait)) << device->Output();
    ASSERT_TRUE(device->WaitFor("window DailyRewardsWindow open", kWait)) << device->Output();
    device->Command("claim");
    ASSERT_TRUE(device->WaitFor("daily-reward-saved 1", kWait)) << device->Output();
    EXPECT_TRUE(device->WaitFor("daily-reward 0 1", kWait)) << device->Output();
  }
  {
    // 25 hours later on the server's clock: day 2.
    auto server = StartServer("2025-01-07T11:00:00Z");
    auto device = StartDevice(*server);
    ASSERT_TRUE(device->WaitFor("daily-reward 2 1", kWait)) << device->Output();
    EXPECT_FALSE(device->WaitFor("daily-reward 1 0", 0)) << device->Output();
  }
  {
    // 49 hours after the claim, with nothing claimed since: the cycle starts again.
    auto server = StartServer("2025-01-08T11:00:00Z");
    auto device = StartDevice(*server);
    ASSERT_TRUE(device->WaitFor("daily-reward 1 0", kWait)) << device->Output();
  }
}

}  // namespace
