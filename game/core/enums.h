#pragma once
// Enumerations that every part of the app passes around. The order of UIScreens is relied on
// (the menu's back key steps one state down; the launch ad needs a state at most PauseScreen).
#include <optional>
#include <string_view>

namespace varnel {

enum class UIScreens {
  SplashScreen = 0,
  LoginScreen = 1,
  MainMenuScreen = 2,
  SettingsScreen = 3,
  PauseScreen = 4,
  GameplayScreen = 5,
  GameOverScreen = 6,
};

enum class UIWindows {
  GuestLoginWindow = 0,
  StoreWindow = 1,
  ProfileWindow = 2,
  AchievementsWindow = 3,
  LeaderboardWindow = 4,
  UpdateProfileWindow = 5,
  InviteFacebookFriendsWindow = 6,
  FriendsWindow = 7,
  HowToPlayWindow = 8,
  DailyRewardWindow = 9,
  FortuneWheelWindow = 10,
  GameRulesWindow = 11,
  ChatWindow = 12,
  TitleNewsWindow = 13,
  LumoAdsWindow = 14,
  FeebackWindow = 15,
  DailyRewardsWindow = 16,
  BetScreenWindow = 17,
  CodeEnterWindow = 18,
};

enum class PlayModes { Offline = 0, OnlineRandom = 1, OnlinePrivate = 2 };

// Member names are the sound resources' names ("FX/coinSlide").
enum class AudioClips {
  ButtonTap = 0,
  CardCollect = 1,
  CashRegister = 2,
  Clap = 3,
  CoinJingle = 4,
  coinSlide = 5,
  CoinTick = 6,
  Chime = 7,
  LevelLose = 8,
  LevelWin = 9,
  MessagePing = 10,
  Slide = 11,
};

enum class GameMode { Online = 0, Offline = 1 };

enum class LoginType { None = 0, Guest = 1 };

enum class BaseGoogleLink { dev = 0, developer = 1 };

// Member names, for storing enumerations by name and for lookups by key.
std::string_view EnumName(UIScreens v);
std::string_view EnumName(UIWindows v);
std::string_view EnumName(PlayModes v);
std::string_view EnumName(AudioClips v);
std::string_view EnumName(GameMode v);
std::string_view EnumName(LoginType v);
std::string_view EnumName(BaseGoogleLink v);

// Parses a member name; nullopt when the text names no member.
template <class E>
std::optional<E> EnumFromName(std::string_view name);

}  // namespace varnel
