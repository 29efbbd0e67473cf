// Runs the real client binary headless, as a player's script would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/client_process.h"

namespace {
using varnel::testing::ClientRun;
using varnel::testing::RunClient;
}  // namespace

TEST(Client, HeadlessBootLoadsIntroSceneAtOneSecondAndExitsCleanly) {
  auto dir = std::filesystem::temp_directory_path() / ("varnel-boot-" + std::to_string(::getpid()));
  ClientRun r =
      RunClient("--headless --ads off --seconds 3 --trace --seed 1 --data-dir " + dir.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("T 0.000 scene-ready BootScene Single\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("T 1.000 scene-load IntroScene Single\n"), std::string::npos) << r.out;
  // The launch was counted and saved in the data directory.
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.json"));
  std::filesystem::remove_all(dir);
}

TEST(Client, BadOptionsExitWithUsage) {
  ClientRun r = RunClient("--seconds nope");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("usage: varnel"), std::string::npos);
}
