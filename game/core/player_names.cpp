#include "game/core/player_names.h"

#include <cstdint>

#include "engine/core/random.h"

namespace varnel {

namespace {
constexpr int kFirstNumber = 100;
constexpr int kNumbers = 899;  // 100 to 998
}  // namespace

bool IsUnnamedPlayer(std::string_view name) {
  return name.empty() || name == kDefaultPlayerName;
}

std::string FallbackPlayerName() {
  return "Player_" +
         std::to_string(engine::Random::Cosmetic().Range(kFirstNumber, kFirstNumber + kNumbers));
}

std::string FallbackPlayerName(std::string_view playerId) {
  std::uint32_t hash = 2166136261u;  // FNV-1a: the same on every device and standard library
  for (unsigned char ch : playerId) hash = (hash ^ ch) * 16777619u;
  return "Player_" + std::to_string(kFirstNumber + static_cast<int>(hash % kNumbers));
}

}  // namespace varnel
