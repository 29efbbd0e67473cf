#pragma once
// The app's typed view of the device's preference store: one static property per key, named
// after it. Flags are stored as 1 and 0 and read true only for exactly 1; enumerations are
// stored by member name. The first-launch set-up runs when the store is opened (see
// AppPreferences), before anything reads or writes it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/store/preference_store.h"
#include "game/core/enums.h"

namespace varnel {

enum class LanguageCode { en = 0, fr = 1, de = 2, es = 3, it = 4, pt = 5 };
std::string_view EnumName(LanguageCode v);
template <>
std::optional<LanguageCode> EnumFromName(std::string_view name);

struct PreferenceKeys {
  static constexpr const char* kFirstLaunchMarker = "1";
  static constexpr const char* launchCount = "launchCount";
  static constexpr const char* playerName = "playerName";
  static constexpr const char* playfabID = "playfabID";
  static constexpr const char* pushID = "pushID";
  static constexpr const char* gameConfig = "gameConfig";
  static constexpr const char* shareUrlAvailablePlatformsMessage =
      "shareUrlAvailablePlatformsMessage";
  static constexpr const char* avatarIndex = "avatarIndex";
  static constexpr const char* coins = "coins";
  static constexpr const char* playerXP = "playerXP";
  static constexpr const char* gamesPlayed = "gamesPlayed";
  static constexpr const char* gameRoundsPlayed = "gameRoundsPlayed";
  static constexpr const char* gamesWon = "gamesWon";
  static constexpr const char* gameRoundsWon = "gameRoundsWon";
  static constexpr const char* enjoyingTheGame = "enjoyingTheGame";
  static constexpr const char* askedOnceIfEnjoyingTheGame = "askedOnceIfEnjoyingTheGame";
  static constexpr const char* didRate = "didRate";
  static constexpr const char* defaultLangSelected = "defaultLangSelected";
  static constexpr const char* defaultSelectedLangCode = "defaultSelectedLangCode";
  static constexpr const char* isSFXEnabled = "isSFXEnabled";
  static constexpr const char* isMusicEnabled = "isMusicEnabled";
  static constexpr const char* isVoiceSFXEnabled = "isVoiceSFXEnabled";
  static constexpr const char* isLoggedIn = "isLoggedIn";
  static constexpr const char* loginType = "loginType";
};

class PlayerPreference : public engine::Component {
 public:
  // Reads of each key (with its default) and writes, one pair per key.
  static int launchCount();
  static void launchCount(int value);
  static std::string playerName();
  static void playerName(const std::string& value);
  static std::string playfabID();
  static void playfabID(const std::string& value);
  static std::string pushID();
  static void pushID(const std::string& value);
  static std::string gameConfig();
  static void gameConfig(const std::string& value);
  static std::string shareUrlAvailablePlatformsMessage();
  static void shareUrlAvailablePlatformsMessage(const std::string& value);
  static int avatarIndex();
  static void avatarIndex(int value);
  // -1 until the player profile first sets it. Writing raises onPlayerOfflineCoinsUpdatedEvent
  // on an offline skin, or whenever the backend session is not logged in.
  static int coins();
  static void coins(int value);
  static int playerXP();
  static void playerXP(int value);
  static int gamesPlayed();
  static void gamesPlayed(int value);
  static int gameRoundsPlayed();
  static void gameRoundsPlayed(int value);
  static int gamesWon();
  static void gamesWon(int value);
  static int gameRoundsWon();
  static void gameRoundsWon(int value);
  static bool enjoyingTheGame();
  static void enjoyingTheGame(bool value);
  static bool askedOnceIfEnjoyingTheGame();
  static void askedOnceIfEnjoyingTheGame(bool value);
  static bool didRate();
  static void didRate(bool value);
  static bool defaultLangSelected();
  static void defaultLangSelected(bool value);
  static LanguageCode defaultSelectedLangCode();
  static void defaultSelectedLangCode(LanguageCode value);
  static bool isSFXEnabled();
  static void isSFXEnabled(bool value);
  static bool isMusicEnabled();
  static void isMusicEnabled(bool value);
  static bool isVoiceSFXEnabled();
  static void isVoiceSFXEnabled(bool value);
  static bool isLoggedIn();
  static void isLoggedIn(bool value);
  static LoginType loginType();
  static void loginType(LoginType value);

  static engine::Event<int, int> onPlayerOfflineCoinsUpdatedEvent;

  // Switches the app's texts to the language the player chose, when one was chosen: every way
  // into the game (the menu, or a table opened at start) speaks it from the first frame.
  static void ApplySavedLanguage();

  // Whether the backend session holds a login of this run; the backend layer installs it at
  // boot, and while it is empty nothing counts as logged in.
  static std::function<bool()> loggedInToCurrentSession;

  // On a store without the marker "1": delete every key (other parts' too), save, write the
  // marker and the first-launch values, save again. Nothing on a store that has the marker.
  static void RunFirstLaunchSetup(engine::PreferenceStore& store);

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  static engine::PreferenceStore& Store();
  static bool GetFlag(const char* key, bool defaultValue);
  static void SetFlag(const char* key, bool value);
};

}  // namespace varnel
