#pragma once
// The app's static hub: the shared UI state, the play mode, the one UI-tween lock, the values
// the backend's title data fills, once-per-run flags, the player's level and the text lookup.
// Everything lives for the whole process and survives scene loads; nothing here is saved.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/enums.h"
#include "game/core/game_config.h"
#include "game/core/lkeys.h"

namespace varnel {

class UIScreen;
class UIWindow;

class Game {
 public:
  Game() = delete;

  using OnPlayerXPUpdated = std::function<void(int curLevel, float normalizedXP, bool didLevelup,
                                               float curXp, float xpForNextlevel)>;

  // Hub values.
  static UIScreens uiScreen() { return _uiScreen; }
  static UIScreens prevUIScreen() { return _prevUIScreen; }
  static PlayModes playMode() { return _playMode; }

  static bool tweeningUI;
  static engine::Ref<UIScreen> activeScreen;
  static engine::Ref<UIWindow> activeWindow;
  static std::string roomName;
  static bool acceptingInvite;
  static int photonRemoteGameVersion;
  static int admobPriority;
  static int admobBannerPriority;
  static bool showBanner;
  static bool showInterstial;
  static bool useAdaptiveBanner;
  static bool showInterstitialOnLaunch;
  static int interstitialLaunchFrequncy;
  static std::string admob_device_id_android;
  static std::string admob_device_id_ios;
  static bool showedInterstitialAdOnlaunch;
  static bool showedLumoAds;
  static bool showedTitleNewsOnlaunch;
  static bool didShowRateUsDialog;
  static bool didShowNewAccountToast;
  static bool modifyUIWhilePlaying;
  static bool useGameSkinCleaner;
  static bool didCheckForNotification;
  static bool didInitializeNotification;
  static std::optional<GameConfig> _gameConfig;
  static int _curLevel;
  static int _prevLevel;
  static float _normalizedXP;

  // Events.
  static engine::Event<UIScreens> onUIStateChangedEvent;
  static engine::Event<const std::string&> onGameNotificationEvent;

  // Keys of outside records.
  static constexpr const char* STATS_SCORE = "Score";
  static constexpr const char* STATS_WEEKLY_LEADERBOARD = "WeeklyLeaderboard";
  static constexpr const char* STATS_HIGHSCORE_LEADERBOARD = "HighScoreLeaderboard";
  static constexpr const char* CURRENCY_COINS = "CN";
  static constexpr const char* TD_GAME_REDIRECT_CONFIG = "gameredirectconfig";
  static constexpr const char* TD_PHOTON_GAME_VERSION = "photongameversion";
  static constexpr const char* USEADAPTIVEBANNER = "useadaptiveBanner";
  static constexpr const char* TD_CROSS_PROMOTION_DATA = "crosspromotiondata";
  static constexpr const char* TD_APP_SHARE_URLS = "shareurl";
  static constexpr const char* TD_GAME_CONFIG = "gameconfig";
  static constexpr const char* TD_AD_CONFIG = "adconfig";
  static constexpr const char* USE_VIVOX_CHAT = "usevivoxchat";
  static constexpr const char* ADMOB_UMP_TEST_DEVICE_ID_ANDROID = "admobumptestid_android";
  static constexpr const char* ADMOB_UMP_TEST_DEVICE_ID_IOS = "admobumptestid_ios";
  static constexpr const char* TAG_NONBUTTONCHILDTAG = "NonButtonChild";
  static constexpr const char* PTD_PLAYER_XP = "playerXP";
  static constexpr const char* PTD_GAMES_PLAYED_COUNT = "gamesPlayed";
  static constexpr const char* PTD_GAME_ROUNDS_PLAYED_COUNT = "gameRoundsPlayed";
  static constexpr const char* PTD_GAMES_WON = "gamesWon";
  static constexpr const char* PTD_GAMEROUNDS_WON = "gameRoundsWon";
  static constexpr const char* PTD_ACHIEVEMENTS = "achievements";
  static constexpr const char* PTD_ISONLINE = "isOnline";
  static constexpr const char* PTD_LASTREWARDTIME = "lastRewardTime";
  static constexpr const char* PTD_LASTREWARD = "lastReward";
  static constexpr const char* PTD_PUSHID = "pushid";
  static constexpr const char* INTROSCENENAME = "IntroScene";
  static constexpr const char* GAMESCENENAME = "GameScene";
  static constexpr const char* GAMESCENEHUDNAME = "GameSceneHUD";

  // The text of key in the current language, looked up by the member's name.
  static std::string GetLocTxt(LKeys key);
  // Records the previous state, sets the new one and raises onUIStateChangedEvent, even when
  // the state is already current.
  static void SetUIState(UIScreens state);
  static PlayModes SetGameMode(PlayModes mode);
  static bool isOnlineGame();
  static bool isConnectedToInternet();
  static void GetPlayerLevel(const OnPlayerXPUpdated& callback);
  // Going from level L to L+1 costs 50 + 25 L points, from level 0.
  static int FindMyLevel(int xp, int& levelMin, int& nextLevelMax);
  static bool isPortrait();
  // Nothing to collect in C++; kept so callers read as designed.
  static void GCCollect() {}

  // Where GetPlayerLevel reads the experience points: the player profile installs its own at
  // boot; while empty the level is computed from 0.
  static std::function<int()> playerXPSource;

  // Puts every hub value back to its value at process start (tests).
  static void ResetForTests();

 private:
  static UIScreens _uiScreen;
  static UIScreens _prevUIScreen;
  static PlayModes _playMode;
};

}  // namespace varnel
