/*
 * Keeps the local player's values in static memory, the device preferences and, for an online
 * build, the backend. The setters for identity, experience and counters always store to the
 * preference; experience and counters also go to the backend while the build is online and the
 * device connected. Coins take one of two paths: the Currency object once InitCurrency has made it
 * at login, and the plain preference before that. All state is static, so it outlasts scenes and
 * is shared by each caller. Seat identities are drawn from two pools that empty draw by draw and
 * refill from the current skin.
 */
#include "game/services/player_profile.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/core/random.h"
#include "game/core/game.h"
#include "game/core/player_names.h"
#include "game/core/player_preference.h"
#include "game/services/playfab_manager.h"

namespace varnel {

namespace {

// Null when no skin is set, so each caller needs its own fallback.
const GameData* SkinData() {
  const GameSkins* skins = GameSkinData::gameSkin();
  return skins ? &skins->currentGameData() : nullptr;
}

bool OnlineBuild() {
  return GameSkinData::CurrentGameMode() == GameMode::Online;
}

// Whether a write goes to the backend too (its own guard then asks for a login).
bool WritesToBackend() {
  return OnlineBuild() && Game::isConnectedToInternet();
}

// Sums are made in 64 bits and cut here: 2147483647 + 10 comes back as 2147483647 instead of
// overflowing.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

engine::Event<const std::string&> PlayerProfile::onPlayerNameUpdatedEvent;
engine::Event<int> PlayerProfile::onPlayerXPModifiedEvent;
engine::Event<const engine::SpritePtr&> PlayerProfile::onPlayerFBImageUpdatedEvent;
int PlayerProfile::mRandomIndex = 0;
std::unique_ptr<Currency> PlayerProfile::_currency;
std::string PlayerProfile::_playFabID;
std::string PlayerProfile::_pushID;
// The set flag in each copy tells a real 0 from a value this run has never written.
PlayerProfile::MemoryCopy PlayerProfile::_xp;
PlayerProfile::MemoryCopy PlayerProfile::_gamesPlayed;
PlayerProfile::MemoryCopy PlayerProfile::_gameRoundsPlayed;
PlayerProfile::MemoryCopy PlayerProfile::_gamesWon;
PlayerProfile::MemoryCopy PlayerProfile::_gameRoundsWon;
std::vector<AIPlayerProfile> PlayerProfile::_aiPlayerProfilesToUse;
std::vector<AIPlayerProfile> PlayerProfile::_onlinePlayerProfilesToUse;

std::string PlayerProfile::playerName() {
  return PlayerPreference::playerName();
}

// The preference is written before the event, so a listener that reads the name back gets the new
// one.
void PlayerProfile::playerName(const std::string& name) {
  PlayerPreference::playerName(name);
  onPlayerNameUpdatedEvent.Raise(name);
}

// An empty memory copy means no id was set in this run, and the stored one answers.
std::string PlayerProfile::playFabID() {
  return _playFabID.empty() ? PlayerPreference::playfabID() : _playFabID;
}

void PlayerProfile::playFabID(const std::string& id) {
  _playFabID = id;
  PlayerPreference::playfabID(id);
}

std::string PlayerProfile::pushID() {
  return _pushID.empty() ? PlayerPreference::pushID() : _pushID;
}

void PlayerProfile::pushID(const std::string& id) {
  _pushID = id;
  PlayerPreference::pushID(id);
}

int PlayerProfile::guestAvatarIndex() {
  return PlayerPreference::avatarIndex();
}

void PlayerProfile::guestAvatarIndex(int index) {
  PlayerPreference::avatarIndex(index);
}

// Needs the connection as well as the online build, unlike ReadCounter. The setter writes both
// places, so going offline does not change the answer.
int PlayerProfile::playerXP() {
  if (WritesToBackend() && _xp.set) return _xp.value;
  return PlayerPreference::playerXP();
}

void PlayerProfile::playerXP(int xp) {
  // Floored before anything is stored, so memory, backend, preference and event all carry the same
  // number: -5 becomes 0 in each.
  xp = std::max(xp, 0);
  _xp = {xp, true};
  if (WritesToBackend())
    PlayFabManager::UpdateUserData(Game::PTD_PLAYER_XP, std::to_string(xp), true);
  PlayerPreference::playerXP(xp);
  onPlayerXPModifiedEvent.Raise(xp);
}

// The caller has already read the preference into stored; an offline build ignores the copy even
// when it is set.
int PlayerProfile::ReadCounter(const MemoryCopy& copy, int stored) {
  return OnlineBuild() && copy.set ? copy.value : stored;
}

// Leaves the preference to the calling setter and does not clamp, so a negative count is kept as
// given.
void PlayerProfile::WriteCounter(MemoryCopy& copy, const char* key, int value) {
  copy = {value, true};
  if (WritesToBackend()) PlayFabManager::UpdateUserData(key, std::to_string(value), true);
}

int PlayerProfile::gamesPlayed() {
  return ReadCounter(_gamesPlayed, PlayerPreference::gamesPlayed());
}
void PlayerProfile::gamesPlayed(int value) {
  WriteCounter(_gamesPlayed, Game::PTD_GAMES_PLAYED_COUNT, value);
  PlayerPreference::gamesPlayed(value);
}
int PlayerProfile::gameRoundsPlayed() {
  return ReadCounter(_gameRoundsPlayed, PlayerPreference::gameRoundsPlayed());
}
void PlayerProfile::gameRoundsPlayed(int value) {
  WriteCounter(_gameRoundsPlayed, Game::PTD_GAME_ROUNDS_PLAYED_COUNT, value);
  PlayerPreference::gameRoundsPlayed(value);
}
int PlayerProfile::gamesWon() {
  return ReadCounter(_gamesWon, PlayerPreference::gamesWon());
}
void PlayerProfile::gamesWon(int value) {
  WriteCounter(_gamesWon, Game::PTD_GAMES_WON, value);
  PlayerPreference::gamesWon(value);
}
int PlayerProfile::gameRoundsWon() {
  return ReadCounter(_gameRoundsWon, PlayerPreference::gameRoundsWon());
}
void PlayerProfile::gameRoundsWon(int value) {
  WriteCounter(_gameRoundsWon, Game::PTD_GAMEROUNDS_WON, value);
  PlayerPreference::gameRoundsWon(value);
}

// Reading can write: the first read in an offline build stores the 1000 starting coins, so later
// reads take the early return.
int PlayerProfile::LocalCoins() {
  const int stored = PlayerPreference::coins();
  if (stored >= 0) return stored;
  // An offline build never logs in, so nothing else ever gives it a first balance.
  if (!OnlineBuild()) {
    PlayerPreference::coins(kOfflineStartingCoins);
    return kOfflineStartingCoins;
  }
  // The marker stays in the preference, so InitCurrency can still tell a fresh install from a
  // player who spent down to 0.
  return 0;
}

int PlayerProfile::totalCoins() {
  if (OnlineBuild() && Game::isConnectedToInternet() && _currency) return _currency->totalCoins();
  return LocalCoins();
}

// Works without a Currency. The sum is 64-bit and clamped before it is stored: 300 - 500 gives
// -200 and stores 0. The jingle plays even when clamping leaves the count as it was.
void PlayerProfile::ChangeLocalCoins(std::int64_t change) {
  const std::int64_t local = LocalCoins();
  PlayerPreference::coins(ClampCoins(local + change));
  PlayCoinJingle();
}

void PlayerProfile::AddCoins(int amount) {
  if (_currency) {
    _currency->AddCoins(amount);
  } else {
    ChangeLocalCoins(amount);
  }
}

void PlayerProfile::SubtractCoins(int amount) {
  if (_currency) {
    _currency->SubtractCoins(amount);
  } else {
    // Widened before the minus sign, because negating the smallest int does not fit an int.
    ChangeLocalCoins(-static_cast<std::int64_t>(amount));
  }
}

// Makes the coin store, then moves it to the local count by sending only the difference. With a
// balance of 1000, a local 1500 adds 500 and a local 200 subtracts 800; a local count never set
// takes the balance instead. The preference is read after the Currency is built, so this relies on
// construction leaving the preference alone.
void PlayerProfile::InitCurrency(std::int64_t initialBalace) {
  _currency = std::make_unique<Currency>(initialBalace);
  const int balance = _currency->totalCoins();
  const int local = PlayerPreference::coins();  // -1 when never set
  if (local < 0) {
    PlayerPreference::coins(balance);
  } else if (local > balance) {
    _currency->AddCoins(local - balance);
  } else if (local < balance) {
    _currency->SubtractCoins(balance - local);
  } else {
    PlayerPreference::coins(balance);
  }
}

// The setter does the flooring: 20 less 30 is -10 here and is stored as 0. The 64-bit sum keeps a
// large gain from wrapping to a negative value, which the setter would turn into 0.
void PlayerProfile::UpdatePlayerXP(int amount, bool increase) {
  const std::int64_t xp = playerXP();
  playerXP(ClampToInt(increase ? xp + amount : xp - amount));
}

PlayerProfileCC PlayerProfile::GetRandomAIProfile(bool forOnline) {
  // A reference, so the refill and the erase below change the shared pool and not a copy.
  auto& pool = forOnline ? _onlinePlayerProfilesToUse : _aiPlayerProfilesToUse;
  if (pool.empty()) {
    if (const GameData* data = SkinData()) {
      pool = forOnline ? data->onlineAIPlayerProfiles() : data->aiPlayerProfiles();
    }
  }
  PlayerProfileCC result(forOnline ? "Guest" : "AI", "", 0, 0);
  // A skin without identities of the kind seats the fallback name rather than failing.
  if (pool.empty()) return result;
  // The result indexes the pool directly, so the upper bound has to be exclusive.
  mRandomIndex = engine::Random::Game().Range(0, static_cast<int>(pool.size()));
  // Copied out first, since the erase destroys the pool's own entry.
  const AIPlayerProfile entry = pool[static_cast<std::size_t>(mRandomIndex)];
  pool.erase(pool.begin() + mRandomIndex);
  // A nameless entry uses up its draw but seats the fallback whole: its avatar is dropped too, so
  // {"", 5} gives "Guest" with avatar 0.
  if (!entry.playerName().empty()) {
    result.UpdatePlayerName(entry.playerName());
    result.UpdateGuestAvatarID(entry.avatarID());
  }
  return result;
}

engine::SpritePtr PlayerProfile::GetProfileSprite(int avatarID, bool isOnline) {
  const GameData* data = SkinData();
  if (!data) return nullptr;
  const auto& pictures = isOnline ? data->onlineFakePlayerAvatars() : data->guestAvatars();
  // Each list has its own range, so an index valid for guests may be null online. -1, no avatar
  // chosen, ends here as well.
  if (avatarID < 0 || static_cast<std::size_t>(avatarID) >= pictures.size()) return nullptr;
  return engine::Sprites::Get(pictures[static_cast<std::size_t>(avatarID)]);
}

void PlayerProfile::GetLocalPlayerProfileImage(
    const std::function<void(engine::SpritePtr)>& callback) {
  if (!callback) return;
  if (OnlineBuild()) {
    PlayFabManager::GetLocalPlayerProfileImage(callback);
    return;
  }
  // An offline build calls back before this method returns, with null when no avatar is chosen.
  callback(GetProfileSprite(guestAvatarIndex(), false));
}

void PlayerProfile::GetLocalPlayerPictureOrStandIn(
    const std::function<void(engine::SpritePtr)>& callback) {
  if (!callback) return;
  GetLocalPlayerProfileImage([callback](engine::SpritePtr picture) {
    callback(picture ? std::move(picture) : StandInProfileSprite(playFabID()));
  });
}

int PlayerProfile::StandInAvatarIndex(const std::string& playerId) {
  const GameData* data = SkinData();
  const int count = data ? static_cast<int>(data->guestAvatars().size()) : 0;
  // Passing -1 as the chosen index makes the player id decide; a count of 0 covers a missing skin.
  return ShownAvatarIndex(-1, playerId, count);
}

engine::SpritePtr PlayerProfile::StandInProfileSprite(const std::string& playerId) {
  const int index = StandInAvatarIndex(playerId);
  return index < 0 ? nullptr : GetProfileSprite(index, false);
}

void PlayerProfile::GetProfileImage(const std::string& playfabID, const std::string& avatarUrl,
                                    const std::function<void(engine::SpritePtr)>& callback) {
  PlayFabManager::GetProfileImage(playfabID, avatarUrl, callback);
}

void PlayerProfile::SyncGameCounters() {
  struct Counter {
    const char* key;
    int (*get)();
    void (*set)(int);
  };
  // Each name stands for two overloads; the pointer types of get and set pick the reader and the
  // writer.
  const Counter counters[] = {
      {Game::PTD_GAMES_PLAYED_COUNT, &PlayerProfile::gamesPlayed, &PlayerProfile::gamesPlayed},
      {Game::PTD_GAME_ROUNDS_PLAYED_COUNT, &PlayerProfile::gameRoundsPlayed,
       &PlayerProfile::gameRoundsPlayed},
      {Game::PTD_GAMES_WON, &PlayerProfile::gamesWon, &PlayerProfile::gamesWon},
      {Game::PTD_GAMEROUNDS_WON, &PlayerProfile::gameRoundsWon, &PlayerProfile::gameRoundsWon},
  };
  for (const Counter& c : counters) {
    const int local = c.get();
    PlayFabManager::GetLocalPlayerTitleData(c.key, [&](bool found, const std::string& text) {
      int stored = 0;
      if (found) {
        const char* last = text.data() + text.size();
        auto [end, ec] = std::from_chars(text.data(), last, stored);
        // The whole text must be a number in range: "12" counts as 12, while "12x" or an
        // overflowing value counts as 0 and leaves the decision to the local count.
        if (ec != std::errc() || end != last) stored = 0;
      }
      // Counters only grow: the larger count wins; the setter writes it back, so a key the
      // backend lacks is written too.
      c.set(std::max(local, stored));
    });
  }
}

// Drops the subscribers along with the values, so tests subscribe after this call. The preferences
// are not touched and need their own reset.
void PlayerProfile::ResetForTests() {
  onPlayerNameUpdatedEvent.Clear();
  onPlayerXPModifiedEvent.Clear();
  onPlayerFBImageUpdatedEvent.Clear();
  Currency::onPlayerCoinsUpdatedEvent.Clear();
  _currency.reset();
  _playFabID.clear();
  _pushID.clear();
  _xp = _gamesPlayed = _gameRoundsPlayed = _gamesWon = _gameRoundsWon = MemoryCopy{};
  _aiPlayerProfilesToUse.clear();
  _onlinePlayerProfilesToUse.clear();
  mRandomIndex = 0;
}

}  // namespace varnel
