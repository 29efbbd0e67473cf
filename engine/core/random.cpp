/*
 * Implements the generator, its distributions and the two global streams. All values come from
 * NextU32, so the number of earlier draws decides every later result.
 */
#include "engine/core/random.h"

namespace engine {

// PCG32 (XSH RR): small, fast and with a fixed, documented output for each seed.
void Rng::Seed(std::uint64_t seed) {
  state_ = 0;
  // An odd increment is needed for the full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed;
  NextU32();
}

std::uint32_t Rng::NextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a shift by 32, which is undefined, into 0 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Rng::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  std::uint32_t threshold = (0u - span) % span;
  for (;;) {
    std::uint32_t r = NextU32();
    // For a span of 5 the threshold is 1: only r = 0 is redrawn, and the other 4294967295 values
    // split evenly.
    if (r >= threshold) return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
  }
}

float Rng::Value() {
  return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF);
}

float Rng::Range(float min, float max) {
  return min + (max - min) * Value();
}

namespace {
Rng& GameStream() {
  static Rng rng(1);
  return rng;
}
Rng& CosmeticStream() {
  static Rng rng(2);
  return rng;
}
}  // namespace

Rng& Random::Game() {
  return GameStream();
}
Rng& Random::Cosmetic() {
  return CosmeticStream();
}

void Random::SeedAll(std::uint64_t seed) {
  GameStream().Seed(seed);
  CosmeticStream().Seed(seed ^ 0x9E3779B97F4A7C15ULL);
}

}  // namespace engine
