/*
 * Checks the simulated networks, the consent service and the settings parser with no presenter
 * installed by these tests, so views take the unattended path. RunFor moves engine time forward by
 * hand, and answers arrive while it runs. Expectations therefore sit on both sides of a wait:
 * nothing just before it ends, the result just after. Seeds are fixed, which makes the random
 * outcomes repeatable.
 */
#include "platform/ads/simulated_ad_networks.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/frame.h"
#include "platform/ads/house_ads.h"

namespace platform {
namespace {

// Steps the engine's frames without a host: the networks wait on global delayed calls.
void RunFor(double seconds) {
  // A power of two, so the sum in t has no rounding error. The loop rounds up to whole steps:
  // RunFor(1.4) makes 90 of them, which is 1.40625 seconds.
  const double step = 1.0 / 64.0;
  for (double t = 0; t < seconds; t += step) engine::Frame::Step(step);
}

class SimNetworks : public ::testing::Test {
 protected:
  void SetUp() override { engine::Frame::Reset(); }
  void TearDown() override { engine::Frame::Reset(); }
};

TEST_F(SimNetworks, LoadsAnswerAfterTheirLatencyAndFillAtTheirRate) {
  AdNetworkSim config;
  config.fill = {{"interstitial", 0.25}};
  config.loadLatencySeconds = 1.5;
  SimulatedMobileAds network(config, std::make_shared<AdSimRuntime>(3));
  int filled = 0, answered = 0;
  for (int i = 0; i < 2000; ++i) {
    network.LoadInterstitial("unit", [&](std::shared_ptr<FullScreenAd> ad, const std::string& e) {
      ++answered;
      if (ad) ++filled;
      // Exactly one of the two must be present: an ad or an error text.
      EXPECT_EQ(ad == nullptr, !e.empty());
    });
  }
  RunFor(1.4);
  EXPECT_EQ(answered, 0);
  // Brings the total to about 1.61 seconds, past the 1.5 of latency.
  RunFor(0.2);
  EXPECT_EQ(answered, 2000);
  // 2000 loads at 0.25 give 500 on average with a standard deviation near 19, so 80 is a margin of
  // about four deviations.
  EXPECT_NEAR(filled, 500, 80);
}

TEST_F(SimNetworks, TheSameSeedFillsTheSameWay) {
  // Turns a seed into a string of 40 ones and zeros, one per load, from a fresh network each time.
  auto pattern = [](std::uint64_t seed) {
    AdNetworkSim config;
    config.fill = {{"video", 0.5}};
    config.loadLatencySeconds = 0;
    SimulatedPlacementAds network(config, std::make_shared<AdSimRuntime>(seed));
    network.Initialize("game", true, {});
    // Outlasts the 0.25 seconds of initialization. Loads made sooner would go unfilled without a
    // draw, and both seeds would then give the same string of zeros.
    RunFor(0.5);
    std::string seen;
    for (int i = 0; i < 40; ++i) {
      network.Load("video", {[&](const std::string&) { seen += '1'; },
                             [&](const std::string&, const std::string&) { seen += '0'; }});
      // Lets each answer arrive before the next request, so the characters stand in request order.
      RunFor(0.05);
    }
    return seen;
  };
  EXPECT_EQ(pattern(9), pattern(9));
  // At a rate of 0.5, two independent runs of 40 would agree by chance about once in 2^40.
  EXPECT_NE(pattern(9), pattern(10));
}

TEST_F(SimNetworks, UnattendedViewsRunTheirLengthAndFollowTheViewMode) {
  struct Case {
    AdViewMode mode;
    const char* expected;  // what the listener heard
  } cases[] = {{AdViewMode::Player, "start complete"},
               {AdViewMode::Completed, "start complete"},
               {AdViewMode::Skipped, "start skipped"},
               {AdViewMode::Failed, "failure"}};
  // Player and Completed expect the same here, because an unattended view runs to its end anyway.
  for (const Case& c : cases) {
    AdNetworkSim config;
    config.loadLatencySeconds = 0.1;
    config.rewardSeconds = 10;
    config.view = c.mode;
    SimulatedPlacementAds network(config, std::make_shared<AdSimRuntime>(1));
    network.Initialize("game", false, {});
    RunFor(0.5);
    network.Load("rewardedVideo", {});
    RunFor(0.5);
    std::string heard;
    PlacementShowListener listener;
    listener.onShowStart = [&](const std::string&) { heard += "start"; };
    listener.onShowComplete = [&](const std::string&, ShowCompletionState s) {
      heard += s == ShowCompletionState::Completed ? " complete" : " skipped";
    };
    listener.onShowFailure = [&](const std::string&, const std::string&) { heard += "failure"; };
    network.Show("rewardedVideo", listener);
    // Stops at about 9.91 seconds, just short of the 10-second view; the next 0.2 carries it past
    // the end.
    RunFor(9.9);
    // A forced failure answers without waiting for the view length, so it has been heard by now.
    if (c.mode != AdViewMode::Failed) {
      EXPECT_EQ(heard, "start");
    }
    RunFor(0.2);
    EXPECT_EQ(heard, c.expected);
    // A placement plays once per load.
    heard.clear();
    // Fails in all four modes, since the show above used up the load whether it played or not.
    network.Show("rewardedVideo", listener);
    RunFor(0.1);
    EXPECT_EQ(heard, "failure");
  }
}

TEST_F(SimNetworks, ARewardedAdEarnsBeforeItClosesAndShowsOnlyOnce) {
  AdNetworkSim config;
  config.loadLatencySeconds = 0;
  config.rewardSeconds = 4;
  SimulatedMobileAds network(config, std::make_shared<AdSimRuntime>(1));
  // The test has to hold the ad while the view runs, because the view keeps only a weak reference
  // and an ad without an owner reports nothing.
  std::shared_ptr<FullScreenAd> ad;
  network.LoadRewarded("unit",
                       [&](std::shared_ptr<FullScreenAd> a, const std::string&) { ad = a; });
  RunFor(0.1);
  ASSERT_TRUE(ad && ad->CanShowAd());
  std::vector<std::string> events;
  ad->onAdFullScreenContentClosed = [&] { events.push_back("closed"); };
  ad->onAdFullScreenContentFailed = [&](const std::string&) { events.push_back("failed"); };
  ad->Show([&] { events.push_back("earned"); });
  // The ad is spent as soon as it starts, not when it closes.
  EXPECT_FALSE(ad->CanShowAd());
  RunFor(4.1);
  EXPECT_EQ(events, (std::vector<std::string>{"earned", "closed"}));
  // An empty reward callback is accepted; the refusal still reaches the failure handler.
  ad->Show(nullptr);
  RunFor(0.1);
  EXPECT_EQ(events.back(), "failed");
}

TEST_F(SimNetworks, ConsentIsAskedOnlyWithSomeoneToAskAndKeptInTheStore) {
  engine::PreferenceStore store;
  auto runtime = std::make_shared<AdSimRuntime>(1);
  SimulatedConsent consent(&store, true, 0.2, runtime);
  EXPECT_FALSE(consent.CanRequestAds());
  EXPECT_EQ(consent.PrivacyOptionsRequirement(), PrivacyOptionsRequirementStatus::Unknown);
  std::vector<std::string> answers;
  consent.Update(false, [&](const std::string& e) { answers.push_back("update:" + e); });
  RunFor(0.3);
  EXPECT_EQ(consent.PrivacyOptionsRequirement(), PrivacyOptionsRequirementStatus::Required);
  // No presenter (no screen): no form, and still no ads.
  consent.LoadAndShowConsentFormIfRequired(
      [&](const std::string& e) { answers.push_back("form:" + e); });
  consent.ShowPrivacyOptionsForm([&](const std::string& e) { answers.push_back("options:" + e); });
  RunFor(0.1);
  // An empty text after the colon means success. The skipped consent form counts as a success,
  // while the missing options form is an error.
  EXPECT_EQ(answers, (std::vector<std::string>{
                         "update:", "form:", "options:the privacy options form is not available"}));
  EXPECT_FALSE(consent.CanRequestAds());
  EXPECT_EQ(consent.formsShown(), 0);

  store.SetString(SimulatedConsent::kConsentKey, "granted");
  EXPECT_TRUE(consent.CanRequestAds());
  // An unknown word reads as no choice at all, not as a refusal.
  store.SetString(SimulatedConsent::kConsentKey, "nonsense");
  EXPECT_FALSE(consent.storedChoice());

  consent.FailNextUpdate("offline");
  consent.Update(false, [&](const std::string& e) { answers.push_back("update:" + e); });
  RunFor(0.3);
  EXPECT_EQ(answers.back(), "update:offline");

  // Shares the store that still holds the unknown word, showing that the choice does not matter
  // when consent is not required. No Update is made either.
  SimulatedConsent notRequired(&store, false, 0, runtime);
  EXPECT_TRUE(notRequired.CanRequestAds());
}

TEST(AdSimConfig, ParsesItsRecordAndRefusesBrokenOnes) {
  const AdSimConfig base = AdSimConfig::Shipped();
  // Names just a few keys, so the checks can tell replaced values from those kept from the base.
  // The null error pointer covers a caller that wants no text.
  auto parsed = AdSimConfig::Parse(
      R"({"mode":"off","consentRequired":false,"first":{"fill":{"interstitial":0.5},"view":"skipped"},
          "second":{"loadLatency":3}})",
      base, nullptr);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->mode, AdsMode::Off);
  EXPECT_FALSE(parsed->consentRequired);
  EXPECT_DOUBLE_EQ(parsed->first.FillOf("interstitial"), 0.5);
  EXPECT_DOUBLE_EQ(parsed->first.FillOf("rewarded"), 1.0);  // kept from the base
  EXPECT_EQ(parsed->first.view, AdViewMode::Skipped);
  EXPECT_DOUBLE_EQ(parsed->second.loadLatencySeconds, 3);
  EXPECT_DOUBLE_EQ(parsed->second.FillOf("video"), base.second.FillOf("video"));

  // One fault per record: bad syntax, a wrong top-level type, an unknown word, a wrong value type
  // or a number out of range. The quoted "0.5" must be refused, not converted.
  const char* broken[] = {
      "not json",
      "[1,2]",
      R"({"mode":"loud"})",
      R"({"consentRequired":"yes"})",
      R"({"first":{"fill":{"banner":1.5}}})",
      R"({"first":{"fill":{"banner":"0.5"}}})",
      R"({"second":{"failureRate":-0.1}})",
      R"({"second":{"loadLatency":3600}})",
      R"({"first":{"view":"maybe"}})",
      R"({"first":[]})",
  };
  for (const char* text : broken) {
    std::string error;
    EXPECT_FALSE(AdSimConfig::Parse(text, base, &error)) << text;
    // A refusal has to come with a reason; the streamed text shows which record broke the test.
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace platform
