/*
 * Keeps the player's coin total within the range of a 32-bit int and passes each change on to
 * listeners, the backend and the saved preference. AddCoins and SubtractCoins both go through
 * ApplyChange, which works in 64 bits so that a sum is clamped before it can overflow.
 */
#include "game/services/currency.h"

#include <algorithm>
#include <limits>

#include "game/core/game.h"
#include "game/core/player_preference.h"
#include "game/core/sound_manager.h"
#include "game/services/playfab_manager.h"
#include "platform/backend/backend_client.h"

namespace varnel {

engine::Event<int, int> Currency::onPlayerCoinsUpdatedEvent;

int ClampCoins(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

void PlayCoinJingle() {
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::CoinJingle, 1.0f);
}

Currency::Currency(std::int64_t initialCoins) {
  SetTotalCoins(initialCoins);
  // Reports the starting balance as a change from 0.
  onPlayerCoinsUpdatedEvent.Raise(0, _totalCoins);
}

void Currency::AddCoins(int amount) {
  ApplyChange(amount);
}

void Currency::SubtractCoins(int amount) {
  // Widened before negating, because negating the smallest int would overflow.
  ApplyChange(-static_cast<std::int64_t>(amount));
}

// Subtracting 50 from 30 coins leaves 0, so made is -30 and the backend is asked to subtract 30.
void Currency::ApplyChange(std::int64_t change) {
  const int old = _totalCoins;
  SetTotalCoins(static_cast<std::int64_t>(old) + change);
  onPlayerCoinsUpdatedEvent.Raise(old, _totalCoins);
  // The backend hears the change that was made, not the one asked for, so a subtraction that
  // stopped at 0 or an addition that stopped at the top leaves both sides equal.
  const std::int64_t made = static_cast<std::int64_t>(_totalCoins) - old;
  platform::BackendClient* client = PlayFabManager::client();
  // A change fully absorbed by the clamp sends no request.
  if (made != 0 && client && Game::isConnectedToInternet()) {
    auto ignore = [](const platform::BackendResult<platform::BackendCurrency>&) {};
    if (made > 0) {
      client->AddVirtualCurrency(Game::CURRENCY_COINS, made, ignore);
    } else {
      client->SubtractVirtualCurrency(Game::CURRENCY_COINS, -made, ignore);
    }
  }
  // Saved even when offline or without a client, so the local total does not depend on the
  // backend.
  PlayerPreference::coins(_totalCoins);
}

void Currency::SetTotalCoins(std::int64_t value) {
  PlayCoinJingle();
  _totalCoins = ClampCoins(value);
}

}  // namespace varnel
