/*
 * Passes the menu's calls on to the static PlayFabManager and PlayerProfile and holds no state of
 * its own. A subscribe call returns the event's token, the caller keeps it, and the matching
 * unsubscribe call takes it back. Subscribe before starting a login, or its event may find no
 * handler.
 */
#include "game/menus/intro_login.h"

#include <string>

#include "game/core/game.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"

namespace varnel {

bool IntroLogin::LoggedIn() {
  return PlayFabManager::loggedInToCurrentSession();
}
bool IntroLogin::IsNewAccount() {
  return PlayFabManager::isNewAccount();
}
void IntroLogin::Login(LoginType type) {
  PlayFabManager::Login(type);
}

std::uint64_t IntroLogin::SubscribeLogin(LoginHandler handler) {
  // Narrows the event's four arguments to the three of LoginHandler: the backend error is dropped
  // here, so the menu learns of success or failure alone.
  return PlayFabManager::onLoginEvent.Subscribe(
      [handler = std::move(handler)](bool success, LoginType type, bool isNew,
                                     const platform::BackendError*) {
        handler(success, type, isNew);
      });
}

void IntroLogin::UnsubscribeLogin(std::uint64_t token) {
  // Zero stands for no subscription, so a caller can pass a token it never filled.
  if (token) PlayFabManager::onLoginEvent.Unsubscribe(token);
}

std::uint64_t IntroLogin::SubscribeSetupComplete(std::function<void(bool)> handler) {
  return PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe(std::move(handler));
}

void IntroLogin::UnsubscribeSetupComplete(std::uint64_t token) {
  if (token) PlayFabManager::onPlayfabSetupCompleteEvent.Unsubscribe(token);
}

void IntroLogin::ReadGameCounters() {
  PlayerProfile::SyncGameCounters();
}

void IntroLogin::SendFeedback(const std::string& title, const std::string& description,
                              std::function<void(bool)> done) {
  if (!PlayFabManager::CanCallBackend()) {
    // Runs before SendFeedback returns, so a caller must be ready for done inside its own call.
    done(false);
    return;
  }
  PlayFabManager::client()->SubmitFeedback(
      title, description,
      [done = std::move(done)](const platform::BackendResult<platform::BackendDone>& r) {
        done(r.ok);
      });
}

void IntroLogin::LoadFriends() {
  PlayFabManager::LoadPlayFabFriendsToCachedList();
}

void IntroLogin::LogLanguageChange(std::string_view code) {
  PlayFabManager::LogEvent(GameEvents::ChangeLanguage, {"language", std::string(code)});
}

}  // namespace varnel
