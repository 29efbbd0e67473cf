/*
 * Defines the storage behind the static hub and the few operations that do more than read it.
 * SetUIState moves the current screen into the previous one and then tells the listeners.
 * GetPlayerLevel pulls the experience points from playerXPSource, has FindMyLevel turn them into a
 * level and its bounds, stores the result in the hub and passes it to the callback.
 */
#include "game/core/game.h"

#include <string>

#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "platform/device_facts.h"
#include "platform/localization_table.h"

namespace varnel {

// Both start at SplashScreen, so until the first SetUIState the previous screen equals the current
// one.
UIScreens Game::_uiScreen = UIScreens::SplashScreen;
UIScreens Game::_prevUIScreen = UIScreens::SplashScreen;
PlayModes Game::_playMode = PlayModes::Offline;
bool Game::tweeningUI = false;
engine::Ref<UIScreen> Game::activeScreen;
engine::Ref<UIWindow> Game::activeWindow;
std::string Game::roomName;
bool Game::acceptingInvite = false;
int Game::photonRemoteGameVersion = -1;
int Game::admobPriority = -1;
int Game::admobBannerPriority = -1;
bool Game::showBanner = true;
bool Game::showInterstial = true;
bool Game::useAdaptiveBanner = true;
bool Game::showInterstitialOnLaunch = false;
int Game::interstitialLaunchFrequncy = 1;
std::string Game::admob_device_id_android;
std::string Game::admob_device_id_ios;
bool Game::showedInterstitialAdOnlaunch = false;
bool Game::showedLumoAds = false;
bool Game::showedTitleNewsOnlaunch = false;
bool Game::didShowRateUsDialog = false;
bool Game::didShowNewAccountToast = false;
bool Game::modifyUIWhilePlaying = false;
bool Game::useGameSkinCleaner = false;
bool Game::didCheckForNotification = false;
bool Game::didInitializeNotification = false;
std::optional<GameConfig> Game::_gameConfig;
int Game::_curLevel = 0;
int Game::_prevLevel = 0;
float Game::_normalizedXP = 0;
engine::Event<UIScreens> Game::onUIStateChangedEvent;
engine::Event<const std::string&> Game::onGameNotificationEvent;

std::function<int()> Game::playerXPSource;

std::string Game::GetLocTxt(LKeys key) {
  return platform::LocalizationTable::Shared().Lookup(LKeyName(key));
}

void Game::SetUIState(UIScreens state) {
  // Both fields are written before the event is raised, so a listener already reads the new state
  // and the one it replaced. Setting the current state again makes the two equal.
  _prevUIScreen = _uiScreen;
  _uiScreen = state;
  engine::Trace::Emit("ui-state",
                      std::string(EnumName(state)) + " " + std::string(EnumName(_prevUIScreen)));
  onUIStateChangedEvent.Raise(state);
}

PlayModes Game::SetGameMode(PlayModes mode) {
  _playMode = mode;
  return mode;
}

bool Game::isOnlineGame() {
  return _playMode == PlayModes::OnlineRandom || _playMode == PlayModes::OnlinePrivate;
}

bool Game::isConnectedToInternet() {
  return platform::DeviceFacts::IsNetworkReachable();
}

// Walks up one level at a time, each bound building on the last: 50, 125, 225. With xp 130 the
// loop stops at level 2, levelMin 125 and nextLevelMax 225. A total equal to a bound belongs to
// the higher level, and a negative one stays at level 0.
int Game::FindMyLevel(int xp, int& levelMin, int& nextLevelMax) {
  int level = 0;
  levelMin = 0;
  nextLevelMax = 50;
  while (xp >= nextLevelMax) {
    ++level;
    levelMin = nextLevelMax;
    nextLevelMax = levelMin + 50 + 25 * level;
  }
  return level;
}

void Game::GetPlayerLevel(const OnPlayerXPUpdated& callback) {
  const int xp = playerXPSource ? playerXPSource() : 0;
  int levelMin = 0, nextLevelMax = 0;
  _curLevel = FindMyLevel(xp, levelMin, nextLevelMax);
  // While _prevLevel is 0 the current level is adopted silently, so a profile that loads at level
  // 5 doesn't announce a level-up.
  if (_prevLevel == 0) _prevLevel = _curLevel;
  const bool didLevelup = _prevLevel < _curLevel;
  // Moving the mark up makes each gain count once; the next call at the same level reports false.
  if (didLevelup) _prevLevel = _curLevel;
  // The share of the current level that is done: xp 130 gives (130 - 125) / (225 - 125) = 0.05.
  float progress = static_cast<float>(xp - levelMin) / static_cast<float>(nextLevelMax - levelMin);
  // A negative total sits at the start of level 0, not before it.
  if (progress < 0) progress = 0;
  if (progress > 1) progress = 1;
  _normalizedXP = progress;
  if (callback)
    callback(_curLevel, _normalizedXP, didLevelup, static_cast<float>(xp),
             static_cast<float>(nextLevelMax));
}

bool Game::isPortrait() {
  // A square screen gives exactly 1 and doesn't count as portrait.
  return static_cast<float>(engine::Screen::width()) /
             static_cast<float>(engine::Screen::height()) <
         1.0f;
}

// Repeats the starting values defined above, so a new static or a changed default needs the same
// edit here. Listeners and playerXPSource go too, so a test has to install its own after this
// call.
void Game::ResetForTests() {
  _uiScreen = _prevUIScreen = UIScreens::SplashScreen;
  _playMode = PlayModes::Offline;
  tweeningUI = false;
  activeScreen.reset();
  activeWindow.reset();
  roomName.clear();
  acceptingInvite = false;
  photonRemoteGameVersion = admobPriority = admobBannerPriority = -1;
  showBanner = showInterstial = useAdaptiveBanner = true;
  showInterstitialOnLaunch = false;
  interstitialLaunchFrequncy = 1;
  admob_device_id_android.clear();
  admob_device_id_ios.clear();
  showedInterstitialAdOnlaunch = showedLumoAds = showedTitleNewsOnlaunch = false;
  didShowRateUsDialog = didShowNewAccountToast = modifyUIWhilePlaying = false;
  useGameSkinCleaner = didCheckForNotification = didInitializeNotification = false;
  _gameConfig.reset();
  _curLevel = _prevLevel = 0;
  _normalizedXP = 0;
  onUIStateChangedEvent.Clear();
  onGameNotificationEvent.Clear();
  playerXPSource = nullptr;
}

}  // namespace varnel
