/*
 * Takes the player from start-up to the main menu and then keeps that menu running. InitApp shows
 * the splash or skips it; CloseSplashScreen then picks between the main menu, a login, a window
 * that asks the player, and quitting. On an online skin a login ends in the setup-complete event,
 * which leads to ContinueToMainMenu, while an offline skin gets there without the backend. Events
 * about coins, XP, name, ads and login arrive through subscriptions that OnEnable makes and
 * OnDisable drops. Screen changes share the Game::tweeningUI lock, so backend answers that arrive
 * during an animation wait in WhenUIFree.
 */
#include "game/menus/intro_screen_ui_controller.h"

#include <string>

#include "engine/core/scene_manager.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets.h"
#include "game/core/app_preferences.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/core/game_manager.h"
#include "game/core/game_skin_data.h"
#include "game/core/sound_manager.h"
#include "game/core/store_links.h"
#include "game/menus/coins_pill.h"
#include "game/menus/fortune_wheel_manager.h"
#include "game/menus/game_redirect_system.h"
#include "game/menus/intro_login.h"
#include "game/menus/menu_widgets.h"
#include "game/services/ads_manager.h"
#include "game/services/currency.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_links.h"
#include "game/ui/ui_sound.h"
#include "game/ui/ui_text.h"
#include "game/ui/ui_window.h"
#include "platform/localization_table.h"
#include "platform/native_bridge.h"

namespace varnel {

namespace {

// Prefix of the version label. InitApp appends the skin's gameVersion, so a whole number 7 reads
// "V 1.0.7".
constexpr const char* kVersion = "1.0.";

// Also false when no skin data is loaded, so that case takes the offline path: no connection check
// and no backend login.
bool OnlineSkin() {
  const GameSkins* skins = GameSkinData::gameSkin();
  return skins && skins->currentGameData().gameMode() == GameMode::Online;
}

// Whether this run has shown the main menu: an offline skin has no backend login that tells a
// return from a game, so this flag does.
bool reachedMainMenu = false;

}  // namespace

// When set, CloseSplashScreen logs a player without a saved login in as a guest instead of asking.
// It is read only on the online path, and a saved login type still wins over it.
bool IntroScreenUIController::guestLoginWithoutQuestions = false;

// Zero switches the ad off and also keeps the modulo from dividing by zero. 1 and -1 mean every
// launch. Otherwise the ad is due on multiples: with frequency 3, launch 6 is due (6 % 3 is 0) and
// launch 7 is not. A count of 0 would be due as well, but LaunchAdCheck asks for at least 2 first.
bool LaunchAdDue(int launchCount, int frequency) {
  if (frequency == 0) return false;
  if (frequency == 1 || frequency == -1) return true;
  return launchCount % frequency == 0;
}

// The flag belongs to the process and not to a controller, so it survives a rebuilt menu. Unless
// it is cleared, a later test on an offline skin would skip the splash.
void ResetMenuForTests() {
  reachedMainMenu = false;
}

// ContinueToMainMenu calls StartAdManager again on each arrival, so that method has to cope with
// repeated calls.
void IntroScreenUIController::Awake() {
  // The first call gathers the player's consent.
  if (AdsManager::instance) AdsManager::instance->StartAdManager();
}

// Polls each frame because the answer can change after ContinueToMainMenu has set the button.
// SetActive is called only when the state differs, which spares the object needless switching.
void IntroScreenUIController::Update() {
  // The consent service learns a moment after start-up whether it needs its entry point.
  if (!mPrivacyButton || Game::uiScreen() != UIScreens::MainMenuScreen) return;
  const bool wanted = AdsManager::instance && AdsManager::instance->IsPrivacyButtonDisplyRequired();
  if (mPrivacyButton->activeSelf() != wanted) mPrivacyButton->SetActive(wanted);
}

// Each handler holds a Ref and tests it, so an event that fires after the controller is gone does
// nothing. A subscription added here needs its token released in OnDisable, or the handlers would
// double up when the menu is enabled again.
void IntroScreenUIController::OnEnable() {
  UIController::OnEnable();
  // A new flag is made each time because OnDisable sets the current one to false. A holder of the
  // earlier flag goes on reading false even after the menu is enabled again.
  alive_ = std::make_shared<bool>(true);
  engine::Ref<IntroScreenUIController> self(this);
  xpToken_ = PlayerProfile::onPlayerXPModifiedEvent.Subscribe([self](int xp) {
    if (self) self->OnPlayerXPModified(xp);
  });
  // The level line is written in code, so it is written again in a newly chosen language.
  languageToken_ = platform::LocalizationTable::Shared().onLanguageChanged.Subscribe([self] {
    // The handler ignores the number and asks Game for the level itself, so passing the present XP
    // just triggers the rewrite.
    if (self) self->OnPlayerXPModified(PlayerProfile::playerXP());
  });
  nameToken_ = PlayerProfile::onPlayerNameUpdatedEvent.Subscribe([self](const std::string& n) {
    if (self) self->OnPlayerNameUpdated(n);
  });
  coinsToken_ = Currency::onPlayerCoinsUpdatedEvent.Subscribe([self](int prev, int cur) {
    if (self) self->OnPlayerCoinsUpdated(prev, cur);
  });
  // Both balances, online and offline, feed the same handler, so the header animates alike
  // whichever one moved.
  offlineCoinsToken_ =
      PlayerPreference::onPlayerOfflineCoinsUpdatedEvent.Subscribe([self](int prev, int cur) {
        if (self) self->OnPlayerCoinsUpdated(prev, cur);
      });
  loginToken_ = IntroLogin::SubscribeLogin([self](bool success, LoginType type, bool isNew) {
    if (self) self->OnLogin(success, type, isNew);
  });
  appOpenToken_ = AdsManager::onAppOpenClosed.Subscribe([self] {
    if (self) self->onAppOpenAdClosed();
  });
  rewardLoadedToken_ = AdsManager::onRewardAdLoadedEvent.Subscribe([self](bool loaded) {
    if (self) self->OnRewardAdLoaded(loaded);
  });
  // How the backend layer reaches the menu's screens while this menu lives.
  PlayFabManager::menuLinks.showSplashStatus = [self](LKeys key) {
    if (self) self->ShowStatus(key);
  };
  // Goes through WhenUIFree because the backend can ask for the login screen in the middle of an
  // animation.
  PlayFabManager::menuLinks.showLoginScreen = [self] {
    if (self) self->WhenUIFree([c = self.get()] { c->ShowScreen(UIScreens::LoginScreen); });
  };
  PlayFabManager::menuLinks.showGuestLoginWindow = [self] {
    if (self) self->ShowGuestLoginWindow();
  };
}

// Undoes OnEnable and leaves the tokens at zero. The running tweens are killed too, so none goes
// on moving the labels and sliders of a disabled menu.
void IntroScreenUIController::OnDisable() {
  UIController::OnDisable();
  *alive_ = false;
  PlayerProfile::onPlayerXPModifiedEvent.Unsubscribe(xpToken_);
  platform::LocalizationTable::Shared().onLanguageChanged.Unsubscribe(languageToken_);
  PlayerProfile::onPlayerNameUpdatedEvent.Unsubscribe(nameToken_);
  Currency::onPlayerCoinsUpdatedEvent.Unsubscribe(coinsToken_);
  PlayerPreference::onPlayerOfflineCoinsUpdatedEvent.Unsubscribe(offlineCoinsToken_);
  IntroLogin::UnsubscribeLogin(loginToken_);
  AdsManager::onAppOpenClosed.Unsubscribe(appOpenToken_);
  AdsManager::onRewardAdLoadedEvent.Unsubscribe(rewardLoadedToken_);
  appOpenToken_ = rewardLoadedToken_ = 0;
  // Harmless when no login was started: it acts only on a token that is set.
  UnsubscribeSetupComplete();
  PlayFabManager::menuLinks = {};
  xpToken_ = nameToken_ = coinsToken_ = offlineCoinsToken_ = loginToken_ = languageToken_ = 0;
  coinsCount_.Kill();
  levelMove_.Kill();
  profileLevelMove_.Kill();
  copiedHint_.Kill();
  avatarScroll_.Kill();
}

// --- start-up and login decision ---

void IntroScreenUIController::InitApp() {
  UIController::InitApp();
  // Comes before the first screen is shown and before UpdateSelectedLangColor, which marks the
  // button of whatever language the table holds at that moment.
  PlayerPreference::ApplySavedLanguage();
  if (const GameSkins* skins = GameSkinData::gameSkin(); skins && versionLabel)
    versionLabel->SetText(std::string("V ") + kVersion +
                          std::to_string(skins->currentGameData().gameVersion()));
  if (GameManager::instance) GameManager::instance->introScreenUIController = this;
  SetupGuestAvatars();
  Game::GCCollect();
  // Two signs of a return from a game skip the splash: a live login session, or, on an offline
  // skin, the main menu having been shown earlier in this run.
  if (CheckIfLoggedInToCurrentSession(false) || (!OnlineSkin() && reachedMainMenu)) {
    ContinueToMainMenu();
  } else {
    ShowScreen(UIScreens::SplashScreen);
    ExtensionUtils::InvokeDelayed(
        this, [this] { CloseSplashScreen(); }, _splashScreenDisplayDuration);
  }
  UpdateSelectedLangColor();
}

// The order of the tests is the rule here. An offline skin needs only a saved login or the guest
// window. An online skin without a connection lets a player with a saved login in and sends others
// to a dialog that quits. With a connection, a live session comes first, then a saved or forced
// guest login, then the questions.
void IntroScreenUIController::CloseSplashScreen() {
  // The menu may have moved on meanwhile (a review scene going straight to the main menu).
  if (Game::uiScreen() != UIScreens::SplashScreen) return;
  if (!OnlineSkin()) {
    if (PlayerPreference::isLoggedIn())
      ContinueToMainMenu();
    else
      ShowWindow(UIWindows::GuestLoginWindow, nullptr,
                 [self = engine::Ref<IntroScreenUIController>(this)] {
                   if (self) self->DeselectGuestAvatars();
                 });
    return;
  }
  if (!Game::isConnectedToInternet()) {
    if (PlayerPreference::isLoggedIn()) {
      ContinueToMainMenu();
      return;
    }
    // The callback ignores both of its arguments, so whichever way the dialog is answered the app
    // quits.
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION),
                    Game::GetLocTxt(LKeys::OK),
                    [self = engine::Ref<IntroScreenUIController>(this)](bool, bool) {
                      if (self) self->SoftQuit();
                    });
    return;
  }
  // Subscribed before Login is called, so a setup that finishes at once is not missed.
  SubscribeSetupComplete();
  if (IntroLogin::LoggedIn()) {
    ContinueToMainMenu();
  } else if (PlayerPreference::isLoggedIn() || guestLoginWithoutQuestions) {
    ShowStatus(LKeys::LOGGINGIN);
    IntroLogin::Login(PlayerPreference::isLoggedIn() ? PlayerPreference::loginType()
                                                     : LoginType::Guest);
  } else if (PlayerPreference::defaultLangSelected()) {
    // The language was chosen on an earlier run, so the login screen with its language buttons is
    // left out.
    ShowGuestLoginWindow();
  } else {
    // No language has been chosen yet, so ShowLoginScreenButtons brings up the language buttons
    // once the screen is there and goes no further.
    ShowScreen(UIScreens::LoginScreen, nullptr,
               [self = engine::Ref<IntroScreenUIController>(this)] {
                 if (!self) return;
                 self->DeselectGuestAvatars();
                 self->ShowLoginScreenButtons(false);
               });
  }
}

void IntroScreenUIController::ShowStatus(LKeys key) {
  if (splashScreenStatusLabel) splashScreenStatusLabel->SetText(Game::GetLocTxt(key));
}

// The token doubles as the "subscribed" mark. Without the test a second call would lose the first
// token and run the handler twice for one setup.
void IntroScreenUIController::SubscribeSetupComplete() {
  if (setupToken_) return;
  engine::Ref<IntroScreenUIController> self(this);
  setupToken_ = IntroLogin::SubscribeSetupComplete([self](bool success) {
    if (self) self->OnPlayfabSetupComplete(success);
  });
}

void IntroScreenUIController::UnsubscribeSetupComplete() {
  if (setupToken_) IntroLogin::UnsubscribeSetupComplete(setupToken_);
  // Zero lets SubscribeSetupComplete subscribe again for a later login.
  setupToken_ = 0;
}

// Until a language is chosen this only shows the language buttons. After that the guest window
// opens, either at once or after 3 seconds, which is longer than the 2 seconds ChangeLanguage
// gives its toast.
void IntroScreenUIController::ShowLoginScreenButtons(bool addDelayToShowToast) {
  if (!PlayerPreference::defaultLangSelected()) {
    if (_selectLangButtons) _selectLangButtons->SetActive(true);
    return;
  }
  if (_selectLangButtons) _selectLangButtons->SetActive(false);
  if (!addDelayToShowToast) {
    ShowGuestLoginWindow();
    return;
  }
  // A second tap while the first waits would open the window twice.
  if (guestWindowPending_) return;
  guestWindowPending_ = true;
  ExtensionUtils::InvokeDelayed(
      this,
      [this] {
        // Cleared before the window opens, so a later tap can start a new wait.
        guestWindowPending_ = false;
        ShowGuestLoginWindow();
      },
      3.0f);
}

// An online skin needs a connection first and hands SoftQuit to the check as its callback; an
// offline skin goes straight to the window. The avatar strip is scrolled from the window's
// callback, not before the window is shown.
void IntroScreenUIController::ShowGuestLoginWindow() {
  if (OnlineSkin() &&
      !CheckIfConnectedToInternet(true, [self = engine::Ref<IntroScreenUIController>(this)] {
        if (self) self->SoftQuit();
      }))
    return;
  engine::Ref<IntroScreenUIController> self(this);
  ShowWindow(UIWindows::GuestLoginWindow, nullptr, [self] {
    if (self) self->ScrollAvatarStrip(self->_avatarScrollView.get());
  });
}

// Handles failure only: success moves on through the setup-complete event. A player with a saved
// login is not sent back to the login screen.
void IntroScreenUIController::OnLogin(bool success, LoginType, bool) {
  if (!success && !PlayerPreference::isLoggedIn())
    WhenUIFree([this] { ShowScreen(UIScreens::LoginScreen); });
}

void IntroScreenUIController::WhenUIFree(std::function<void()> step) {
  // A navigation call under the lock would be dropped and leave the player where he is: an
  // answer of the backend waits for the running screen or window animation instead.
  if (!Game::tweeningUI) {
    step();
    return;
  }
  // Queues itself again with no delay until the lock is free, so the step runs once and late
  // instead of being dropped. The lambda is mutable so that the step can be moved onward instead
  // of copied on each round.
  ExtensionUtils::InvokeDelayed(
      this, [this, step = std::move(step)]() mutable { WhenUIFree(std::move(step)); }, 0);
}

// The main menu follows even when the setup failed; only the CheckForLumoAds call depends on
// success. Unsubscribing first makes this a one-time answer per subscription.
void IntroScreenUIController::OnPlayfabSetupComplete(bool success) {
  UnsubscribeSetupComplete();
  ContinueToMainMenu();
  SetupGameSpecificStats();
  if (success) Invoke("CheckForLumoAds", 3.0, [this] { CheckForLumoAds(); });
}

void IntroScreenUIController::SetupGameSpecificStats() {
  IntroLogin::ReadGameCounters();
}

// While the lock is held the whole method is put off, not just the screen change, so none of its
// steps runs ahead of the others or twice.
void IntroScreenUIController::ContinueToMainMenu() {
  if (Game::tweeningUI) {
    WhenUIFree([this] { ContinueToMainMenu(); });
    return;
  }
  IntroLogin::LoadFriends();
  AdsManager* ads = AdsManager::instance.get();
  if (mPrivacyButton) mPrivacyButton->SetActive(ads && ads->IsPrivacyButtonDisplyRequired());
  engine::Ref<IntroScreenUIController> self(this);
  // The picture may be delivered after the menu is gone, hence the tests on the controller, the
  // picture and the image.
  PlayerProfile::GetLocalPlayerPictureOrStandIn([self](engine::SpritePtr picture) {
    if (self && picture && self->_mainMenuProfileImage)
      self->_mainMenuProfileImage->SetSprite(picture);
  });
  // The callback holds what should wait for the visible screen: the staggered checks at 0.1, 1 and
  // 3 seconds, and the toast.
  ShowScreen(UIScreens::MainMenuScreen, nullptr, [self] {
    if (!self) return;
    self->Invoke("Rate", 3.0, [c = self.get()] { c->Rate(); });
    self->Invoke("CheckForDailyRewards", 0.1, [c = self.get()] { c->CheckForDailyRewards(); });
    self->SetFreeCoinsFlashFromAds();
    if (IntroLogin::LoggedIn() && IntroLogin::IsNewAccount() &&
        PlayerPreference::loginType() == LoginType::Guest && !Game::didShowNewAccountToast) {
      // Kept in Game and not in the controller, so coming back from a game in the same run does
      // not repeat the toast.
      Game::didShowNewAccountToast = true;
      DialogBox::ShowToastMessage(ExtensionUtils::AddLineBreakAfterWords(
                                      Game::GetLocTxt(LKeys::TIPYOUCANCHANGEUSERNAME), 7),
                                  3.0f);
    }
    self->Invoke("CheckForTitleNews", 1.0, [c = self.get()] { c->CheckForTitleNews(); });
  });
  // These buttons are hidden on an offline skin; the windows for friends, leaderboard and
  // achievements require a login session anyway.
  const bool online = OnlineSkin();
  for (auto* button : {&_shareButton, &_achievementsButton, &_friendsButton, &_playerProfileButton,
                       &_leaderboardButton})
    if (*button) (*button)->SetActive(online);
  // The header is filled by hand here because the subscriptions report only later changes.
  OnPlayerNameUpdated(PlayerProfile::playerName());
  if (mainMenuCoinsLabel) mainMenuCoinsLabel->SetText(CoinsText(PlayerProfile::totalCoins()));
  if (ads) ads->StartAdManager();
  OnPlayerXPModified(PlayerProfile::playerXP());
  Game::SetUIState(UIScreens::MainMenuScreen);
  if (ads && ads->showingBannerAd()) ads->HideBanner();
  Game::tweeningUI = false;
  // From now on InitApp skips the splash on an offline skin.
  reachedMainMenu = true;
  if (Game::isConnectedToInternet())
    ExtensionUtils::InvokeDelayed(
        this, [this] { LaunchAdCheck(); }, 3.0f);
}

void IntroScreenUIController::LaunchAdCheck() {
  AdsManager* ads = AdsManager::instance.get();
  // The launch count keeps the ad away from the very first launch. With a frequency of 3, launch 3
  // passes LaunchAdDue and launch 4 does not.
  if (!Game::showedInterstitialAdOnlaunch && Game::showInterstitialOnLaunch &&
      !GameRedirectSystem::showingRedirectDilaog && PlayerPreference::launchCount() >= 2 && ads &&
      ads->mAppLaunchAdReady &&
      LaunchAdDue(PlayerPreference::launchCount(), Game::interstitialLaunchFrequncy)) {
    DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::STR_LOADING_AD));
    ExtensionUtils::InvokeDelayed(
        this,
        [] {
          // A second has passed, so the state is read afresh: a redirect dialog may have opened or
          // the player may have moved to a later screen. In that case the loading screen is taken
          // down here; otherwise onAppOpenAdClosed does it after the ad.
          AdsManager* ads = AdsManager::instance.get();
          if (ads && !GameRedirectSystem::showingRedirectDilaog &&
              static_cast<int>(Game::uiScreen()) <= static_cast<int>(UIScreens::PauseScreen))
            ads->showAppOpenAd(nullptr);
          else if (DialogBox::showingLoadingScreen())
            DialogBox::HideLoadingScreen();
        },
        1.0f);
  }
  // Set even when no ad was due, so the question is asked once per run and not on each return to
  // the menu.
  Game::showedInterstitialAdOnlaunch = true;
}

// --- header ---

void IntroScreenUIController::OnPlayerCoinsUpdated(int prev, int cur) {
  engine::Label* label = mainMenuCoinsLabel.get();
  if (!label) return;
  // Stops a count still under way; otherwise two tweens would write to the same label in turn.
  coinsCount_.Kill();
  engine::Ref<engine::Label> ref(label);
  coinsCount_ = engine::Tweens::Value(
                    static_cast<float>(prev), static_cast<float>(cur), 1.0,
                    [ref](float v) {
                      // The cast drops the fraction. Going from 100 to 250, a value of 180.7 shows
                      // as 180, and the end value 250 is exact.
                      if (ref) ref->SetText(CoinsText(static_cast<int>(v)));
                    },
                    label)
                    .SetEase(engine::Ease::OutCubic)
                    .SetDelay(0.1);
  if (_chipsAnimation && prev != cur) {
    auto* coin = engine::RectOf(_chipsAnimation.get());
    engine::Tweens::KillTweensOf(coin);
    // A killed tween can leave the coin half grown, so the scale is reset before the new pulse. A
    // gain swells the coin to 1.3, a loss shrinks it to 0.8, and both end at full size.
    coin->SetLocalScale(engine::Vector3::One());
    const float grow = cur > prev ? 1.3f : 0.8f;
    engine::Tweens::NewSequence()
        .Append(engine::tween::Scale(coin, {grow, grow, 1}, 0.15))
        .Append(engine::tween::Scale(coin, engine::Vector3::One(), 0.25));
  }
}

// The XP argument is unused, since Game::GetPlayerLevel delivers both level and progress. Levels
// count from zero there, so level 4 is shown as 5.
void IntroScreenUIController::OnPlayerXPModified(int) {
  engine::Ref<IntroScreenUIController> self(this);
  Game::GetPlayerLevel([self](int level, float p, bool, float, float) {
    if (!self) return;
    if (self->levelLabel)
      self->levelLabel->SetText(Game::GetLocTxt(LKeys::LEVEL) + " " + std::to_string(level + 1));
    MoveLevelSlider(self->_mainMenuProfileLevelSlider.get(), p, self->levelMove_);
  });
}

// The caller passes its own handle, and the next call with that handle kills the move still
// running; two sliders must not share one. The move starts from what the slider shows now: 0.9 to
// 0.2 takes 0.1 seconds, 0.2 to 0.9 a full second. The value is set without notifying, so the
// slider's listeners do not take it for player input.
void IntroScreenUIController::MoveLevelSlider(engine::Slider* slider, float progress,
                                              engine::TweenHandle& move) {
  if (!slider) return;
  move.Kill();
  engine::Ref<engine::Slider> ref(slider);
  const float from = slider->value();
  // Quick on the way back (a new level starts empty), slow on the way up.
  move = engine::Tweens::Value(
             from, progress, progress < from ? 0.1 : 1.0,
             [ref](float v) {
               if (ref) ref->SetValueWithoutNotify(v);
             },
             slider)
             .SetEase(engine::Ease::InCubic)
             .SetDelay(0.5);
}

void IntroScreenUIController::OnPlayerNameUpdated(const std::string& name) {
  if (mainMenuProfileNameLabel)
    mainMenuProfileNameLabel->SetText(ExtensionUtils::Truncate(name, kNameLength));
}

// Removes the loading screen LaunchAdCheck put up. The test is needed because an ad may close with
// no such screen showing.
void IntroScreenUIController::onAppOpenAdClosed() {
  if (DialogBox::showingLoadingScreen()) DialogBox::HideLoadingScreen();
}

// --- back key and quit ---

void IntroScreenUIController::HandleBack() {
  // One press undoes one layer, topmost first: dialog, then screen or window, and the quit
  // question last. During an animation or a loading screen the press does nothing here.
  UIController::HandleBack();
  if (Game::tweeningUI || DialogBox::showingLoadingScreen()) return;
  if (DialogBox::showingDialog()) {
    DialogBox::CloseDialogWithCancelCallback();
    return;
  }
  // Relies on the order of UIScreens: from SettingsScreen onward, back goes to the value just
  // before the current one. A screen inserted into the enum changes where back leads.
  if (static_cast<int>(Game::uiScreen()) >= static_cast<int>(UIScreens::SettingsScreen)) {
    if (IsAnyWindowOpen())
      HideAllWindows(false);
    else
      ShowScreen(static_cast<UIScreens>(static_cast<int>(Game::uiScreen()) - 1));
    return;
  }
  // Over the splash there is nothing to go back to, so the quit question appears. Elsewhere the
  // window closes and the language buttons return.
  UIWindow* guest = GetWindow(UIWindows::GuestLoginWindow);
  if (guest && guest->IsActive()) {
    if (Game::uiScreen() == UIScreens::SplashScreen) {
      ShowQuitDialog();
    } else {
      if (_selectLangButtons) _selectLangButtons->SetActive(true);
      HideWindow(UIWindows::GuestLoginWindow);
    }
    return;
  }
  // Tested ahead of the general case because this window has a closing method of its own, which
  // HideAllWindows would bypass.
  if (UIWindow* update = GetWindow(UIWindows::UpdateProfileWindow); update && update->IsActive()) {
    CloseUpdateProfileWindow();
    return;
  }
  if (IsAnyWindowOpen()) {
    HandleInviteResetInBetScreenWindow();
    HideAllWindows(false);
    return;
  }
  AdsManager* ads = AdsManager::instance.get();
  // The loading screen stands for one second, then the ad is requested, and the quit question
  // follows half a second later at 1.5 seconds.
  if (ads && ads->goodTimeToShowInterstitial() && ads->androidExitInterstitialAdReady()) {
    DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT));
    ExtensionUtils::InvokeDelayed(
        this,
        [] {
          DialogBox::HideLoadingScreen();
          if (AdsManager::instance) AdsManager::instance->ShowAndroidExitInterstitial();
        },
        1.0f);
    ExtensionUtils::InvokeDelayed(
        this, [this] { ShowQuitDialog(); }, 1.5f);
    return;
  }
  ShowQuitDialog();
}

void IntroScreenUIController::ShowQuitDialog() {
  engine::Ref<IntroScreenUIController> self(this);
  DialogBox::Show(
      Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION),
      Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::CANCEL),
      [self](bool response, bool) {
        if (response && self) self->SoftQuit();
      },
      false, false, true);
}

// Preferences are saved first, because nothing after Quit can be counted on to run.
void IntroScreenUIController::SoftQuit() {
  AppPreferences::Store().Save();
  platform::NativeBridge::Get().Quit();
}

// --- settings and language ---

void IntroScreenUIController::ShowSettingsScreen() {
  engine::Ref<IntroScreenUIController> self(this);
  ShowScreen(UIScreens::SettingsScreen, nullptr, [self] {
    if (self) self->UpdateSelectedLangColor();
  });
}

// The repaint comes after the toggle because the tick marks are read back from the saved
// preference.
void IntroScreenUIController::ToggleMusic() {
  if (SoundManager::instance) SoundManager::instance->ToggleMusic();
  UpdateSelectedLangColor();
}

void IntroScreenUIController::ToggleSFX() {
  if (SoundManager::instance) SoundManager::instance->ToggleFX();
  UpdateSelectedLangColor();
}

void IntroScreenUIController::ChangeLanguage(LanguageCode code) {
  // This mark lets ShowLoginScreenButtons go on to the guest window, and lets the next launch skip
  // the language question.
  PlayerPreference::defaultLangSelected(true);
  PlayerPreference::defaultSelectedLangCode(code);
  PlayOneShot(AudioClips::ButtonTap);
  // Has to come before the repaint and the toast: the repaint compares against the table's current
  // language, and the toast should appear in the new one.
  platform::LocalizationTable::Shared().SetLanguage(EnumName(code));
  UpdateSelectedLangColor();
  IntroLogin::LogLanguageChange(EnumName(code));
  if (Game::uiScreen() == UIScreens::LoginScreen)
    DialogBox::ShowToastMessage(
        ExtensionUtils::AddLineBreakAfterWords(Game::GetLocTxt(LKeys::TIPSELECTLANG), 4), 2.0f);
}

void IntroScreenUIController::UpdateSelectedLangColor() {
  if (_toggleMusicTickMark) _toggleMusicTickMark->SetActive(PlayerPreference::isMusicEnabled());
  if (_toggleSFXTickMark) _toggleSFXTickMark->SetActive(PlayerPreference::isSFXEnabled());
  const std::string& current = platform::LocalizationTable::Shared().CurrentLanguage();
  // Both button lists are indexed by the numeric language code, 0 to 5. A further language needs
  // this bound and both lists extended. Slots without a button are skipped.
  for (int code = 0; code < 6; ++code) {
    const bool selected = EnumName(static_cast<LanguageCode>(code)) == current;
    for (auto* list : {&_langButtons, &_splashscreenLangButtons}) {
      UIButton* button = (*list)[static_cast<std::size_t>(code)].get();
      if (!button) continue;
      if (auto* text = button->gameObject()->GetComponentInChildren<UIText>(true))
        text->SetTextColorState(selected ? UIText::TextColorState::selected
                                         : UIText::TextColorState::normal);
      menu::PaintSelected(button, selected);
    }
  }
}

// --- window and link openers ---

void IntroScreenUIController::ShowFriendsWindow() {
  // The connection is tested first, and a failure stops there, so an offline player is not also
  // taken through the login check.
  if (!CheckIfConnectedToInternet(true) || !CheckIfLoggedInToCurrentSession(true)) return;
  ShowWindow(UIWindows::FriendsWindow);
}

void IntroScreenUIController::ShowLeaderboardWindow() {
  if (!CheckIfConnectedToInternet(true) || !CheckIfLoggedInToCurrentSession(true)) return;
  ShowWindow(UIWindows::LeaderboardWindow);
}

void IntroScreenUIController::ShowAchievementsWindow() {
  if (!CheckIfConnectedToInternet(true) || !CheckIfLoggedInToCurrentSession(true)) return;
  ShowWindow(UIWindows::AchievementsWindow);
}

void IntroScreenUIController::ShowFortuneWheelWindow() {
  if (!CheckIfConnectedToInternet(true) || !CheckIfLoggedInToCurrentSession(true)) return;
  PlayOneShot(AudioClips::ButtonTap);
  ShowWindow(UIWindows::FortuneWheelWindow);
  // Init runs on each opening, after the window has been asked to show.
  if (_freeRewardManager) _freeRewardManager->Init();
}

void IntroScreenUIController::ShowGameRulesWindow() {
  ShowWindow(UIWindows::GameRulesWindow);
}
void IntroScreenUIController::ShowHowToPlayWindow() {
  ShowWindow(UIWindows::HowToPlayWindow);
}

void IntroScreenUIController::ShowUserReportingWindow() {
  // Needs a connection but, unlike the friends or leaderboard window, no login session.
  if (!CheckIfConnectedToInternet(true)) return;
  ShowWindow(UIWindows::FeebackWindow);
}

void IntroScreenUIController::ShowTermsOfUse() {
  if (!CheckIfConnectedToInternet(true)) return;
  if (const GameSkins* skins = GameSkinData::gameSkin())
    platform::NativeBridge::Get().OpenURL(skins->currentGameData().privacyPolicyURL());
}

void IntroScreenUIController::ShowFacebookPage() {
  if (!CheckIfConnectedToInternet(true)) return;
  if (const GameSkins* skins = GameSkinData::gameSkin())
    platform::NativeBridge::Get().OpenURL(skins->currentGameData().facebookPageURL());
}

void IntroScreenUIController::ShowAdMobPrivacyOptionScreen() {
  if (AdsManager::instance) AdsManager::instance->OnPrivacyOptionButtonClicked();
}

void IntroScreenUIController::ShowMoreGamesWindow() {
  if (!CheckIfConnectedToInternet(true)) return;
  const GameSkins* skins = GameSkinData::gameSkin();
  if (!skins) return;
  const GameData& data = skins->currentGameData();
  // A skin without a developer ID opens nothing, since the store page address is built from it.
  if (data._androidDeveloperID.empty()) return;
  platform::NativeBridge::Get().OpenURL(
      StoreLinks::DeveloperPage(EnumName(data._baseGoogleLink), data._androidDeveloperID));
}

}  // namespace varnel
