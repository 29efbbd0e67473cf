#include "game/menus/fortune_wheel_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace varnel {
namespace {

TEST(FortuneWheelRules, EightEqualSectorsOverEveryDraw) {
  const std::vector<int> weights(8, 100);
  ASSERT_EQ(TotalWheelWeight(weights), 800);
  for (int r = 1; r <= 800; ++r) EXPECT_EQ(WheelSectorForDraw(weights, r), (r - 1) / 100) << r;
  // The upper end belongs to the last sector: it keeps its full weight.
  EXPECT_EQ(WheelSectorForDraw(weights, 800), 7);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(WheelSectorAngle(i, 8), 45 * (i + 1));
}

TEST(FortuneWheelRules, UnevenWeightsOverEveryDraw) {
  const std::vector<int> weights = {1, 0, 3, -5, 2};
  // Each r lands where the running sum first reaches it; zero and negative weights never win.
  const int expected[] = {0, 2, 2, 2, 4, 4};
  ASSERT_EQ(TotalWheelWeight(weights), 6);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(WheelSectorForDraw(weights, r), expected[r - 1]) << r;
}

TEST(FortuneWheelRules, SeededDrawsCoverOneToTotalWeight) {
  const std::vector<int> weights = {1, 1, 1, 1};
  engine::Rng rng(42);
  std::map<int, int> seen;
  for (int i = 0; i < 4000; ++i) ++seen[DrawWheelSector(weights, rng)];
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& [sector, count] : seen) EXPECT_GT(count, 800) << sector;
  // A wheel of total weight 1 draws its one unit.
  EXPECT_EQ(DrawWheelSector({0, 0, 1}, rng), 2);
}

TEST(FortuneWheelRules, EmptyOrWeightlessWheelGivesTheFirstSector) {
  engine::Rng rng(7);
  EXPECT_EQ(DrawWheelSector({}, rng), 0);
  EXPECT_EQ(DrawWheelSector({0, 0, 0}, rng), 0);
  EXPECT_EQ(DrawWheelSector({-3, -1}, rng), 0);
  EXPECT_EQ(WheelSectorAngle(0, 0), 0);
}

TEST(FortuneWheelRules, SmootherstepEndsAndMiddle) {
  EXPECT_DOUBLE_EQ(Smootherstep(-1), 0);
  EXPECT_DOUBLE_EQ(Smootherstep(0), 0);
  EXPECT_DOUBLE_EQ(Smootherstep(0.5), 0.5);
  EXPECT_DOUBLE_EQ(Smootherstep(1), 1);
  EXPECT_DOUBLE_EQ(Smootherstep(2), 1);
}

TEST(FortuneWheelRules, CountdownShowsTotalHours) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {5 * 3600 + 3 * 60 + 9, "05:03:09"},
      {10, "00:00:10"},
      // A whole number of days is still a wait, shown in hours.
      {24 * 3600, "24:00:00"},
      {49 * 3600 + 59, "49:00:59"},
      {0, ""},
      {-30, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FreeTurnCountdownText(c.seconds * kTicksPerSecond), c.text) << c.seconds;
  EXPECT_EQ(FreeTurnCountdownText(1), "00:00:01");
  EXPECT_EQ(FreeTurnCountdownText(10 * kTicksPerSecond - 1), "00:00:10");
}

}  // namespace
}  // namespace varnel
