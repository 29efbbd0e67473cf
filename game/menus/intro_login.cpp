#include "game/menus/intro_login.h"

#include <charconv>
#include <string>

#include "game/core/game.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"

namespace varnel {

namespace {

// A stored counter as the login delivered it: decimal text, and 0 for text that is no number.
int ParseCounter(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

bool IntroLogin::LoggedIn() { return PlayFabManager::loggedInToCurrentSession(); }
bool IntroLogin::IsNewAccount() { return PlayFabManager::isNewAccount(); }
void IntroLogin::Login(LoginType type) { PlayFabManager::Login(type); }

std::uint64_t IntroLogin::SubscribeLogin(LoginHandler handler) {
  return PlayFabManager::onLoginEvent.Subscribe(
      [handler = std::move(handler)](bool success, LoginType type, bool isNew,
                                     const platform::BackendError*) {
        handler(success, type, isNew);
      });
}

void IntroLogin::UnsubscribeLogin(std::uint64_t token) {
  if (token) PlayFabManager::onLoginEvent.Unsubscribe(token);
}

std::uint64_t IntroLogin::SubscribeSetupComplete(std::function<void(bool)> handler) {
  return PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe(std::move(handler));
}

void IntroLogin::UnsubscribeSetupComplete(std::uint64_t token) {
  if (token) PlayFabManager::onPlayfabSetupCompleteEvent.Unsubscribe(token);
}

void IntroLogin::ReadGameCounters() {
  struct Counter {
    const char* key;
    void (*set)(int);
  };
  const Counter counters[] = {
      {Game::PTD_GAMES_PLAYED_COUNT, [](int v) { PlayerProfile::gamesPlayed(v); }},
      {Game::PTD_GAME_ROUNDS_PLAYED_COUNT, [](int v) { PlayerProfile::gameRoundsPlayed(v); }},
      {Game::PTD_GAMES_WON, [](int v) { PlayerProfile::gamesWon(v); }},
      {Game::PTD_GAMEROUNDS_WON, [](int v) { PlayerProfile::gameRoundsWon(v); }},
  };
  for (const Counter& c : counters) {
    if (const auto* record = PlayFabManager::GetLocalPlayerTitleDataValue(c.key)) {
      c.set(ParseCounter(record->value));
    } else {
      c.set(0);
      PlayFabManager::UpdateUserData(c.key, "0", true);
    }
  }
}

void IntroLogin::LoadFriends() { PlayFabManager::LoadPlayFabFriendsToCachedList(); }

void IntroLogin::LogLanguageChange(std::string_view code) {
  PlayFabManager::LogEvent(GameEvents::ChangeLanguage, {"language", std::string(code)});
}

}  // namespace varnel
