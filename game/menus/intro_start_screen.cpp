/*
 * Builds the start screen in code and runs its controller: play, quit, guest login in the online
 * skin mode, and a privacy button that appears on demand. Loading the menu scene creates the
 * managers first and then the screen, whose InitApp starts the ads and, when online, the login.
 * The login reports back through events and the backend manager's menu links, and the loading
 * screen and the guest button show its progress. Play compares the coin balance with the offline
 * stake, then either writes the launch settings and loads the table with its HUD, or offers coins
 * for a rewarded video.
 */
#include "game/menus/intro_start_screen.h"

#include "game/menus/coins_pill.h"
#include "game/ui/ui_root_scaler.h"
#include "game/menus/game_scene_hud.h"
#include "game/menus/push_invite_links.h"

#include <string>

#include "engine/assets/fonts.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/core/ui_boot_scene.h"
#include "game/core/game_skin_data.h"
#include "game/core/player_preference.h"
#include "game/services/ads_manager.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/services/push_notification_manager.h"
#include "game/table/table_launch.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_template.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_screen.h"
#include "game/ui/ui_text.h"
#include "platform/native_bridge.h"

namespace varnel {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The position counts from the anchors the new object starts with, so a caller that moves the
// anchors afterwards has to check or set the position again.
GameObject* Node(const char* name, GameObject* parent, Vector2 size, Vector2 position) {
  GameObject* o = engine::CreateUIObject(name, parent);
  engine::RectOf(o)->SetSizeDelta(size);
  engine::RectOf(o)->SetAnchoredPosition(position);
  return o;
}

engine::Label* Text(GameObject* o, const std::string& text, float size, Color color) {
  auto* label = o->AddComponent<engine::Label>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetFontStyle(engine::kFontBold);
  label->SetAlignment(engine::TextAlign::Center);
  label->SetVerticalAlignment(engine::TextVAlign::Middle);
  // Labels let touches through, so a tap on a button's caption reaches the button under it.
  label->SetRaycastTarget(false);
  return label;
}

// The corner radius of 48 is half the height of 96, which gives round ends. Only a primary caption
// takes the ButtonText style; a secondary one keeps the dark colour passed to Text.
UIButton* StartButton(GameObject* parent, const char* name, LKeys key, Vector2 position, bool primary) {
  GameObject* o = Node(name, parent, {560, 96}, position);
  o->AddComponent<engine::Image>()->SetCornerRadius(48);
  auto* button = o->AddComponent<UIButton>();
  button->_style = SharedStyle<UIButtonStyle>(primary ? "PrimaryButton" : "SecondaryButton");
  GameObject* t = engine::CreateUIObject("Text", o);
  engine::RectOf(t)->SetAnchors({0, 0}, {1, 1});
  engine::RectOf(t)->Stretch();
  Text(t, Game::GetLocTxt(key), 40, primary ? Color::White() : Color{0.23f, 0.18f, 0.18f, 1});
  auto* text = t->AddComponent<UIText>();
  if (primary) text->_style = SharedStyle<UITextStyle>("ButtonText");
  t->AddComponent<UILocalizedText>()->key = key;
  return button;
}

}  // namespace

void IntroStartController::InitApp() {
  UIController::InitApp();
  // The first call gathers the consent; the call on reaching the main menu sets the ads up
  // once the consent allows it.
  if (AdsManager::instance) AdsManager::instance->StartAdManager();
  // OnPlayButtonClick ignores taps while this flag is set. It is shared by the whole game, so a
  // value left over from an earlier scene would leave Play dead here.
  Game::tweeningUI = false;
  ShowScreen(UIScreens::MainMenuScreen);
  // Only the menu scene carries the backend manager; a review scene shows the screen alone.
  if (GameSkinData::CurrentGameMode() == GameMode::Online && PlayFabManager::instance) StartLogin();
  if (AdsManager::instance) {
    AdsManager::instance->StartAdManager();
    AdsManager::instance->HideBanner();
  }
}

// Subscriptions and menu links are set before the login begins, because the login can answer while
// LoginOnLaunch is still running. A session that is already logged in gets them too but skips the
// login.
void IntroStartController::StartLogin() {
  engine::Ref<IntroStartController> self(this);
  nameSub_ = engine::Event<const std::string&>::Subscription(
      PlayerProfile::onPlayerNameUpdatedEvent, [self](const std::string& name) {
        if (self && self->playerNameLabel) self->playerNameLabel->SetText(name);
      });
  setupCompleteSub_ =
      engine::Event<bool>::Subscription(PlayFabManager::onPlayfabSetupCompleteEvent, [](bool ok) {
        // Setup is over whether it worked or not, so the loading screen goes first. Counters and
        // friends need the backend and are left alone after a failure.
        DialogBox::HideLoadingScreen();
        if (!ok) return;
        PlayerProfile::SyncGameCounters();
        PlayFabManager::LoadPlayFabFriendsToCachedList();
      });
  PlayFabManager::menuLinks.showSplashStatus = [](LKeys key) {
    // Only changes the text of a loading screen that is already up. A late status must not bring
    // back one that has been closed and block the menu again.
    if (DialogBox::showingLoadingScreen()) DialogBox::ShowLoadingScreen(Game::GetLocTxt(key));
  };
  // The login screen and its guest window are the menu's; here the guest login is offered again.
  PlayFabManager::menuLinks.showLoginScreen = [self] {
    DialogBox::HideLoadingScreen();
    if (self) self->ShowLoginOffer(true);
  };
  PlayFabManager::menuLinks.showGuestLoginWindow = nullptr;
  if (PlayFabManager::loggedInToCurrentSession()) {
    // Each entry of the menu tries the friend list again until it has loaded once.
    PlayFabManager::LoadPlayFabFriendsToCachedList();
    return;
  }
  OnGuestLoginButtonClick();
}

// Serves both the automatic login from StartLogin and a tap on the guest button. The button is
// hidden during the attempt, so a second one can't be started from it. The loading screen appears
// only with a network, and its presence later tells whether an answer is still awaited.
void IntroStartController::OnGuestLoginButtonClick() {
  if (PlayFabManager::loggedInToCurrentSession() || DialogBox::showingDialog()) return;
  ShowLoginOffer(false);
  if (Game::isConnectedToInternet()) DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::LOGGINGIN));
  engine::Ref<IntroStartController> self(this);
  // A failure without the connect-failed dialog offers the login again at once; after that
  // dialog its close decides (the login screen, or quitting when the device is offline).
  auto token = std::make_shared<std::uint64_t>(0);
  *token = PlayFabManager::onLoginEvent.Subscribe(
      [self, token](bool ok, LoginType, bool, const platform::BackendError* error) {
        // Each attempt takes one answer, so the handler removes itself before anything else. Its
        // token is known only once Subscribe has returned, after the lambda was made, hence the
        // shared cell.
        PlayFabManager::onLoginEvent.Unsubscribe(*token);
        // On success the loading screen stays up; the setup-complete handler in StartLogin takes
        // it down.
        if (ok) return;
        DialogBox::HideLoadingScreen();
        // For example, a service-unavailable error on a device not logged in keeps the button
        // hidden, and the dialog's close brings it back through showLoginScreen. A null error or
        // another code offers the login at once.
        const bool dialogFollows = !PlayerPreference::isLoggedIn() && error &&
                                   error->errorCode == platform::kBackendServiceUnavailable;
        if (self && !dialogFollows) self->ShowLoginOffer(true);
      });
  PlayFabManager::LoginOnLaunch();
  // No loading screen at this point means no answer is being waited for, so the handler is dropped
  // rather than left to react to a later login.
  if (!DialogBox::showingLoadingScreen()) PlayFabManager::onLoginEvent.Unsubscribe(*token);
}

void IntroStartController::ShowLoginOffer(bool show) {
  // The button is built only in the online skin mode and is null otherwise.
  if (guestLoginButton) guestLoginButton->SetActive(show);
}

void IntroStartController::Update() {
  // The consent service learns whether a privacy-options entry point is required a moment
  // after start-up.
  const bool wanted = AdsManager::instance && AdsManager::instance->IsPrivacyButtonDisplyRequired();
  // Runs every frame, so the object is touched only when the wanted state differs from the present
  // one.
  if (mPrivacyButton && mPrivacyButton->activeSelf() != wanted) mPrivacyButton->SetActive(wanted);
}

void IntroStartController::ShowAdMobPrivacyOptionScreen() {
  if (AdsManager::instance) AdsManager::instance->OnPrivacyOptionButtonClicked();
}

// With no video ready the player only gets a notice with an OK button. Otherwise the dialog offers
// the video, and the sum credited is the one the ad callback reports.
void IntroStartController::HandleNoBetCoinsDialog() {
  AdsManager* ads = AdsManager::instance.get();
  if (!ads || !ads->rewardVideoReady()) {
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::STR_NOCOINS_MENU),
                    Game::GetLocTxt(LKeys::OK), nullptr);
    return;
  }
  DialogBox::Show(
      Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::STR_NOCOINS_500_DESC),
      Game::GetLocTxt(LKeys::WATCH), Game::GetLocTxt(LKeys::LATER), [](bool response, bool) {
        // The answer comes long after the check above, so the manager is looked up again instead
        // of keeping the pointer.
        if (!response || !AdsManager::instance) return;
        AdsManager::instance->ShowRewardVideo([](bool completed, int reward) {
          if (!completed) return;
          // Credited here, at the reward, so that a dialog closed without its callback (an
          // overlay can hide one) never loses the coins.
          PlayerProfile::AddCoins(reward);
          DialogBox::Show(Game::GetLocTxt(LKeys::FREECOINS),
                          Game::GetLocTxt(LKeys::YOUGOT) + " " + std::to_string(reward) + " " +
                              Game::GetLocTxt(LKeys::COINS) + ".\n " +
                              Game::GetLocTxt(LKeys::WATCHGAINANDGETMOREREAWRDS),
                          Game::GetLocTxt(LKeys::OK), nullptr);
          if (DialogBox::showingLoadingScreen()) DialogBox::HideLoadingScreen();
        });
      });
}

void IntroStartController::HandleBack() {
  // The order matters: a loading screen swallows the key, an open dialog is cancelled, and only a
  // bare menu asks about quitting. Pressing back twice therefore opens the quit question and
  // closes it again.
  if (DialogBox::showingLoadingScreen()) return;
  if (DialogBox::showingDialog()) {
    DialogBox::CloseDialogWithCancelCallback();
    return;
  }
  OnQuitButtonClick();
}

void IntroStartController::OnPlayButtonClick() {
  if (Game::tweeningUI || DialogBox::showingDialog()) return;
  // A balance equal to the stake is enough; one coin less leads to the coins dialog.
  if (PlayerProfile::totalCoins() < kOfflineStake) {
    HandleNoBetCoinsDialog();
    return;
  }
  LaunchOfflineTable();
}

void IntroStartController::OnQuitButtonClick() {
  if (DialogBox::showingDialog()) return;
  DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION),
                  Game::GetLocTxt(LKeys::YES), Game::GetLocTxt(LKeys::NO),
                  [](bool response, bool) {
                    if (response) platform::NativeBridge::Get().Quit();
                  });
}

void IntroStartController::LaunchOfflineTable() {
  // The settings are written before the scenes that use them load. The Single load replaces the
  // menu, so the Additive HUD has to follow it; in the reverse order the HUD would be unloaded
  // again.
  WriteOfflineLaunchSettings(kOfflineStake);
  engine::SceneManager::LoadScene(Game::GAMESCENENAME, engine::LoadSceneMode::Single);
  engine::SceneManager::LoadScene(Game::GAMESCENEHUDNAME, engine::LoadSceneMode::Additive);
}

IntroStartController* BuildIntroStartScreen() {
  engine::Canvas* canvas = engine::CreateCanvas("MenuCanvas");
  FitRootCanvasToAnyWindow(canvas, false);
  GameObject* root = canvas->gameObject();
  auto* controller = root->AddComponent<IntroStartController>();

  // This green stays when the style is absent or has no current entry. The title below falls back
  // in the same way.
  Color felt{0.07f, 0.36f, 0.22f, 1};
  if (auto style = SharedStyle<UIColorStyle>("TableBackground"))
    if (const ColorStyle* entry = style->currentStyle()) felt = entry->_color;
  GameObject* screenObject = engine::CreateUIObject("MainMenu", root);
  engine::RectOf(screenObject)->SetAnchors({0, 0}, {1, 1});
  engine::RectOf(screenObject)->Stretch();
  screenObject->AddComponent<engine::Image>()->SetColor(felt);
  screenObject->AddComponent<engine::CanvasGroup>();
  auto* screen = screenObject->AddComponent<UIScreen>();
  screen->screenName = UIScreens::MainMenuScreen;
  screen->hasEntryAnimation = false;
  // InitApp shows the screen by this name, so it has to be in the controller's list by then.
  controller->screens.push_back(screen);

  GameObject* table = Node("TableTop", screenObject, {1500, 760}, {0, -40});
  auto* top = table->AddComponent<engine::Image>();
  // A lighter shade of the felt: the default green goes from 0.36 to 0.468. The radius of 380 is
  // half the height, so the table top ends in half circles.
  top->SetColor({felt.r * 1.3f, felt.g * 1.3f, felt.b * 1.3f, 1});
  top->SetCornerRadius(380);

  std::string title = "Varnel";
  if (auto data = SharedStyle<UITextDataStyle>("GameTitleText"))
    if (const TextDataStyle* entry = data->currentStyle()) title = entry->_text;
  Text(Node("Title", screenObject, {1200, 160}, {0, 400}), title, 130, Color::White());

  // The card centres fall at -165, -55, 55 and 165, symmetrical about the middle, and the tilts
  // mirror each other. Steps of 110 under a width of 170 make neighbours overlap like a fanned
  // hand.
  const float angles[] = {14, 5, -5, -14};
  for (int i = 0; i < 4; ++i) {
    GameObject* card = Node("Card", screenObject, {170, 238}, {-165.0f + 110.0f * i, 160});
    card->AddComponent<engine::Image>()->SetSprite(std::string_view("cards/back"));
    card->transform()->SetLocalEulerAngles({0, 0, angles[i]});
  }
  // The handlers hold this reference and test it, so a press that arrives after the controller is
  // gone does nothing.
  engine::Ref<IntroStartController> self(controller);
  StartButton(screenObject, "PlayButton", LKeys::STR_PLAY, {0, -140}, true)
      ->onButtonPressAction.Subscribe([self] {
        if (self) self->OnPlayButtonClick();
      });
  StartButton(screenObject, "QuitButton", LKeys::QUIT, {0, -260}, false)
      ->onButtonPressAction.Subscribe([self] {
        if (self) self->OnQuitButtonClick();
      });

  BuildCoinsPill(screenObject, {1, 1}, {-40, -40});

  if (GameSkinData::CurrentGameMode() == GameMode::Online) {
    GameObject* name = Node("PlayerName", screenObject, {600, 80}, {-380, -40});
    // Anchor and pivot both sit in the top right corner, so the name's right edge lies 380 units
    // in, leaving the corner to the coins pill. Right alignment lets a long name grow away from
    // the pill.
    engine::RectOf(name)->SetAnchors({1, 1}, {1, 1});
    engine::RectOf(name)->SetPivot({1, 1});
    controller->playerNameLabel = Text(name, PlayerProfile::playerName(), 40, Color::White());
    controller->playerNameLabel->SetAlignment(engine::TextAlign::Right);
    UIButton* guest =
        StartButton(screenObject, "GuestLoginButton", LKeys::LOGINASGUEST, {0, -380}, false);
    guest->onButtonPressAction.Subscribe([self] {
      if (self) self->OnGuestLoginButtonClick();
    });
    controller->guestLoginButton = guest->gameObject();
    // Stays hidden until ShowLoginOffer(true), which follows a failed login.
    guest->gameObject()->SetActive(false);
  }

  GameObject* privacy = Node("PrivacyButton", screenObject, {260, 72}, {0, 0});
  engine::RectOf(privacy)->SetAnchors({0, 1}, {0, 1});
  // Set after the anchors, since it counts from the top left corner. With a centred pivot it
  // leaves a margin of 40 on both sides: 170 - 130 and 76 - 36.
  engine::RectOf(privacy)->SetAnchoredPosition({170, -76});
  privacy->AddComponent<engine::Image>()->SetCornerRadius(36);
  auto* privacyButton = privacy->AddComponent<UIButton>();
  privacyButton->_style = SharedStyle<UIButtonStyle>("SecondaryButton");
  GameObject* privacyText = engine::CreateUIObject("Text", privacy);
  engine::RectOf(privacyText)->SetAnchors({0, 0}, {1, 1});
  engine::RectOf(privacyText)->Stretch();
  Text(privacyText, Game::GetLocTxt(LKeys::PRIVACY), 30, Color{0.23f, 0.18f, 0.18f, 1});
  privacyText->AddComponent<UILocalizedText>()->key = LKeys::PRIVACY;
  privacyButton->onButtonPressAction.Subscribe([self] {
    if (self) self->ShowAdMobPrivacyOptionScreen();
  });
  // Update shows it once the ads manager reports that the entry point is required.
  privacy->SetActive(false);
  controller->mPrivacyButton = privacy;

  CreateDialogBox();
  return controller;
}

}  // namespace varnel

namespace varnel {
void RegisterMenuScenes() {
  InstallPushInviteLinks();
  // Only the builder is stored here; it runs when the scene is loaded. The managers come before
  // the screen because the controller skips the login and the ads when it finds no instance.
  engine::SceneManager::Register(Game::INTROSCENENAME, [] {
    BuildIntroManagers();
    PlayFabManager::Create();
    PushNotificationManager::Create();
    AdsManager::Create();
    BuildIntroStartScreen();
  });
  engine::SceneManager::Register(Game::GAMESCENEHUDNAME, BuildGameSceneHud);
}
}  // namespace varnel
