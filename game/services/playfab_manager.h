#pragma once
// The one process-wide link to the game backend: the guest login by a device-derived custom id,
// the login payload applied in a fixed order, the title data that configures the app, the
// player's user data with its writer, the two events through which the app learns that the
// session is ready, and the social calls (friends, statistics, leaderboards, title news, display
// name and avatar). The session state is process-wide (static): it survives scene loads and is
// reachable without the component; the component makes the manager a singleton, subscribes the
// login handler while enabled and checks reachability again while the server does not answer.
//
// The guard: a guarded call returns at once, without calling back, unless the device is online
// (Game::isConnectedToInternet) and a login of this run succeeded.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/sprites.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/enums.h"
#include "game/core/lkeys.h"
#include "platform/backend/backend_client.h"

namespace varnel {

class AchievementsHandler;

// The analytics events the app names; nothing is recorded or sent.
enum class GameEvents {
  None,
  ButtonClick,
  LaunchGame,
  Login,
  OpenStore,
  InviteFrindsFromMainMenu,
  InviteFrindsFromGame,
  MakePurchase,
  PlayGameMode,
  WonGame,
  OpenDailyReward,
  GameError,
  GameCompleted,
  RateUs,
  ChangeLanguage,
  LocalNotificationFired,
  LocalNotificationTapped,
  ShareGame,
  FBShareGame,
  VisitLumoAdLink,
  ShowLumoAdLink,
  EnjoyingTheGame,
  DisconnectReasonServerTimeout,
  DisconnectReasonClientTimeout,
  DisconnectReasonMaxCcuReached,
  DisconnectReasonDisconnectByClientLogic,
};

struct EventBody {
  std::string key;
  std::string value;
};

class PlayFabManager : public engine::Component {
 public:
  // success, type, isNewAccount, the backend's error record (null on success).
  using LoginComplete = std::function<void(bool, LoginType, bool, const platform::BackendError*)>;
  using TextCallback = std::function<void(bool found, const std::string& value)>;
  using GetFriends =
      std::function<void(bool success, const std::vector<platform::BackendFriend>& friends)>;
  using GetLeaderboard = std::function<void(
      bool success, const std::vector<platform::BackendLeaderboardEntry>& entries)>;
  using GetTitleNews =
      std::function<void(bool success, const std::string& titleText, const std::string& bodyText)>;
  using AccountCallback =
      std::function<void(bool success, const std::optional<platform::BackendAccountInfo>& account)>;
  using PictureCallback = std::function<void(engine::SpritePtr picture)>;

  // What the menu installs so the login can reach its screens (each may stay empty).
  struct MenuLinks {
    std::function<void(LKeys)> showSplashStatus;  // the splash status line
    std::function<void()> showLoginScreen;
    std::function<void()> showGuestLoginWindow;
  };
  static MenuLinks menuLinks;
  // The device's identifier for the guest login: the platform's (a salted hash, never the raw
  // machine id), cut to its first 30 characters when used.
  static std::function<std::string()> deviceUniqueIdentifier;

  static engine::Ref<PlayFabManager> instance;
  // The achievement progress, a component of the manager's object; null before Create.
  static AchievementsHandler* achievements();
  static engine::Event<bool, LoginType, bool, const platform::BackendError*> onLoginEvent;
  static engine::Event<bool> onPlayfabSetupCompleteEvent;

  // Makes the manager on an object kept across scene loads, unless one exists already.
  static PlayFabManager* Create();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // The backend client in use (owned here); none until the app sets one at start-up.
  static void UseClient(std::unique_ptr<platform::BackendClient> client);
  static platform::BackendClient* client() { return client_.get(); }
  // The headless control's "backend-wait": traces `backend-idle` once no backend call of this
  // device waits for its answer any more, so a tool knows that what the device sent has landed.
  static void RegisterControlCommands();
  // The title id of the current skin, set when the manager starts.
  static const std::string& titleId() { return titleId_; }
  static void SetTitleId(std::string titleId) { titleId_ = std::move(titleId); }

  // --- session, login and stored data ---
  static bool loggedInToCurrentSession() { return loggedInToCurrentSession_; }
  static bool isNewAccount() { return _isNewAccount; }
  static std::map<std::string, platform::BackendUserDataRecord> completeUserData;
  static std::optional<platform::BackendAccountInfo> userAccountInfo;
  static std::map<std::string, std::string> completeTitleData;
  static std::string guestname;
  // The stored achievement list as the login delivered it ("achievements"); empty when the
  // player has none yet, which means a new list.
  static std::string achievementsJSON;

  static const std::string& gameRedirectConfig() { return _gameRedirectConfig; }
  static const std::string& crossPromotionDataJSON() { return _crossPromotionDataJSON; }
  static std::string shareUrlAvailablePlatformsMessage();
  static int lastReward() { return _lastReward; }
  // Milliseconds since the Unix epoch; the smallest date-time when none is stored.
  static std::int64_t lastRewardTime() { return _lastRewardTime; }
  static const std::string& oneSignalID() { return _oneSignalID; }
  static bool useVivoxChat() { return _useVivoxChat; }

  // The login as the menu starts it: offline → the no-network dialog that quits; Guest →
  // LoginAsGuest; None → nothing.
  static void Login(LoginType loginType);
  static void LoginAsGuest();
  // The simplest login decision, for a menu scene that opens on an online skin: nothing when a
  // login of this run holds; offline → the no-network dialog; a saved login logs in again; a
  // first launch logs in as a guest under the stored (default) name.
  static void LoginOnLaunch();
  static void OnLoginEvent(bool success, LoginType type, bool isNewAccount,
                           const platform::BackendError* error);
  static void ProcessPlayerDataPayLoad(const platform::BackendLoginPayload& payload);
  static void ProcessGameConfig(const std::string& gameConfigJSON);
  static void OnPlayfabError(const platform::BackendError& error);

  // Writes one key of the player's user data (private or public). Guarded; nothing is queued
  // while the guard refuses. One write per key is in flight: a newer value replaces one that
  // waits, and a failed write is sent again with its latest value after 0.5, 1, 2, 4 and 8 s
  // while the device stays online.
  static void UpdateUserData(const std::string& key, const std::string& value,
                             bool isPrivateUserData);
  // The login payload's record of the key, or null. (It reads the player's user data.)
  static const platform::BackendUserDataRecord* GetLocalPlayerTitleDataValue(
      const std::string& key);
  static void GetLocalPlayerTitleData(const std::string& key, const TextCallback& callback);
  // One user-data key of any player (another player's only when public). Guarded.
  static void GetPlayerTitleData(const std::string& playfabId, const std::string& key,
                                 TextCallback callback);
  static void ClaimDailyRewardPrice(int availableReward);
  static void RecordLastClaimedTime(const std::string& lastClaimedStr);
  // A daily-reward claim: the day and its time (round-trip text) kept and written together, in
  // one request, so the backend never holds the new day with the old time.
  static void RecordDailyRewardClaim(int day, const std::string& lastClaimedStr);
  // The analytics hook: nothing is recorded or sent; the event is raised for whoever listens
  // (tests, tools).
  static void LogEvent(GameEvents eventName, const EventBody& body);
  static engine::Event<GameEvents, const EventBody&> onEventLogged;

  // --- friends, statistics, leaderboards, title news, display name and avatars ---
  static void GetFriendsList(GetFriends callback);
  // Loads the friend-id cache once: it counts as loaded only after a successful answer, so a
  // call made offline, before the login or into a failure is tried again by the next call.
  static void LoadPlayFabFriendsToCachedList();
  static bool isPlayerAlreadyFriend(const std::string& playFabID);
  static void AddPlayFabfriendToCachedList(const std::string& playFabID);
  static void RemovePlayFabfriendFromCachedList(const std::string& playFabID);
  static bool didLoadFriendList() { return mDidLoadFriendList; }
  static const std::vector<std::string>& friendPlayfabIds() { return mFriendPlayfabIds; }
  static void AddFriend(const std::string& friendPlayfabID);
  static void AddFriend(const std::string& friendPlayfabID, TextCallback callback);
  static void RemoveFriend(const std::string& friendPlayfabID, TextCallback callback);
  static void SubmitStatistic(const std::string& statisticName, int statisticValue);
  static void GetTopPlayersLeaderboard(const std::string& leaderboardName, int maxResultsCount,
                                       GetLeaderboard callback);
  static void FetchTitleNews(GetTitleNews callback);
  static void FetchAndCacheTitleNews();
  static const std::string& titleNewsTitle() { return _titleNewsTitle; }
  static const std::string& titleNewsBody() { return _titleNewsBody; }
  static void UpdateUserTitleDisplayName(const std::string& name);
  static void UpdateUserAvatarURL(const std::string& url);
  static std::string GetLocalUserAvatarURL();
  static void GetPlayerAccountInfo(const std::string& playfabId, AccountCallback callback);
  static void GetProfileImage(const std::string& playfabID, const std::string& avatarUrl,
                              PictureCallback callback);
  static void GetLocalPlayerProfileImage(PictureCallback callback);

  // The guard of the guarded calls.
  static bool CanCallBackend();
  // The avatar index an avatar URL holds, -1 when it holds none.
  static int ParseAvatarIndex(const std::string& avatarUrl);

  // Back to the state of process start: no client, no login, no hooks (tests).
  static void ResetForTests();

 private:
  static void SetupComplete(bool success);
  static void CheckReachability();

  engine::Event<bool, LoginType, bool, const platform::BackendError*>::Token loginToken_ = 0;

  static std::unique_ptr<platform::BackendClient> client_;
  static std::string titleId_;
  static bool loggedInToCurrentSession_;
  static bool _isNewAccount;
  static std::string _gameRedirectConfig, _crossPromotionDataJSON,
      _shareUrlAvailablePlatformsMessage, _oneSignalID;
  static int _lastReward;
  static std::int64_t _lastRewardTime;
  static bool _useVivoxChat;
  static std::vector<std::string> mFriendPlayfabIds;
  static bool mDidLoadFriendList;
  static bool loadingFriendList_;
  static std::string _titleNewsTitle, _titleNewsBody;
};

// Installs what the lower layers read of the services at boot: the hub's experience source,
// the preferences' and the navigation's login flag.
void InstallServiceLinks();

}  // namespace varnel
