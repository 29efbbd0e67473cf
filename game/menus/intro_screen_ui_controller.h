#pragma once
// The menu scene's controller. When the menu opens it decides, from the skin's build mode, the
// network, the backend login and the stored login and language choices, whether to go straight
// to the main menu, to log in behind the splash, to ask for a guest name or to ask for a
// language first. It fills the main-menu header, answers the back key on every screen and
// window, runs the settings (music, effects, language), opens the menu's windows and launches
// tables (play modes, the coin gate, the stake, a private table's code, the resume question).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/core/enums.h"
#include "game/core/lkeys.h"
#include "game/core/player_preference.h"
#include "game/ui/flash_clip_player.h"
#include "game/ui/ui_controller.h"

namespace engine {
class Image;
class InputField;
class Label;
class ScrollRect;
class Slider;
}  // namespace engine

namespace varnel {

class DailyRewardsInterface;
class FortuneWheelManager;
class UIButton;
class UIColorStyle;
class UIGuestAvatar;
class UIText;

// The launch-ad frequency rule: 0 never, 1 and -1 every launch, n every n-th launch.
bool LaunchAdDue(int launchCount, int frequency);
// Forgets that this run has shown the main menu (tests).
void ResetMenuForTests();
// The text of the dialog that reports coins earned with a rewarded video.
std::string FreeCoinsRewardText(int reward);

class IntroScreenUIController : public UIController {
 public:
  static constexpr int VARNEL_BET_AMOUNT_OPTION_1 = 500;
  static constexpr int VARNEL_BET_AMOUNT_OPTION_2 = 1000;
  static constexpr int VARNEL_BET_AMOUNT_OPTION_3 = 2000;
  static constexpr int VARNEL_AD_REWARD_COINS = 500;
  static constexpr const char* COINADDKEY = "com_coin_add";
  static constexpr const char* COINSUBTRACTKEY = "com_coin_deduct";
  static constexpr int kNameLength = 6;  // the header shows the first six characters

  // Scene references.
  float _splashScreenDisplayDuration = 2.0f;
  engine::Ref<engine::Label> splashScreenStatusLabel;
  std::array<engine::Ref<UIButton>, 6> _splashscreenLangButtons;  // by language code
  std::array<engine::Ref<UIButton>, 6> _langButtons;              // settings, by language code
  engine::Ref<engine::GameObject> _selectLangButtons;
  engine::Ref<engine::Label> versionLabel;
  engine::Ref<engine::Label> mainMenuProfileNameLabel;
  engine::Ref<engine::Label> mainMenuCoinsLabel;
  engine::Ref<engine::Image> _mainMenuProfileImage;
  engine::Ref<engine::Slider> _mainMenuProfileLevelSlider;
  engine::Ref<engine::Label> levelLabel;
  engine::Ref<engine::GameObject> _shareButton, _achievementsButton, _friendsButton,
      _playerProfileButton, _leaderboardButton;
  engine::Ref<engine::GameObject> mPrivacyButton;
  engine::Ref<engine::GameObject> _toggleMusicTickMark, _toggleSFXTickMark;
  engine::Ref<engine::GameObject> _chipsAnimation;
  engine::Ref<engine::InputField> _privatecodeTextField;
  engine::Ref<UIButton> _privatecodeJoinButton;
  engine::Ref<engine::GameObject> mBetObject, mBetDialogPositionObj;
  engine::Ref<DailyRewardsInterface> _dailyRewards;
  engine::Ref<FortuneWheelManager> _freeRewardManager;

  // Scene references of the menu extras.
  static constexpr const char* REWARDADENABLEDKEY = "FreeChips";
  static constexpr const char* REWARDADDISABLEDKEY = "DisableFreeChips";
  engine::Ref<FlashClipPlayer> _freeChipsAnimation;
  engine::Ref<engine::Label> _titleNewsTitleText, _titleNewsBodyText;
  engine::Ref<engine::Image> _adBannerImage;
  engine::Ref<UIButton> _checkOutButton;

  // Start-up and login decision.
  void InitApp() override;
  void CloseSplashScreen();
  void ShowLoginScreenButtons(bool addDelayToShowToast);
  void ShowGuestLoginWindow();
  void OnLogin(bool success, LoginType type, bool isNewAccount);
  void OnPlayfabSetupComplete(bool success);
  void SetupGameSpecificStats();
  void ContinueToMainMenu();

  // Header.
  void OnPlayerXPModified(int xp);
  void OnPlayerNameUpdated(const std::string& name);
  void OnPlayerCoinsUpdated(int prevBalance, int curBalance);
  void onAppOpenAdClosed();

  // Back key and quit.
  void HandleBack() override;
  void ShowQuitDialog();
  void SoftQuit();

  // Settings and language.
  void ShowSettingsScreen();
  void ToggleMusic();
  void ToggleSFX();
  void ChangeLanguage(LanguageCode code);
  void UpdateSelectedLangColor();

  // Window and link openers.
  void ShowFriendsWindow();
  void ShowLeaderboardWindow();
  void ShowAchievementsWindow();
  void ShowFortuneWheelWindow();
  void ShowDailyRewardsWindow();
  void ShowGameRulesWindow();
  void ShowHowToPlayWindow();
  void ShowUserReportingWindow();
  void ShowTermsOfUse();
  void ShowFacebookPage();
  void ShowMoreGamesWindow();
  void ShowAdMobPrivacyOptionScreen();
  // With a backend login of this run and a network: the daily rewards' check, whose window
  // opens once the web time is read.
  void CheckForDailyRewards();

  // Menu extras: sharing, the rate-us question, cross-promotion, title news, free coins.
  void ShareTheGame();
  // Shares a private table's code. The table calls it from the game scene, so it uses nothing
  // of the menu scene.
  static void ShareRoomCode(const std::string& mJoinRoomCode);
  void SharePrivateRoomCode();
  void Rate();
  void RateNow();
  void CheckForLumoAds();
  void ShowLumoWindow();
  void OnVisitLumoAdsButtonTap();
  // The title-news dialog of the launch, once per run.
  void CheckForTitleNews();
  void ShowTitleNewsWindow();
  void ShowRewardAd();
  void OnRewardAdLoaded(bool loaded);
  void ToggleRewardAdReadyFlash(const std::string& key, FlashClipPlayer::LoopMode loopMode,
                                bool rewind);
  const std::string& downloadURL() const { return _downloadURL; }

  // Guest profile: the avatar grids, the name entry, the profile and update windows, logout.
  std::function<engine::GameObject*(engine::GameObject* parent)> _guestAvatarPrefab;
  engine::Ref<engine::GameObject> _guestAvatarParent, _updateGuestAvatarParent;
  std::vector<engine::Ref<UIGuestAvatar>> guestAvatars, updateGuestAvatars;
  engine::Ref<engine::ScrollRect> _avatarScrollView, _updateAvatarScrollView;
  engine::Ref<engine::InputField> _guestNameInputField, _updateGuestNameInputField;
  std::shared_ptr<const UIColorStyle> _guestAvatarSelectedColor, _guestAvatarDeselectedColor;
  engine::Ref<engine::Image> _profileWindowPlayerProfileSprite;
  engine::Ref<engine::GameObject> _profileLoader;
  engine::Ref<engine::Label> _profileWindowPlayerNameLabel, _profileWindowPlayerCoinsLabel,
      _profileWindowPlayerLevelLabel, _profileWindowGamePlayedStatsLabel,
      _profileWindowGamesWonStatsLabel, _accountIDLabel, _accountIDCopiedHintText;
  engine::Ref<engine::Slider> _profileWindowProfileLevelSlider;
  engine::Ref<engine::GameObject> _updateProfileButton, _profileWindowEditNameButton;
  int _tmpGuestAvatarIndex = -1;
  int _selectedUpdatePlayerProfileIndex = -1;

  void SetupGuestAvatars();
  void SelectAvatar(engine::Image* spriteBG, int index);
  void SubmitUserName();
  void SubmitUserName(const std::string& name);
  void ShowPlayerProfileWindow();
  void CopyUserID();
  void ShowUpdateProfileWindow();
  void SelectUpdateAvatar(engine::Image* spriteBG, int index);
  void SubmitUpdateUserName();
  void UpdateProfile(const std::string& name);
  void CloseUpdateProfileWindow();
  void LogOutFromPlayfab();
  // Paints every item of the login grid unchosen.
  void DeselectGuestAvatars();

  // Table launch.
  void PlayOfflineGame();
  void PlayOnlineRandom();
  void PlayOnlinePrivate(bool isFromJoinButton);
  void HandleResumeSavedGame();
  void HandleNoBetCoinsDialog(bool fromMainMenu, bool isFromJoinButton);
  void onChooseBets(int betAmt);
  void ShowPlayOnlinePrivateOptionDialog();
  void SubmitPrivateModeJoinCode();
  void OnPrivateModeJoinTextFieldValueChanged();
  void CloseBetScreenWindow();
  void HandleInviteResetInBetScreenWindow();
  void OnBetDialogCancelButtonClicked();
  static void LoadGameScene();

  // A run that opens a table from the command line: a first launch logs in as a guest under the
  // stored name instead of asking for a language and a name.
  static bool guestLoginWithoutQuestions;
  // Whether an offline game is saved; none exists until the table saves its games.
  static std::function<bool()> IsSavedGameDataProgressExists;
  // The update check of the room layer: true when this build is too old to play online (it
  // then says so itself). Until the room layer has one, every build is current.
  static std::function<bool()> CheckForNewVersion;

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void LaunchAdCheck();
  // Runs step now, or once no screen or window animation holds the lock.
  void WhenUIFree(std::function<void()> step);
  bool OnlineModeChecks();
  void OpenBetWindowOrOffer(bool isFromJoinButton);
  void ShowStatus(LKeys key);
  void SubscribeSetupComplete();
  void UnsubscribeSetupComplete();
  void ShowRateUsRequestDialog();
  void FetchLumoAdData();
  void SetFreeCoinsFlashFromAds();
  void ShowProfileError(LKeys key);
  // Moves a level bar to the progress after a moment, as the header and the profile show it.
  static void MoveLevelSlider(engine::Slider* slider, float progress, engine::TweenHandle& move);
  // Scrolls an avatar strip from where it was put to its start, as its window opens.
  void ScrollAvatarStrip(engine::ScrollRect* strip);
  void PaintAvatars(const std::vector<engine::Ref<UIGuestAvatar>>& items, engine::Image* chosen);

  std::uint64_t xpToken_ = 0, nameToken_ = 0, coinsToken_ = 0, offlineCoinsToken_ = 0,
                loginToken_ = 0, setupToken_ = 0, appOpenToken_ = 0, rewardLoadedToken_ = 0,
                languageToken_ = 0;
  std::uint64_t checkOutToken_ = 0;
  int newsOpening_ = 0;  // the title-news window's openings, so a late answer is dropped
  std::string _downloadURL;
  // Answers of web requests are dropped once the menu is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool guestWindowPending_ = false;  // one pending language step at a time
  engine::TweenHandle coinsCount_, levelMove_, profileLevelMove_, copiedHint_, avatarScroll_;
};

}  // namespace varnel
