// The client's table options and the trace kinds that tools read, through the real binary:
// `--table offline` opens the card table, `--autopilot` plays the local seat, `--scene` opens a
// review scene, and `ui-state` and `game-state` lines say where the app is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/client_process.h"

namespace {

using varnel::testing::ClientRun;

// One run with a data directory of its own, so no test writes the user's preferences.
ClientRun RunWithOwnData(const std::string& args) {
  static int counter = 0;
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("varnel-options-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  ClientRun r = varnel::testing::RunClient(args + " --data-dir " + dir.string());
  std::filesystem::remove_all(dir);
  return r;
}

int ExitCode(const ClientRun& r) {
  return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
}

bool Has(const std::string& out, const std::string& line) {
  return out.find(line) != std::string::npos;
}

TEST(TableOptions, TheAutopilotCarriesTheLocalSeatPastTheAuctionAndWithoutItTheTableWaits) {
  const ClientRun played =
      RunWithOwnData("--headless --table offline --autopilot --seconds 22 --trace --seed 5");
  EXPECT_EQ(ExitCode(played), 0) << played.out;
  EXPECT_TRUE(Has(played.out, " scene-load GameScene Single\n")) << played.out;
  EXPECT_TRUE(Has(played.out, " scene-load GameSceneHUD Additive\n")) << played.out;
  EXPECT_TRUE(Has(played.out, " game-state 2 eGameBiddingState\n")) << played.out;
  EXPECT_TRUE(Has(played.out, " game-state 7 eGamePlayNewTrickCardPlayState\n")) << played.out;

  // The same table without the autopilot: the auction waits for the player's bid.
  const ClientRun waited =
      RunWithOwnData("--headless --table offline --seconds 22 --trace --seed 5");
  EXPECT_EQ(ExitCode(waited), 0) << waited.out;
  EXPECT_TRUE(Has(waited.out, " game-state 2 eGameBiddingState\n")) << waited.out;
  EXPECT_FALSE(Has(waited.out, " game-state 7 ")) << waited.out;
}

TEST(TableOptions, TheBootTracesTheMenusUiStateAndAReviewSceneOpensByName) {
  const ClientRun boot = RunWithOwnData("--headless --seconds 5 --trace --seed 1");
  EXPECT_EQ(ExitCode(boot), 0) << boot.out;
  EXPECT_TRUE(Has(boot.out, " ui-state MainMenuScreen SplashScreen\n")) << boot.out;

  const ClientRun review = RunWithOwnData("--headless --scene DialogPreview --seconds 2 --trace");
  EXPECT_EQ(ExitCode(review), 0) << review.out;
  EXPECT_TRUE(Has(review.out, "T 0.000 scene-load DialogPreview Single\n")) << review.out;
  EXPECT_TRUE(Has(review.out, " dialog-shown question QUIT")) << review.out;
  EXPECT_FALSE(Has(review.out, "BootScene")) << review.out;
}

TEST(TableOptions, BadTableOptionsExitWithTheWholeUsage) {
  for (const char* args : {"--table online", "--scene NoSuchScene", "--table", "--scene",
                           "--table random --stake 700", "--table random --stake",
                           "--table offline --stake 1000"}) {
    SCOPED_TRACE(args);
    const ClientRun r = RunWithOwnData(std::string("--headless --seconds 1 ") + args);
    EXPECT_EQ(ExitCode(r), 2) << r.out;
  }
  const ClientRun r = RunWithOwnData("--table online");
  for (const char* option :
       {"--table offline", "--autopilot", "--scene NAME", "--size WxH", "--stake N"})
    EXPECT_TRUE(Has(r.out, option)) << option << "\n" << r.out;
}

}  // namespace
