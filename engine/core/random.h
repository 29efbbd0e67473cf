#pragma once
// Seeded random streams with our own distributions, so a seed gives the same game with every
// standard library. Game() decides games (shuffle, opener, think delays, computer profiles);
// Cosmetic() serves looks only (a button's appear time), so UI changes never reshuffle a game.
#include <cstdint>

namespace engine {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  float Range(float min, float max);
  // Float in [0, 1].
  float Value();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

class Random {
 public:
  static Rng& Game();
  static Rng& Cosmetic();
  // Seeds both streams from one seed (the cosmetic stream from a derived value).
  static void SeedAll(std::uint64_t seed);
};

}  // namespace engine
