// The menu's extras: the three share texts, the rate-us question, the cross-promotion window,
// the title news, and the free-coins button with its rewarded video.
#include <cctype>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/sprites.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/core/sound_manager.h"
#include "game/core/store_links.h"
#include "game/menus/game_redirect_system.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/menu_extras_rules.h"
#include "game/services/ads_manager.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_box.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_sound.h"
#include "platform/native_bridge.h"
#include "platform/web_get.h"

namespace varnel {

namespace {

// A promotion picture is a banner: a megabyte and ten seconds are plenty, and an address of
// the title data can never stall or flood the menu.
constexpr std::size_t kPromotionPictureMaxBytes = 1 << 20;
constexpr double kPromotionPictureTimeout = 10;

std::string GameTitle() {
  const GameSkins* skins = GameSkinData::gameSkin();
  return skins ? skins->currentGameData().gameTitle() : std::string();
}

// False also while no AdsManager exists, so a caller can use the instance without a null test of
// its own once this has returned true.
bool RewardVideoReady() {
  return AdsManager::instance && AdsManager::instance->rewardVideoReady();
}

// The network check of the share operations, which the table's share also runs from the game
// scene, where no menu controller lives.
bool ConnectedOrSaySo() {
  if (Game::isConnectedToInternet()) return true;
  DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION),
                  Game::GetLocTxt(LKeys::OK), nullptr);
  return false;
}

// The title data's flag as a boolean: a JSON boolean, or the text "true" in any letter case.
bool ShowAdFlag(const nlohmann::json& entry) {
  // Absent, null and numeric values count as off, so a promotion needs a clear yes. "TRUE" becomes
  // "true" and passes; "yes", "1" or " true" with a leading blank do not.
  const auto it = entry.find("showad");
  if (it == entry.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (!it->is_string()) return false;
  std::string text = it->get<std::string>();
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text == "true";
}

std::string TextMember(const nlohmann::json& entry, const char* key) {
  // The type is tested before the read because get throws on a number or an object; a member of
  // the wrong type reads like an absent one, as an empty string.
  const auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string FreeCoinsRewardText(int reward) {
  return Game::GetLocTxt(LKeys::YOUGOT) + " " + std::to_string(reward) + " " +
         Game::GetLocTxt(LKeys::COINS) + ".\n " +
         Game::GetLocTxt(LKeys::WATCHGAINANDGETMOREREAWRDS);
}

// --- sharing ---

void IntroScreenUIController::ShareTheGame() {
  if (!CheckIfConnectedToInternet(true)) return;
  const std::string subject = ShareSubjectText(PlayerProfile::playerName(), GameTitle());
  platform::NativeBridge::Get().Share(
      subject, subject,
      ShareTheGameText(GameTitle(), PlayFabManager::shareUrlAvailablePlatformsMessage()));
  PlayFabManager::LogEvent(GameEvents::ShareGame, {"ShareGame", "true"});
}

void IntroScreenUIController::ShareRoomCode(const std::string& mJoinRoomCode) {
  if (!ConnectedOrSaySo()) return;
  const std::string subject = ShareSubjectText(PlayerProfile::playerName(), GameTitle());
  platform::NativeBridge::Get().Share(
      subject, subject,
      ShareRoomCodeText(GameTitle(), PlayFabManager::shareUrlAvailablePlatformsMessage(),
                        mJoinRoomCode, PlayerProfile::playerName()));
}

void IntroScreenUIController::SharePrivateRoomCode() {
  if (!CheckIfConnectedToInternet(true)) return;
  std::string links = PlayFabManager::shareUrlAvailablePlatformsMessage();
  // When the session's message is empty, the one kept in the preferences takes its place, so a
  // private invitation can carry links without the session's data.
  if (links.empty()) links = PlayerPreference::shareUrlAvailablePlatformsMessage();
  const std::string text = SharePrivateRoomCodeText(GameTitle(), links, Game::roomName);
  platform::NativeBridge::Get().Share(ShareSubjectText(PlayerProfile::playerName(), GameTitle()),
                                      text, text);
}

// --- rate-us ---

void IntroScreenUIController::Rate() {
  // Comes before the facts are gathered: the question does not stack on an open window, and since
  // nothing is marked yet, a later call in the same run can still ask.
  if (IsAnyWindowOpen()) return;
  RateUsFacts facts;
  facts.launchCount = PlayerPreference::launchCount();
  facts.reachable = Game::isConnectedToInternet();
  facts.redirectShowing = GameRedirectSystem::showingRedirectDilaog;
  facts.didRate = PlayerPreference::didRate();
  facts.shownThisRun = Game::didShowRateUsDialog;
  if (!RateUsDue(facts)) return;
  // Marked before the dialog opens, whatever the answer will be; the next call of this run passes
  // it to RateUsDue as shownThisRun.
  Game::didShowRateUsDialog = true;
  PlayerPreference::askedOnceIfEnjoyingTheGame(true);
  PlayerPreference::enjoyingTheGame(true);
  PlayFabManager::LogEvent(GameEvents::EnjoyingTheGame, {"enjoying", "true"});
  ShowRateUsRequestDialog();
}

void IntroScreenUIController::ShowRateUsRequestDialog() {
  engine::Ref<IntroScreenUIController> self(this);
  DialogBox::Show(
      GameTitle(), Game::GetLocTxt(LKeys::RATEUSREQUEST), Game::GetLocTxt(LKeys::RATENOW),
      Game::GetLocTxt(LKeys::LATER), [self](bool response, bool) {
        // Both answers are logged, but LATER changes no preference: setting didRate is left to
        // RateNow. The Ref is tested because the dialog can outlast the controller.
        PlayFabManager::LogEvent(GameEvents::RateUs, {"RateUs", response ? "True" : "False"});
        if (response && self) self->RateNow();
      });
}

void IntroScreenUIController::RateNow() {
  if (!CheckIfConnectedToInternet(true)) return;
  // Recorded once the connection check has passed and before the store page opens, so it means
  // that the player was sent to the page, not that a rating was given. A tap while offline leaves
  // it unset.
  PlayerPreference::didRate(true);
  platform::NativeBridge::Get().OpenURL(StoreLinks::AppPage());
}

// --- cross-promotion ---

void IntroScreenUIController::CheckForLumoAds() {
  CrossPromotionFacts facts;
  facts.launchCount = PlayerPreference::launchCount();
  facts.reachable = Game::isConnectedToInternet();
  facts.windowOpen = IsAnyWindowOpen();
  facts.shownThisRun = Game::showedLumoAds;
  if (!CrossPromotionDue(facts)) return;
  // Spent as soon as the promotion is due, ahead of the data checks: an empty or unusable entry
  // also uses up this run's showing.
  Game::showedLumoAds = true;
  // A token of zero means the button has no handler from here. The test keeps a second pass from
  // adding another, which would open the link twice on one tap.
  if (_checkOutButton && !checkOutToken_) {
    engine::Ref<IntroScreenUIController> self(this);
    checkOutToken_ = _checkOutButton->onButtonPressAction.Subscribe([self] {
      if (self) self->OnVisitLumoAdsButtonTap();
    });
  }
  if (PlayFabManager::crossPromotionDataJSON().empty()) return;
  FetchLumoAdData();
}

void IntroScreenUIController::FetchLumoAdData() {
  const nlohmann::json data =
      nlohmann::json::parse(PlayFabManager::crossPromotionDataJSON(), nullptr, false);
  const GameSkins* skins = GameSkinData::gameSkin();
  // The entry is picked by the skin's position: skin 2 reads the third element and so needs an
  // array of at least three. Without a skin the first entry is used.
  const int index = skins ? skins->skinIndex() : 0;
  // The order of the tests matters: the size counts entries once the value is known to be an
  // array, the negative test guards the cast, and indexing a const array out of range is
  // undefined.
  if (data.is_discarded() || !data.is_array() || index < 0 ||
      static_cast<std::size_t>(index) >= data.size() ||
      !data[static_cast<std::size_t>(index)].is_object()) {
    VLOG_WARN("cross-promotion: no entry for skin " << index << "; nothing shown");
    return;
  }
  const nlohmann::json& entry = data[static_cast<std::size_t>(index)];
  // Kept in the controller because the picture's callback and the button handler read it after
  // this method has returned.
  _downloadURL = TextMember(entry, "androidappurl");
  const std::string pictureUrl = TextMember(entry, "picurlandroid");
  if (!ShowAdFlag(entry)) return;
  // The window's one button opens the link: an address that cannot open shows nothing.
  if (!platform::IsWebLink(_downloadURL)) {
    VLOG_WARN("cross-promotion: the link is not an http or https address; nothing shown");
    return;
  }
  platform::WebGetLimits limits;
  limits.maxBytes = kPromotionPictureMaxBytes;
  limits.timeoutSeconds = kPromotionPictureTimeout;
  engine::Ref<IntroScreenUIController> self(this);
  platform::WebGet(pictureUrl, limits, alive_, [self](const platform::WebGetAnswer& answer) {
    if (!self) return;
    if (!answer.ok) {
      VLOG_WARN("cross-promotion: picture not loaded: " << answer.error);
      return;
    }
    engine::SpritePtr picture = engine::Sprite::FromImageData("cross-promotion", answer.body);
    if (!picture) return;
    if (self->_adBannerImage) self->_adBannerImage->SetSprite(picture);
    // The download takes time, and the player may have opened something meanwhile. The banner is
    // already set at this point, but the window stays closed and no showing is logged.
    if (self->IsAnyWindowOpen() || DialogBox::showingDialog() ||
        DialogBox::showingLoadingScreen() || self->_downloadURL.empty())
      return;
    PlayFabManager::LogEvent(GameEvents::ShowLumoAdLink, {"ShowLumoAdLink", self->_downloadURL});
    self->ShowLumoWindow();
  });
}

void IntroScreenUIController::ShowLumoWindow() {
  ShowWindow(UIWindows::LumoAdsWindow);
}

void IntroScreenUIController::OnVisitLumoAdsButtonTap() {
  // One tap per subscription: the token goes back to zero so that CheckForLumoAds can tell that
  // the button is free again.
  if (_checkOutButton) _checkOutButton->onButtonPressAction.Unsubscribe(checkOutToken_);
  checkOutToken_ = 0;
  PlayFabManager::LogEvent(GameEvents::VisitLumoAdLink, {"VisitLumoAdLink", _downloadURL});
  platform::NativeBridge::Get().OpenURL(_downloadURL);
  HideWindow(UIWindows::LumoAdsWindow);
}

// --- title news ---

void IntroScreenUIController::CheckForTitleNews() {
  if (Game::showedTitleNewsOnlaunch) return;
  // Set before the texts are looked at, so a launch without news is also done with, and news
  // arriving later in the run does not pop up through here.
  Game::showedTitleNewsOnlaunch = true;
  const std::string& title = PlayFabManager::titleNewsTitle();
  const std::string& body = PlayFabManager::titleNewsBody();
  if (title.empty() || body.empty()) return;
  DialogBox::Show(title, body, Game::GetLocTxt(LKeys::OK), nullptr);
}

// The overlay goes up first, then the window opens, and the window's second callback starts the
// fetch. Its answer either fills the two labels or raises the no-news dialog, whose button closes
// the window.
void IntroScreenUIController::ShowTitleNewsWindow() {
  if (!CheckIfConnectedToInternet(true) || !CheckIfLoggedInToCurrentSession(true)) return;
  // An answer of an opening the player has cancelled, or of an earlier opening, is dropped: it
  // would fill a closed window and hide an overlay or show a dialog that is not its own.
  const int opening = ++newsOpening_;
  engine::Ref<IntroScreenUIController> self(this);
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::FETCHINGNEWS), true, [self] {
    if (!self) return;
    // Makes the number held by a fetch under way out of date. If this opening was 3, the count is
    // now 4, and an answer that still holds 3 is dropped.
    ++self->newsOpening_;
    // The window may still be sliding in, when a close would be dropped.
    self->WhenUIFree([c = self.get()] { c->HideWindow(UIWindows::TitleNewsWindow); });
  });
  auto fetched = [self, opening](bool success, const std::string& title, const std::string& body) {
    // A cancelled overlay is gone at once; its cancel action follows a moment later.
    if (!self || opening != self->newsOpening_ || !DialogBox::showingLoadingScreen()) return;
    DialogBox::HideLoadingScreen();
    if (success) {
      if (self->_titleNewsTitleText) self->_titleNewsTitleText->SetText(title);
      if (self->_titleNewsBodyText) self->_titleNewsBodyText->SetText(body);
      return;
    }
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::NONEWS),
                    Game::GetLocTxt(LKeys::OK), [self](bool, bool) {
                      if (self) self->HideWindow(UIWindows::TitleNewsWindow);
                    });
  };
  ShowWindow(
      UIWindows::TitleNewsWindow,
      [self] {
        if (!self) return;
        if (self->_titleNewsTitleText) self->_titleNewsTitleText->SetText("");
        if (self->_titleNewsBodyText) self->_titleNewsBodyText->SetText("");
      },
      [self, opening, fetched] {
        // A cancel can arrive while the window is opening; then no request is sent, since its
        // answer would be dropped anyway.
        if (self && opening == self->newsOpening_ && DialogBox::showingLoadingScreen())
          PlayFabManager::FetchTitleNews(fetched);
      });
}

// --- free coins ---

void IntroScreenUIController::ToggleRewardAdReadyFlash(const std::string& key,
                                                       FlashClipPlayer::LoopMode loopMode,
                                                       bool rewind) {
  FlashClipPlayer* clip = _freeChipsAnimation.get();
  if (!clip || clip->clipName().empty()) return;
  // A refused key leaves the clip as it was: loop mode and playback change after the sequence has
  // been accepted.
  if (!clip->SetSequence(key)) return;
  clip->SetLoopMode(loopMode);
  clip->Play(rewind);
}

void IntroScreenUIController::SetFreeCoinsFlashFromAds() {
  ToggleRewardAdReadyFlash(RewardVideoReady() && Game::isConnectedToInternet()
                               ? REWARDADENABLEDKEY
                               : REWARDADDISABLEDKEY,
                           FlashClipPlayer::LoopMode::Loop, false);
}

void IntroScreenUIController::OnRewardAdLoaded(bool loaded) {
  // Tested at the call, whereas the clip is touched and the connection read later, in the task
  // posted to the main thread. The Ref covers a controller destroyed in between.
  if (Game::uiScreen() != UIScreens::MainMenuScreen) return;
  engine::Ref<IntroScreenUIController> self(this);
  engine::MainThread::Post([self, loaded] {
    if (!self) return;
    self->ToggleRewardAdReadyFlash(
        loaded && Game::isConnectedToInternet() ? REWARDADENABLEDKEY : REWARDADDISABLEDKEY,
        FlashClipPlayer::LoopMode::Loop, false);
  });
}

void IntroScreenUIController::ShowRewardAd() {
  if (!CheckIfConnectedToInternet(true)) {
    ToggleRewardAdReadyFlash(REWARDADDISABLEDKEY, FlashClipPlayer::LoopMode::Loop, false);
    return;
  }
  PlayOneShot(AudioClips::ButtonTap);
  if (!RewardVideoReady()) {
    ToggleRewardAdReadyFlash(REWARDADDISABLEDKEY, FlashClipPlayer::LoopMode::Loop, false);
    return;
  }
  const GameSkins* skins = GameSkinData::gameSkin();
  // The amount announced beforehand comes from the skin, with 0 when there is none; the amount
  // credited is the reward passed to the video's callback.
  const int coins = skins ? skins->currentGameData().rewardAdCoins() : 0;
  engine::Ref<IntroScreenUIController> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::FREECOINS),
                  Game::GetLocTxt(LKeys::VIEWADTOGET) + " " + std::to_string(coins) + " " +
                      Game::GetLocTxt(LKeys::COINS) + ".",
                  Game::GetLocTxt(LKeys::WATCH), Game::GetLocTxt(LKeys::CANCEL),
                  [self](bool response, bool didCancel) {
                    // Tested again because the question can stay open for long and the video may
                    // be gone by then. It also keeps the next line from using a null instance.
                    if (!response || didCancel || !RewardVideoReady()) return;
                    AdsManager::instance->ShowRewardVideo([self](bool completed, int reward) {
                      if (!completed) return;
                      // Credited at the reward, not when its dialog closes: a dialog replaced
                      // or never answered would lose the coins.
                      PlayerProfile::AddCoins(reward);
                      DialogBox::Show(Game::GetLocTxt(LKeys::FREECOINS),
                                      FreeCoinsRewardText(reward), Game::GetLocTxt(LKeys::OK),
                                      nullptr);
                      // This refresh is the one step that needs the controller. The coins and the
                      // dialog come before the test, so they reach a player who has left the menu
                      // meanwhile.
                      if (self) self->SetFreeCoinsFlashFromAds();
                    });
                  });
}

}  // namespace varnel
