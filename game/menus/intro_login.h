#pragma once
// What the menu asks of the backend session: whether this run is logged in, the login itself,
// its two events, the game counters of the login's user data, the friends cache and the
// analytics hook. The menu reaches the backend layer only through here.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/core/enums.h"

namespace varnel {

class IntroLogin {
 public:
  using LoginHandler = std::function<void(bool success, LoginType type, bool isNewAccount)>;

  static bool LoggedIn();
  static bool IsNewAccount();
  static void Login(LoginType type);
  static std::uint64_t SubscribeLogin(LoginHandler handler);
  static void UnsubscribeLogin(std::uint64_t token);
  static std::uint64_t SubscribeSetupComplete(std::function<void(bool success)> handler);
  static void UnsubscribeSetupComplete(std::uint64_t token);
  // The four game counters of the login's user data and of the device, in step.
  static void ReadGameCounters();
  static void LoadFriends();
  // Sends a feedback report; done(false) without a login of this run or when it fails.
  static void SendFeedback(const std::string& title, const std::string& description,
                           std::function<void(bool sent)> done);
  static void LogLanguageChange(std::string_view code);
};

}  // namespace varnel
