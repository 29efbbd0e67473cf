#include "game/menus/intro_login.h"

#include "game/services/backend_session.h"

namespace varnel {

bool IntroLogin::LoggedIn() { return BackendSession::loggedInToCurrentSession(); }
bool IntroLogin::IsNewAccount() { return false; }
void IntroLogin::Login(LoginType) {}
std::uint64_t IntroLogin::SubscribeLogin(LoginHandler) { return 0; }
void IntroLogin::UnsubscribeLogin(std::uint64_t) {}
std::uint64_t IntroLogin::SubscribeSetupComplete(std::function<void(bool)>) { return 0; }
void IntroLogin::UnsubscribeSetupComplete(std::uint64_t) {}
void IntroLogin::ReadGameCounters() {}
void IntroLogin::LoadFriends() {}
void IntroLogin::LogLanguageChange(std::string_view) {}

}  // namespace varnel
