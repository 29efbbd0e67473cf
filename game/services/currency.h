#pragma once
// The coin store of a logged-in run: it stands for the backend's balance of "CN". Every change
// moves the local total (never below 0, never past the largest int), raises the coin event,
// tells the backend the change actually made while the device is online, and keeps the
// preference "coins" equal to the total.
#include <cstdint>

#include "engine/core/event.h"

namespace varnel {

class Currency {
 public:
  // Old total, new total.
  static engine::Event<int, int> onPlayerCoinsUpdatedEvent;

  explicit Currency(std::int64_t initialCoins);

  int totalCoins() const { return _totalCoins; }
  void AddCoins(int amount);
  void SubtractCoins(int amount);

 private:
  void ApplyChange(std::int64_t change);
  // Stores the value clamped to [0, INT32_MAX] and plays the coin sound once.
  void SetTotalCoins(std::int64_t value);

  int _totalCoins = 0;
};

// Clamped to the range a coin total may take.
int ClampCoins(std::int64_t value);
// The coin sound, once, at full volume.
void PlayCoinJingle();

}  // namespace varnel
