#pragma once
// The fortune wheel's decisions as plain functions: which sector a draw lands on, where each
// sector sits on the wheel, how the wheel eases in, and what the free-spin countdown says.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace varnel {

// The sum of the weights; a negative weight counts as 0 (it cannot be drawn), and the sum stops
// at the largest int.
int TotalWheelWeight(const std::vector<int>& weights);

// The sector a draw r (1..total weight) lands on: the first whose running sum of weights, in
// wheel order, is at least r; the first sector when none is (an empty or all-zero wheel too).
int WheelSectorForDraw(const std::vector<int>& weights, int r);

// Draws r uniformly from 1 to the total weight, both ends included, and returns its sector.
// A total of 0 or less gives the first sector without drawing.
int DrawWheelSector(const std::vector<int>& weights, engine::Rng& rng);

// The wheel's angle that brings sector index (from 0) of count under the pointer: 360 ÷ count
// whole degrees per sector, sector i at (i + 1) steps.
int WheelSectorAngle(int index, int count);

// 6t⁵ − 15t⁴ + 10t³ of t clamped to 0…1.
double Smootherstep(double t);

// The free-spin countdown: the whole remaining time as "HH:MM:SS" with total hours (a wait of a
// day or more shows 24 hours and over), rounded down to the second. Empty once nothing is left:
// the free spin is available exactly when the total remaining time is 0 or less.
std::string FreeTurnCountdownText(std::int64_t remainingTicks);

// 100-nanosecond units, the unit of the stored free-spin time.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;

}  // namespace varnel
