#pragma once
// The backend session as the profile and the other services reach it: whether a login succeeded
// in this run, the backend client in use (none until one is set), and the guarded write of one
// user-data key. The backend manager owns the login and sets both; until it exists nothing here
// is ever logged in, so every guarded call is skipped.
#include <string>

namespace platform {
class BackendClient;
}

namespace varnel {

class BackendSession {
 public:
  BackendSession() = delete;

  static bool loggedInToCurrentSession() { return loggedInToCurrentSession_; }
  static void SetLoggedInToCurrentSession(bool loggedIn);
  // Not owned; null when there is no backend. The owner clears it before it goes away.
  static platform::BackendClient* client() { return client_; }
  static void SetClient(platform::BackendClient* client);

  // Device online, logged in and a client present: one request setting the key (private or
  // public). Otherwise nothing, and the value is not queued. The answer is only logged.
  static void UpdateUserData(const std::string& key, const std::string& value,
                             bool isPrivateUserData);

  // Not logged in, no client; the preferences' login check reads this session again (tests).
  static void ResetForTests();

 private:
  static bool loggedInToCurrentSession_;
  static platform::BackendClient* client_;
};

}  // namespace varnel
