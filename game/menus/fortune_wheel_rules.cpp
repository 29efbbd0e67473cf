#include "game/menus/fortune_wheel_rules.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace varnel {

int TotalWheelWeight(const std::vector<int>& weights) {
  std::int64_t total = 0;
  for (int w : weights) total += std::max(w, 0);
  return static_cast<int>(std::min<std::int64_t>(total, INT_MAX));
}

int WheelSectorForDraw(const std::vector<int>& weights, int r) {
  std::int64_t running = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    running += std::max(weights[i], 0);
    if (running >= r) return static_cast<int>(i);
  }
  return 0;
}

int DrawWheelSector(const std::vector<int>& weights, engine::Rng& rng) {
  const int total = TotalWheelWeight(weights);
  if (total <= 0) return 0;
  // Range's upper end is excluded; at the largest int the last unit cannot be reached, which no
  // real wheel comes near.
  const int r = total == INT_MAX ? rng.Range(1, INT_MAX) : rng.Range(1, total + 1);
  return WheelSectorForDraw(weights, r);
}

int WheelSectorAngle(int index, int count) {
  if (count <= 0) return 0;
  return (360 / count) * (index + 1);
}

double Smootherstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * t * (t * (t * 6 - 15) + 10);
}

std::string FreeTurnCountdownText(std::int64_t remainingTicks) {
  if (remainingTicks <= 0) return {};
  // Rounded up: the last second shows 00:00:01, never 00:00:00 while the spin still waits.
  const std::int64_t seconds = (remainingTicks + kTicksPerSecond - 1) / kTicksPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace varnel
