/*
 * Holds the login flag and client pointer that other services share, and sends a user-data write
 * only when the device is online, the login succeeded and a client is set. The outcome does not
 * reach the caller.
 */
#include "game/services/backend_session.h"

#include "engine/core/log.h"
#include "game/core/game.h"
#include "game/core/player_preference.h"
#include "platform/backend/backend_client.h"

namespace varnel {

bool BackendSession::loggedInToCurrentSession_ = false;
platform::BackendClient* BackendSession::client_ = nullptr;

void BackendSession::SetLoggedInToCurrentSession(bool loggedIn) {
  loggedInToCurrentSession_ = loggedIn;
}

void BackendSession::SetClient(platform::BackendClient* client) {
  client_ = client;
}

void BackendSession::UpdateUserData(const std::string& key, const std::string& value,
                                    bool isPrivateUserData) {
  if (!Game::isConnectedToInternet() || !loggedInToCurrentSession_ || !client_) return;
  // The callback captures its own copy of key, since the caller's string may be gone when the
  // answer comes.
  client_->UpdateUserData(
      {{key, value}}, isPrivateUserData,
      [key](const platform::BackendResult<std::int64_t>& result) {
        if (!result.ok) {
          VLOG_WARN("user data \"" << key << "\" not written: " << result.error.errorCode);
        }
      });
}

void BackendSession::ResetForTests() {
  loggedInToCurrentSession_ = false;
  client_ = nullptr;
  // Binds the preferences' check to this session again, replacing whatever a test put there.
  PlayerPreference::loggedInToCurrentSession = [] { return loggedInToCurrentSession(); };
}

}  // namespace varnel
