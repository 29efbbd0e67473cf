#include "engine/app/headless_control.h"

#include <gtest/gtest.h>

#include "engine/app/headless_host.h"

namespace engine {
namespace {

class HeadlessControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessControl::Reset();
    HeadlessControl::Register("say", "say WORDS  records the words", [this](auto& args, auto&) {
      std::string line;
      for (auto& a : args) line += (line.empty() ? "" : " ") + a;
      said_.push_back(line);
      return true;
    });
    HeadlessControl::Register("refuse", "refuse  always fails", [](auto&, std::string& error) {
      error = "not now";
      return false;
    });
  }
  void TearDown() override { HeadlessControl::Reset(); }
  std::vector<std::string> said_;
};

TEST_F(HeadlessControlTest, RunsRegisteredCommandsAndNamesWhatItCannotRun) {
  std::string error;
  EXPECT_TRUE(HeadlessControl::Execute("say hello  world\r\n", &error));
  EXPECT_EQ(said_, std::vector<std::string>{"hello world"});
  EXPECT_FALSE(HeadlessControl::Execute("dance", &error));
  EXPECT_EQ(error, "unknown command dance");
  EXPECT_FALSE(HeadlessControl::Execute("refuse", &error));
  EXPECT_EQ(error, "not now");
  EXPECT_FALSE(HeadlessControl::Execute("   ", &error));
  EXPECT_EQ(HeadlessControl::UsageLines().size(), 2u);
}

TEST_F(HeadlessControlTest, AtAStateWaitsForItThenRunsInReadingOrder) {
  std::string error;
  EXPECT_FALSE(HeadlessControl::Execute("at bidding say one", &error));  // no states known yet
  std::string state = "dealing";
  HeadlessControl::SetStateMatcher([&](std::string_view s) { return s == state; });
  EXPECT_FALSE(HeadlessControl::Execute("at bidding dance", &error));
  EXPECT_TRUE(HeadlessControl::Execute("at bidding say one"));
  EXPECT_TRUE(HeadlessControl::Execute("at trick say three"));
  EXPECT_TRUE(HeadlessControl::Execute("at bidding say two"));
  HeadlessHost host;
  host.RunFor(0.1);
  EXPECT_TRUE(said_.empty());
  state = "bidding";
  host.Step();
  EXPECT_EQ(said_, (std::vector<std::string>{"one", "two"}));
  state = "trick";
  host.Step();
  EXPECT_EQ(said_.back(), "three");
}

}  // namespace
}  // namespace engine
