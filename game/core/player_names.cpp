/*
 * Tells unnamed players apart by hashing their ids into a number or a picture index, so equal ids
 * give equal results without anything being stored. Only the overload without an id draws at
 * random.
 */
#include "game/core/player_names.h"

#include <cstdint>

#include "engine/core/random.h"

namespace varnel {

namespace {
constexpr int kFirstNumber = 100;
constexpr int kNumbers = 899;  // 100 to 998

// FNV-1a: the same for one id on every device and standard library.
std::uint32_t IdHash(std::string_view playerId) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char ch : playerId) hash = (hash ^ ch) * 16777619u;
  return hash;
}
}  // namespace

bool IsUnnamedPlayer(std::string_view name) {
  return name.empty() || name == kDefaultPlayerName;
}

std::string FallbackPlayerName() {
  return "Player_" +
         std::to_string(engine::Random::Cosmetic().Range(kFirstNumber, kFirstNumber + kNumbers));
}

std::string FallbackPlayerName(std::string_view playerId) {
  // The remainder is 0 to 898, giving 100 to 998.
  return "Player_" + std::to_string(kFirstNumber + static_cast<int>(IdHash(playerId) % kNumbers));
}

int ShownAvatarIndex(int chosenIndex, std::string_view playerId, int avatarCount) {
  if (avatarCount <= 0) return -1;
  if (chosenIndex >= 0 && chosenIndex < avatarCount) return chosenIndex;
  // Without this, the modulus below would be zero.
  if (avatarCount == 1) return 0;
  return static_cast<int>(IdHash(playerId) % static_cast<std::uint32_t>(avatarCount - 1));
}

}  // namespace varnel
