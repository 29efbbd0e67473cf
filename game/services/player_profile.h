#pragma once
// The local player's identity and progress: name, backend id, push id, avatar, experience, the
// four game counters and coins. Each value is read from and written to the backend session's
// memory copy or the preferences depending on the build mode and the connection, and changes
// raise the events the labels follow. Also hands out identities for computer seats.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sprites.h"
#include "engine/core/event.h"
#include "game/core/game_skin_data.h"
#include "game/services/currency.h"
#include "game/services/player_profile_cc.h"

namespace varnel {

class PlayerProfile {
 public:
  PlayerProfile() = delete;

  // Coins a build without the backend starts with, the same as a new account's grant.
  static constexpr int kOfflineStartingCoins = 1000;

  static engine::Event<const std::string&> onPlayerNameUpdatedEvent;
  static engine::Event<int> onPlayerXPModifiedEvent;
  static engine::Event<const engine::SpritePtr&> onPlayerFBImageUpdatedEvent;

  static std::string playerName();
  static void playerName(const std::string& name);
  static std::string playFabID();
  static void playFabID(const std::string& id);
  static std::string pushID();
  static void pushID(const std::string& id);
  static int guestAvatarIndex();  // -1: no avatar chosen
  static void guestAvatarIndex(int index);

  // The stored value until this run has set the memory copy (a login's payload, or any write),
  // so a run without a login never computes progress from 0.
  static int playerXP();
  static void playerXP(int xp);  // a negative value becomes 0
  static int gamesPlayed();
  static void gamesPlayed(int value);
  static int gameRoundsPlayed();
  static void gameRoundsPlayed(int value);
  static int gamesWon();
  static void gamesWon(int value);
  static int gameRoundsWon();
  static void gameRoundsWon(int value);

  // Never below 0: the preference's "never set" marker reads as 0 (an offline build gets its
  // starting coins instead).
  static int totalCoins();
  // The coin store of this run's login, or null.
  static Currency* currency() { return _currency.get(); }

  // Once per login, with the backend's balance: the local count wins once it has been set.
  static void InitCurrency(std::int64_t initialBalace);
  static void AddCoins(int amount);
  static void SubtractCoins(int amount);
  static void UpdatePlayerXP(int amount, bool increase);

  // A computer seat's identity, without repeats until the pool of the kind runs out.
  static PlayerProfileCC GetRandomAIProfile(bool forOnline);
  static int mRandomIndex;

  // The picture of an avatar index, or null outside the skin's list.
  static engine::SpritePtr GetProfileSprite(int avatarID, bool isOnline);
  // The player's own picture (null when no avatar is chosen); an online build asks the backend
  // manager, which may adopt the avatar of the login's account.
  static void GetLocalPlayerProfileImage(const std::function<void(engine::SpritePtr)>& callback);
  // The same, but a player who chose no avatar gets the stand-in that the lists show for it.
  static void GetLocalPlayerPictureOrStandIn(
      const std::function<void(engine::SpritePtr)>& callback);
  // The guest picture that stands in for a player who chose none, picked from its player id
  // (one picture for every player without an id); -1 and null when the skin has no pictures.
  static int StandInAvatarIndex(const std::string& playerId);
  static engine::SpritePtr StandInProfileSprite(const std::string& playerId);
  // Another player's picture by the avatar-index rule (the backend manager's).
  static void GetProfileImage(const std::string& playfabID, const std::string& avatarUrl,
                              const std::function<void(engine::SpritePtr)>& callback);

  // The four game counters from the login's user data: the larger of the stored and the local
  // count is kept (a run without a login may have counted further), and a key the backend does
  // not hold yet is written.
  static void SyncGameCounters();

  static void ResetForTests();

 private:
  struct MemoryCopy {
    int value = 0;
    bool set = false;
  };
  static int ReadCounter(const MemoryCopy& copy, int stored);
  static void WriteCounter(MemoryCopy& copy, const char* key, int value);
  static int LocalCoins();
  static void ChangeLocalCoins(std::int64_t change);

  static std::unique_ptr<Currency> _currency;
  static std::string _playFabID, _pushID;
  static MemoryCopy _xp, _gamesPlayed, _gameRoundsPlayed, _gamesWon, _gameRoundsWon;
  static std::vector<AIPlayerProfile> _aiPlayerProfilesToUse, _onlinePlayerProfilesToUse;
};

}  // namespace varnel
