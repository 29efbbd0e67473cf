/*
 * Translates the app's enumerations to member names and back through one constexpr table of
 * strings per enumeration. A string's position in its table is the numeric value of the member it
 * names, so a table must follow the order of the header's values without gaps. Each EnumName
 * overload passes its table to Name and the matching EnumFromName specialisation passes the same
 * table to Parse, so both directions read the same data.
 */
#include "game/core/enums.h"

#include <array>
#include <cstddef>

namespace varnel {

namespace {
// A change to the members of UIScreens has to be repeated here by hand. One string too many fails
// to compile, but one too few compiles and leaves an empty name in the last slot.
constexpr std::array<std::string_view, 7> kScreens = {
    "SplashScreen", "LoginScreen",    "MainMenuScreen", "SettingsScreen",
    "PauseScreen",  "GameplayScreen", "GameOverScreen"};
constexpr std::array<std::string_view, 19> kWindows = {"GuestLoginWindow",
                                                       "StoreWindow",
                                                       "ProfileWindow",
                                                       "AchievementsWindow",
                                                       "LeaderboardWindow",
                                                       "UpdateProfileWindow",
                                                       "InviteFacebookFriendsWindow",
                                                       "FriendsWindow",
                                                       "HowToPlayWindow",
                                                       "DailyRewardWindow",
                                                       "FortuneWheelWindow",
                                                       "GameRulesWindow",
                                                       "ChatWindow",
                                                       "TitleNewsWindow",
                                                       "LumoAdsWindow",
                                                       "FeebackWindow",
                                                       "DailyRewardsWindow",
                                                       "BetScreenWindow",
                                                       "CodeEnterWindow"};
constexpr std::array<std::string_view, 3> kPlayModes = {"Offline", "OnlineRandom", "OnlinePrivate"};
constexpr std::array<std::string_view, 12> kClips = {
    "ButtonTap", "CardCollect", "CashRegister", "Clap",     "CoinJingle",  "coinSlide",
    "CoinTick",  "Chime",       "LevelLose",    "LevelWin", "MessagePing", "Slide"};
// Online is 0 here while Offline is 0 in kPlayModes, so a number must not be carried from one
// enumeration to the other.
constexpr std::array<std::string_view, 2> kGameModes = {"Online", "Offline"};
constexpr std::array<std::string_view, 2> kLoginTypes = {"None", "Guest"};
constexpr std::array<std::string_view, 2> kGoogleLinks = {"dev", "developer"};

// A value outside the table gives an empty view instead of a read past the end; a negative one
// turns into a huge size_t and fails the same test. The views point at string literals, so they
// stay valid for the whole run.
template <std::size_t N, class E>
std::string_view Name(const std::array<std::string_view, N>& names, E v) {
  auto i = static_cast<std::size_t>(v);
  return i < N ? names[i] : std::string_view();
}

// The comparison is exact and case-sensitive, and the index of the match becomes the value:
// "OnlineRandom" sits at index 1 of kPlayModes and gives PlayModes::OnlineRandom. E comes first in
// the template list so that a caller can name it and leave N to be deduced.
template <class E, std::size_t N>
std::optional<E> Parse(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}
}  // namespace

std::string_view EnumName(UIScreens v) {
  return Name(kScreens, v);
}
std::string_view EnumName(UIWindows v) {
  return Name(kWindows, v);
}
std::string_view EnumName(PlayModes v) {
  return Name(kPlayModes, v);
}
std::string_view EnumName(AudioClips v) {
  return Name(kClips, v);
}
std::string_view EnumName(GameMode v) {
  return Name(kGameModes, v);
}
std::string_view EnumName(LoginType v) {
  return Name(kLoginTypes, v);
}
std::string_view EnumName(BaseGoogleLink v) {
  return Name(kGoogleLinks, v);
}

// The enumeration appears only in the return type, so a caller has to spell it out:
// EnumFromName<UIScreens>("PauseScreen") holds value 4.
template <>
std::optional<UIScreens> EnumFromName(std::string_view n) {
  return Parse<UIScreens>(kScreens, n);
}
template <>
std::optional<UIWindows> EnumFromName(std::string_view n) {
  return Parse<UIWindows>(kWindows, n);
}
template <>
std::optional<PlayModes> EnumFromName(std::string_view n) {
  return Parse<PlayModes>(kPlayModes, n);
}
template <>
std::optional<AudioClips> EnumFromName(std::string_view n) {
  return Parse<AudioClips>(kClips, n);
}
template <>
std::optional<GameMode> EnumFromName(std::string_view n) {
  return Parse<GameMode>(kGameModes, n);
}
template <>
std::optional<LoginType> EnumFromName(std::string_view n) {
  return Parse<LoginType>(kLoginTypes, n);
}
template <>
std::optional<BaseGoogleLink> EnumFromName(std::string_view n) {
  return Parse<BaseGoogleLink>(kGoogleLinks, n);
}

}  // namespace varnel
