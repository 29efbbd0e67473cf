/*
 * Gives typed access to the player's saved settings and counters, with one getter and setter pair
 * per key over the shared preference store. Nothing is cached here: each getter asks the store and
 * each setter writes to it, while saving is left to the pause and quit handlers. Most pairs come
 * from macros; coins, language and login type are written out because they raise an event or are
 * stored as enum names. Awake runs the first-launch setup, which has to come before settings are
 * read or written, since it clears the store.
 */
#include "game/core/player_preference.h"

#include <array>

#include "game/core/app_preferences.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_names.h"
#include "platform/localization_table.h"

namespace varnel {

namespace {
// Indexed by the value of LanguageCode, so the order here must match the enum.
constexpr std::array<std::string_view, 6> kLanguageCodes = {"en", "fr", "de", "es", "it", "pt"};

// With the key absent, the default's own name is parsed, so that path ends at the default too.
template <class E>
E ReadEnum(engine::PreferenceStore& store, const char* key, E defaultValue) {
  // A text that names no member reads as the default member.
  return EnumFromName<E>(store.GetString(key, std::string(EnumName(defaultValue))))
      .value_or(defaultValue);
}
}  // namespace

std::string_view EnumName(LanguageCode v) {
  const auto i = static_cast<std::size_t>(v);
  // A value outside the table gives an empty name; a negative one becomes a huge index and fails
  // the same check.
  return i < kLanguageCodes.size() ? kLanguageCodes[i] : std::string_view();
}

template <>
std::optional<LanguageCode> EnumFromName(std::string_view name) {
  for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
    if (kLanguageCodes[i] == name) return static_cast<LanguageCode>(i);
  }
  return std::nullopt;
}

engine::Event<int, int> PlayerPreference::onPlayerOfflineCoinsUpdatedEvent;
// May be left unset; coins() then treats the player as not logged in.
std::function<bool()> PlayerPreference::loggedInToCurrentSession;

engine::PreferenceStore& PlayerPreference::Store() {
  return AppPreferences::Store();
}

bool PlayerPreference::GetFlag(const char* key, bool defaultValue) {
  // Only a stored 1 is true; any other number reads as false.
  return Store().GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PlayerPreference::SetFlag(const char* key, bool value) {
  Store().SetInt(key, value ? 1 : 0);
}

// Runs once per store: the marker makes later calls return at once, so existing settings survive.
void PlayerPreference::RunFirstLaunchSetup(engine::PreferenceStore& store) {
  if (store.HasKey(PreferenceKeys::kFirstLaunchMarker)) return;
  store.DeleteAll();
  store.Save();
  // Must follow DeleteAll, which would otherwise erase the marker and make the next launch wipe
  // the store again.
  store.SetInt(PreferenceKeys::kFirstLaunchMarker, 1);
  // Sound and music fall back to false when absent, so without these writes a new player would
  // start with both off.
  store.SetInt(PreferenceKeys::isSFXEnabled, 1);
  store.SetInt(PreferenceKeys::isMusicEnabled, 1);
  store.SetInt(PreferenceKeys::isVoiceSFXEnabled, 1);
  // ShownAvatarIndex takes -1 as no choice and picks a picture from the player's id.
  store.SetInt(PreferenceKeys::avatarIndex, -1);
  store.Save();
}

void PlayerPreference::Awake() {
  RunFirstLaunchSetup(Store());
}

void PlayerPreference::OnApplicationPause(bool paused) {
  // Saves only on going into pause; resuming changes nothing.
  if (paused) Store().Save();
}

void PlayerPreference::OnApplicationQuit() {
  Store().Save();
}

// In these macros the name serves as both the accessor and the PreferenceKeys member, so the two
// must be spelled alike. The fallback counts only while the key is absent.
#define VARNEL_INT_PREF(name, fallback)                    \
  int PlayerPreference::name() {                           \
    return Store().GetInt(PreferenceKeys::name, fallback); \
  }                                                        \
  void PlayerPreference::name(int value) {                 \
    Store().SetInt(PreferenceKeys::name, value);           \
  }
#define VARNEL_TEXT_PREF(name, fallback)                      \
  std::string PlayerPreference::name() {                      \
    return Store().GetString(PreferenceKeys::name, fallback); \
  }                                                           \
  void PlayerPreference::name(const std::string& value) {     \
    Store().SetString(PreferenceKeys::name, value);           \
  }
// Flags are stored as the integers 0 and 1 through GetFlag and SetFlag.
#define VARNEL_FLAG_PREF(name, fallback)            \
  bool PlayerPreference::name() {                   \
    return GetFlag(PreferenceKeys::name, fallback); \
  }                                                 \
  void PlayerPreference::name(bool value) {         \
    SetFlag(PreferenceKeys::name, value);           \
  }

VARNEL_INT_PREF(launchCount, 0)
VARNEL_TEXT_PREF(playerName, std::string(kDefaultPlayerName))
VARNEL_TEXT_PREF(playfabID, "")
VARNEL_TEXT_PREF(pushID, "")
VARNEL_TEXT_PREF(gameConfig, "")
VARNEL_TEXT_PREF(shareUrlAvailablePlatformsMessage, "")
VARNEL_INT_PREF(avatarIndex, 0)
VARNEL_INT_PREF(playerXP, 0)
VARNEL_INT_PREF(gamesPlayed, 0)
VARNEL_INT_PREF(gameRoundsPlayed, 0)
VARNEL_INT_PREF(gamesWon, 0)
VARNEL_INT_PREF(gameRoundsWon, 0)
VARNEL_FLAG_PREF(enjoyingTheGame, false)
VARNEL_FLAG_PREF(askedOnceIfEnjoyingTheGame, false)
VARNEL_FLAG_PREF(didRate, false)
VARNEL_FLAG_PREF(defaultLangSelected, false)
VARNEL_FLAG_PREF(isSFXEnabled, false)
VARNEL_FLAG_PREF(isMusicEnabled, false)
VARNEL_FLAG_PREF(isVoiceSFXEnabled, true)
VARNEL_FLAG_PREF(isLoggedIn, false)

#undef VARNEL_INT_PREF
#undef VARNEL_TEXT_PREF
#undef VARNEL_FLAG_PREF

int PlayerPreference::coins() {
  // -1 tells a balance that was never stored from a real balance of 0.
  return Store().GetInt(PreferenceKeys::coins, -1);
}

void PlayerPreference::coins(int value) {
  // Read before the write, or the event would carry the new value twice. A first balance of 500 is
  // reported as (-1, 500).
  const int oldCoins = coins();
  Store().SetInt(PreferenceKeys::coins, value);
  // While no skins are loaded the mode counts as Online, so the login state alone decides.
  const bool offlineSkin = GameSkinData::CurrentGameMode() == GameMode::Offline;
  const bool loggedIn = loggedInToCurrentSession && loggedInToCurrentSession();
  // An online skin with a logged-in session stores the balance without raising the event.
  if (offlineSkin || !loggedIn) onPlayerOfflineCoinsUpdatedEvent.Raise(oldCoins, value);
}

LanguageCode PlayerPreference::defaultSelectedLangCode() {
  return ReadEnum(Store(), PreferenceKeys::defaultSelectedLangCode, LanguageCode::en);
}

void PlayerPreference::defaultSelectedLangCode(LanguageCode value) {
  Store().SetString(PreferenceKeys::defaultSelectedLangCode, std::string(EnumName(value)));
}

void PlayerPreference::ApplySavedLanguage() {
  // Until a language has been chosen, the table keeps the one it has instead of being forced to
  // the fallback, en.
  if (defaultLangSelected())
    platform::LocalizationTable::Shared().SetLanguage(EnumName(defaultSelectedLangCode()));
}

LoginType PlayerPreference::loginType() {
  return ReadEnum(Store(), PreferenceKeys::loginType, LoginType::None);
}

void PlayerPreference::loginType(LoginType value) {
  // Stored by name, so renaming a member makes older saved values read as None.
  Store().SetString(PreferenceKeys::loginType, std::string(EnumName(value)));
}

}  // namespace varnel
