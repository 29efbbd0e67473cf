// The client's login over real sockets: a varnel-server process on a free loopback port and
// headless varnel processes, each with its own data directory, as players meet it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/client_process.h"
#include "tests/http_test_client.h"
#include "tests/server_process.h"

namespace {

using nlohmann::json;
using varnel::testing::ClientRun;
using varnel::testing::HttpTestClient;
using varnel::testing::RunClient;
using varnel::testing::ServerProcess;

// The title file given to the server and the checker's own login both use this id, so the two
// accounts belong to one title.
constexpr const char* kTitle = "varnel-title";  // the online skin's title

struct Login {
  bool success = false;
  bool isNew = false;
  std::string playerId;
};

// Takes the first login line in a client's output: "login true false ab12" gives success true,
// isNew false and playerId "ab12". The id needs at least one character that is not a space. With
// no match the result is empty, which differs from a login that was reported as failed.
std::optional<Login> LoginLine(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(login (true|false) (true|false) (\S+))")))
    return std::nullopt;
  return Login{m[1] == "true", m[2] == "true", m[3]};
}

// A missing or malformed file gives a discarded JSON value instead of a parse exception, because
// the last argument turns exceptions off.
json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false);
}

class OnlineLoginOverSockets : public ::testing::Test {
 protected:
  // The order matters: the directory must exist before the title file is written, and the file
  // before the server is started with its path. The process id in the name keeps test processes
  // running at the same time apart.
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("varnel-online-login-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the server starts. The two titleData values are strings that hold JSON, not nested
    // objects; the first test compares gameconfig as text.
    std::ofstream(root_ / "title.json") << json{
        {"titleId", kTitle},
        {"initialCoins", 1000},
        {"titleData",
         {{"gameconfig", R"({"_configVersion":2,"_dataSample":4})"},
          {"photongameversion", R"({"punVerAndroid":1})"}}},
        {"news",
         json::array({{{"newsId", "n1"},
                       {"timestamp", "2025-01-06T10:00:00Z"},
                       {"title", "Hello"},
                       {"body", "Welcome"}}})}}.dump();
    server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
        "--title-data", (root_ / "title.json").string(), "--login-rate", "0"});
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_NE(server_->port(), 0);
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(root_);
  }

  ClientRun Play(const std::filesystem::path& dataDir) {
    return RunClient("--headless --trace --seconds 12 --time-scale 4 --server 127.0.0.1:" +
                     std::to_string(server_->port()) + " --data-dir " + dataDir.string());
  }
  // One run that must log in; its login line.
  Login PlayAndLogIn(const std::filesystem::path& dataDir) {
    // The checks in this method are EXPECTs because an ASSERT cannot be used in a function that
    // returns a value. After a failure the caller still gets a Login, with success false if no
    // line was found.
    ClientRun run = Play(dataDir);
    EXPECT_EQ(run.status, 0) << run.out;
    auto login = LoginLine(run.out);
    EXPECT_TRUE(login && login->success) << run.out;
    EXPECT_NE(run.out.find("setup-complete true"), std::string::npos) << run.out;
    return login.value_or(Login{});
  }

  std::filesystem::path root_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(OnlineLoginOverSockets, ADataDirectoryIsOneGuestAccountAcrossRuns) {
  // A player who chose a name before: the login sends it as the display name.
  const auto first = root_ / "first";
  varnel::testing::WriteSavedLogin(first, "Alice");

  const Login login = PlayAndLogIn(first);
  // Stops here on a failed login, since the steps below need a real playerId.
  ASSERT_TRUE(login.success);
  EXPECT_TRUE(login.isNew);
  json prefs = ReadJson(first / "preferences.json");
  EXPECT_EQ(prefs["ints"]["coins"], 1000);
  EXPECT_EQ(prefs["strings"]["playfabID"], login.playerId);
  EXPECT_EQ(prefs["strings"]["gameConfig"], R"({"_configVersion":2,"_dataSample":4})");
  EXPECT_TRUE(std::filesystem::exists(first / "installation-id"));

  // The server holds the display name the first run sent.
  HttpTestClient http(server_->port());
  // A second account, made over plain HTTP, supplies the session ticket for reading the player's
  // account from outside the client.
  json loginBody = {{"titleId", kTitle}, {"customId", "checker"}, {"createAccount", true}};
  auto checker = http.Post("/v1/LoginWithCustomId", loginBody);
  ASSERT_EQ(checker.status, 200) << checker.body.dump();
  auto account = http.Post("/v1/GetAccountInfo", {{"playerId", login.playerId}},
                           checker.body["data"].value("sessionTicket", ""));
  ASSERT_EQ(account.status, 200) << account.body.dump();
  EXPECT_EQ(account.body["data"]["accountInfo"]["titleInfo"]["displayName"], "Alice");

  // The same data directory logs in to the same account again.
  const Login second = PlayAndLogIn(first);
  EXPECT_FALSE(second.isNew);
  EXPECT_EQ(second.playerId, login.playerId);
  // Still 1000: a second grant of the initial coins would show as 2000.
  EXPECT_EQ(ReadJson(first / "preferences.json")["ints"]["coins"], 1000);

  // Another data directory on the same machine is another player.
  varnel::testing::WriteSavedLogin(root_ / "other", "Bruno");
  const Login third = PlayAndLogIn(root_ / "other");
  EXPECT_TRUE(third.isNew);
  EXPECT_NE(third.playerId, login.playerId);
}

// A device that logged in before goes on to the main menu without the backend; a new device
// gets the connect-failed dialog (the menu's in-process scenarios show that one).
TEST_F(OnlineLoginOverSockets, AServerThatDoesNotAnswerLeavesASavedLoginOnTheMainMenu) {
  varnel::testing::WriteSavedLogin(root_ / "nobody", "Carla");
  ClientRun run =
      RunClient("--headless --trace --seconds 4 --time-scale 4 --server 127.0.0.1:1 --data-dir " +
                (root_ / "nobody").string());
  EXPECT_EQ(run.status, 0) << run.out;
  auto login = LoginLine(run.out);
  // A failed login must still print its line; no line at all is a different failure and stops the
  // test.
  ASSERT_TRUE(login) << run.out;
  EXPECT_FALSE(login->success);
  EXPECT_NE(run.out.find("setup-complete false"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("ui-state MainMenuScreen"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("dialog-shown message"), std::string::npos) << run.out;
}

// The address has no port. The client must exit with an error and name the expected form.
TEST_F(OnlineLoginOverSockets, ABadServerAddressIsRefused) {
  ClientRun run = RunClient("--headless --seconds 1 --server nowhere");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.out.find("HOST:PORT"), std::string::npos) << run.out;
}

TEST(OnlineLogin, HeadlessWithoutAServerLogsInInProcessAndOfflinePlaysTheOfflineSkin) {
  auto dir =
      std::filesystem::temp_directory_path() / ("varnel-login-modes-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  varnel::testing::WriteSavedLogin(dir, "Dora");
  ClientRun inProcess = RunClient("--headless --trace --seconds 4 --data-dir " + dir.string());
  EXPECT_EQ(inProcess.status, 0) << inProcess.out;
  auto login = LoginLine(inProcess.out);
  ASSERT_TRUE(login) << inProcess.out;
  EXPECT_TRUE(login->success);
  // Cleared and written afresh, so the offline run sees nothing the first run stored.
  std::filesystem::remove_all(dir);
  varnel::testing::WriteSavedLogin(dir, "Dora");
  ClientRun offline =
      RunClient("--headless --trace --seconds 4 --offline --data-dir " + dir.string());
  EXPECT_EQ(offline.status, 0) << offline.out;
  // Offline there must be no login line at all, not even a failed one.
  EXPECT_FALSE(LoginLine(offline.out)) << offline.out;
  EXPECT_NE(offline.out.find("ui-state MainMenuScreen"), std::string::npos) << offline.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
