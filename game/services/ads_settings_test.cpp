/*
 * Checks how the command line, title data and Boot combine into one ad mode, and that the title
 * data file in the source tree agrees with the built-in config. The settings and the installed
 * networks are process-wide, so the fixture resets them around each test.
 */
#include "game/services/ads_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ads/simulated_ad_networks.h"

namespace varnel {
namespace {

using platform::AdsMode;

class AdsSettingsTest : public ::testing::Test {
 protected:
  // Reset on both sides, so a test neither inherits state from an earlier one nor leaves networks
  // installed for a later one.
  void SetUp() override { AdsSettings::ResetForTests(); }
  void TearDown() override { AdsSettings::ResetForTests(); }
};

TEST_F(AdsSettingsTest, TheCommandLineWinsOverTitleData) {
  std::vector<std::string> args = {"--headless", "--ads", "off", "--seconds", "3"};
  std::string error;
  ASSERT_TRUE(AdsSettings::TakeCommandLine(args, error));
  EXPECT_EQ(args, (std::vector<std::string>{"--headless", "--seconds", "3"}));
  EXPECT_EQ(AdsSettings::mode(), AdsMode::Off);
  // The record is valid and is applied, so the result is true even though the override still hides
  // its mode.
  EXPECT_TRUE(AdsSettings::ApplyTitleData(R"({"mode":"sim"})"));
  EXPECT_EQ(AdsSettings::mode(), AdsMode::Off);
  // Boot sees the override's Off rather than the config's Sim, so nothing gets installed.
  AdsSettings::Boot(1, nullptr);
  EXPECT_FALSE(platform::AdServices::installed());

  // Covers both ways to fail: a flag with no value after it and a value that names no mode.
  for (std::vector<std::string> bad :
       {std::vector<std::string>{"--ads"}, std::vector<std::string>{"--ads", "loud"}}) {
    EXPECT_FALSE(AdsSettings::TakeCommandLine(bad, error));
    EXPECT_EQ(error, "--ads takes off or sim");
  }
}

TEST_F(AdsSettingsTest, TitleDataDecidesWithoutTheCommandLineAndRetunesTheNetworks) {
  EXPECT_EQ(AdsSettings::mode(), AdsMode::Sim);  // the shipped value
  AdsSettings::Boot(1, nullptr);
  ASSERT_TRUE(platform::AdServices::installed());
  // Boot has already installed the networks, so this goes through the retuning branch and not a
  // fresh install.
  EXPECT_TRUE(AdsSettings::ApplyTitleData(R"({"first":{"fill":{"interstitial":0.9}}})"));
  auto* first = static_cast<platform::SimulatedMobileAds*>(platform::AdServices::First());
  // Read from the live network object, which shows that the new knob went further than the stored
  // config.
  EXPECT_DOUBLE_EQ(first->config().FillOf("interstitial"), 0.9);
  // A broken record changes nothing.
  EXPECT_FALSE(AdsSettings::ApplyTitleData(R"({"first":{"fill":{"interstitial":9}}})"));
  // The fill of 9 was refused as a whole record, so the 0.9 from the earlier record still stands.
  EXPECT_DOUBLE_EQ(AdsSettings::config().first.FillOf("interstitial"), 0.9);
  EXPECT_TRUE(AdsSettings::ApplyTitleData(R"({"mode":"off"})"));
  EXPECT_EQ(AdsSettings::mode(), AdsMode::Off);
}

// The title data the game ships with is what the game assumes before any title data arrives,
// and it keeps interstitials rare.
TEST_F(AdsSettingsTest, ShippedTitleDataMatchesTheBuiltInValues) {
  std::ifstream file(std::string(VARNEL_SOURCE_DIR) + "/assets/backend/title_data.json");
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();
  // With exceptions turned off, malformed JSON gives a discarded value, which the is_object check
  // then catches.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  ASSERT_TRUE(doc.is_object());
  const auto& record = doc["titleData"][AdsSettings::TD_AD_NETWORKS];
  std::string error;
  // Parsing starts from a default-constructed config instead of the shipped one, so the shipped
  // values are not handed to the parser before the comparison.
  auto parsed = platform::AdSimConfig::Parse(record.dump(), platform::AdSimConfig{}, &error);
  ASSERT_TRUE(parsed) << error;
  const platform::AdSimConfig shipped = platform::AdSimConfig::Shipped();
  EXPECT_EQ(parsed->mode, shipped.mode);
  EXPECT_EQ(parsed->consentRequired, shipped.consentRequired);
  // Pairs each parsed network with its shipped counterpart, so one set of checks covers both.
  for (auto [a, b] :
       {std::pair{&parsed->first, &shipped.first}, std::pair{&parsed->second, &shipped.second}}) {
    EXPECT_EQ(a->fill, b->fill);
    EXPECT_DOUBLE_EQ(a->loadLatencySeconds, b->loadLatencySeconds);
    EXPECT_DOUBLE_EQ(a->failureRate, b->failureRate);
    EXPECT_DOUBLE_EQ(a->closeAfterSeconds, b->closeAfterSeconds);
    EXPECT_DOUBLE_EQ(a->rewardSeconds, b->rewardSeconds);
  }
  EXPECT_LE(shipped.first.FillOf("interstitial"), 0.2);
  EXPECT_LE(shipped.second.FillOf("video"), 0.2);
}

}  // namespace
}  // namespace varnel
