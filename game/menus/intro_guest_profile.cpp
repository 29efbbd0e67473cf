// The guest profile of the menu: the avatar grids, the name entry before the first login, the
// profile window, the profile editor and logout.
#include <charconv>
#include <string>

#include "engine/tween/tween_targets.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/widgets.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/menus/coins_pill.h"
#include "game/menus/guest_profile_windows.h"
#include "game/menus/intro_login.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/menu_widgets.h"
#include "game/menus/profile_rules.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_box.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_sound.h"
#include "game/ui/ui_window.h"

namespace varnel {

namespace {

// The normalized position an avatar strip is set to before it is seen. In the editor the strip
// then glides from here to 0, which hints to the player that it can be scrolled.
constexpr float kStripStart = 0.3f;

// Without a loaded skin the mode counts as Offline, so the name entry then skips the network check
// and finishes without a backend login.
GameMode SkinMode() {
  const GameSkins* skins = GameSkinData::gameSkin();
  return skins ? skins->currentGameData().gameMode() : GameMode::Offline;
}

// Without a loaded skin the count is 0, and BuildGrid then creates no items.
std::size_t AvatarCount() {
  const GameSkins* skins = GameSkinData::gameSkin();
  return skins ? skins->currentGameData().guestAvatars().size() : 0;
}

// The style's current entry decides the colour; the fallback is used when there is no style or the
// style has no current entry. A null image is accepted, which lets PaintAvatars be called with no
// chosen item.
void Paint(engine::Image* image, const std::shared_ptr<const UIColorStyle>& style,
           engine::Color fallback) {
  if (!image) return;
  const ColorStyle* entry = style ? style->currentStyle() : nullptr;
  const engine::Color color = entry ? entry->_color : fallback;
  image->SetColor(color);
  // The item's button brings its own colour back after a press: it must keep this one.
  if (auto* button = image->gameObject()->GetComponent<UIButton>()) button->SetBaseColor(color);
}

// The shortest decimal form of a whole or fractional number ("2000", "12.5").
std::string Shortest(float value) {
  // The buffer is long enough for the shortest form of any float. The string is built from the
  // start and end pointers because to_chars writes no terminating zero.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// Fills a grid with one item per skin picture; a tap on an item calls select.
void BuildGrid(IntroScreenUIController* c, engine::GameObject* parent,
               std::vector<engine::Ref<UIGuestAvatar>>& items,
               void (IntroScreenUIController::*select)(engine::Image*, int)) {
  // Without a parent or a template the grid stays empty. Items are only appended here, so a caller
  // that rebuilds a grid must first destroy the old items and clear the list, as
  // ShowUpdateProfileWindow does.
  if (!parent || !c->_guestAvatarPrefab) return;
  const std::size_t count = AvatarCount();
  for (std::size_t i = 0; i < count; ++i) {
    engine::GameObject* o = engine::Instantiate(c->_guestAvatarPrefab, parent);
    o->SetName("Avatar" + std::to_string(i));
    o->SetActive(true);
    auto* item = o->GetComponent<UIGuestAvatar>();
    // The item's place in the skin's list doubles as the avatar's identity: it picks the picture
    // here and is the number later stored in the profile and sent to the backend.
    item->index = static_cast<int>(i);
    if (item->avatarSprite)
      item->avatarSprite->SetSprite(PlayerProfile::GetProfileSprite(item->index, false));
    // The tap handler holds a reference to the item rather than copies of its parts, and checks it
    // when the tap comes. The selection method is passed in as a member pointer, so the login grid
    // and the editor share this builder though they treat a tap differently.
    engine::Ref<UIGuestAvatar> ref(item);
    menu::OnClick(o->GetComponent<UIButton>(), c, [c, ref, select] {
      if (ref) (c->*select)(ref->bgSprite.get(), ref->index);
    });
    items.emplace_back(item);
  }
}

}  // namespace

// Shows at most one item as chosen. All items are first reset to the deselected colour and the
// chosen one is painted last; in the other order the reset would wipe the choice, as the chosen
// background belongs to the same list. Passing null clears the highlight.
void IntroScreenUIController::PaintAvatars(const std::vector<engine::Ref<UIGuestAvatar>>& items,
                                           engine::Image* chosen) {
  for (const auto& item : items)
    if (item) Paint(item->bgSprite.get(), _guestAvatarDeselectedColor, {1, 1, 1, 1});
  Paint(chosen, _guestAvatarSelectedColor, menu::kGold);
}

void IntroScreenUIController::ScrollAvatarStrip(engine::ScrollRect* strip) {
  if (!strip) return;
  engine::Ref<engine::ScrollRect> ref(strip);
  // The running glide is stopped first, otherwise two tweens would write different positions to a
  // strip in the same frame.
  avatarScroll_.Kill();
  avatarScroll_ = engine::Tweens::Value(
                      kStripStart, 0, 1.0,
                      [ref](float v) {
                        if (ref) ref->SetHorizontalNormalizedPosition(v);
                      },
                      strip)
                      .SetEase(engine::Ease::InOutCirc);
}

// --- the login grid and the first entry ---

void IntroScreenUIController::SetupGuestAvatars() {
  // The template has to be set before BuildGrid, which does nothing without one. The editor's grid
  // uses the same template field and does not set it itself.
  if (!_guestAvatarPrefab) _guestAvatarPrefab = menu::BuildGuestAvatarItem;
  BuildGrid(this, _guestAvatarParent.get(), guestAvatars, &IntroScreenUIController::SelectAvatar);
  if (_avatarScrollView) _avatarScrollView->SetHorizontalNormalizedPosition(kStripStart);
}

// Only repaints. The stored avatar index is left alone, so logout resets that separately.
void IntroScreenUIController::DeselectGuestAvatars() {
  PaintAvatars(guestAvatars, nullptr);
}

// The tap is written to the profile at once, and SubmitUserName reads it back from there. The
// editor differs: its taps wait in a field until Save.
void IntroScreenUIController::SelectAvatar(engine::Image* spriteBG, int index) {
  PaintAvatars(guestAvatars, spriteBG);
  PlayerProfile::guestAvatarIndex(index);
  PlayOneShot(AudioClips::ButtonTap);
}

// The button's entry point: it checks the connection and passes the field's text to the overload
// that does the work. That overload makes no connection check of its own.
void IntroScreenUIController::SubmitUserName() {
  // A skin without the backend never asks for the network.
  if (SkinMode() == GameMode::Online && !CheckIfConnectedToInternet(true)) return;
  if (_guestNameInputField) SubmitUserName(_guestNameInputField->text());
}

void IntroScreenUIController::ShowProfileError(LKeys key) {
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(key), Game::GetLocTxt(LKeys::OK),
                  nullptr);
}

void IntroScreenUIController::SubmitUserName(const std::string& typed) {
  // The cleaned name, not the typed one, is what gets checked and stored, so a name that is
  // reduced by cleaning is judged by what is left of it.
  const std::string name = profile::CleanPlayerName(typed);
  const GameMode mode = SkinMode();
  // An error holds the key of the message to show. Returning here leaves the window open and the
  // name unstored, so the player can correct the entry and submit again.
  if (auto error = profile::GuestEntryError(name, PlayerProfile::guestAvatarIndex(), mode)) {
    ShowProfileError(*error);
    return;
  }
  PlayerProfile::playerName(name);
  // An offline skin has no backend to answer, so the login is recorded locally and the menu
  // continues straight away.
  if (mode == GameMode::Offline) {
    PlayerPreference::isLoggedIn(true);
    PlayerPreference::loginType(LoginType::Guest);
    HideWindow(UIWindows::GuestLoginWindow);
    ContinueToMainMenu();
    return;
  }
  // Subscribed before the login can start, so that its completion finds a listener.
  SubscribeSetupComplete();
  engine::Ref<IntroScreenUIController> self(this);
  // Kept in a variable because two paths end in it: directly when the splash is already showing,
  // or after the change to it. The controller is checked again at each step, since the steps run
  // later as callbacks.
  auto login = [self] {
    if (!self) return;
    self->ShowStatus(LKeys::LOGGINGIN);
    IntroLogin::Login(LoginType::Guest);
  };
  HideWindow(UIWindows::GuestLoginWindow, nullptr, [self, login] {
    if (!self) return;
    // The login starts once the splash shows, so its answer never meets a screen change.
    if (Game::uiScreen() == UIScreens::SplashScreen)
      login();
    else
      self->ShowScreen(UIScreens::SplashScreen, nullptr, login);
  });
}

// --- the profile window ---

void IntroScreenUIController::ShowPlayerProfileWindow() {
  // The session check runs only when the connection check has passed, and if either fails the
  // window is not opened.
  if (!CheckIfConnectedToInternet(true) || !CheckIfLoggedInToCurrentSession(true)) return;
  ShowWindow(UIWindows::ProfileWindow);
  if (_updateProfileButton) _updateProfileButton->SetActive(true);
  if (_profileWindowEditNameButton) _profileWindowEditNameButton->SetActive(true);
  if (_profileWindowPlayerNameLabel)
    _profileWindowPlayerNameLabel->SetText(PlayerProfile::playerName());
  if (_profileWindowPlayerCoinsLabel)
    _profileWindowPlayerCoinsLabel->SetText(CoinsText(PlayerProfile::totalCoins()));
  if (_profileWindowGamePlayedStatsLabel)
    _profileWindowGamePlayedStatsLabel->SetText(std::to_string(PlayerProfile::gamesPlayed()));
  if (_profileWindowGamesWonStatsLabel)
    _profileWindowGamesWonStatsLabel->SetText(std::to_string(PlayerProfile::gamesWon()));
  engine::Ref<IntroScreenUIController> self(this);
  // Switched on before the request, because a callback that ran immediately would switch it off
  // first and the indicator would then turn for good.
  if (_profileLoader) _profileLoader->SetActive(true);
  PlayerProfile::GetLocalPlayerPictureOrStandIn([self](engine::SpritePtr picture) {
    if (!self || !picture) return;
    if (self->_profileWindowPlayerProfileSprite) {
      self->_profileWindowPlayerProfileSprite->SetSprite(picture);
      // The image was built with a beige placeholder colour; white shows the picture without a
      // tint.
      self->_profileWindowPlayerProfileSprite->SetColor(engine::Color::White());
    }
    if (self->_profileLoader) self->_profileLoader->SetActive(false);
  });
  if (_accountIDCopiedHintText) _accountIDCopiedHintText->gameObject()->SetActive(false);
  // Emptied so that a level from an earlier visit is not shown while the new one is awaited.
  if (_profileWindowPlayerLevelLabel) _profileWindowPlayerLevelLabel->SetText("");
  if (_accountIDLabel)
    _accountIDLabel->SetText(Game::GetLocTxt(LKeys::PROFILEID) + ": " + PlayerProfile::playFabID());
  Game::GetPlayerLevel([self](int level, float progress, bool, float xp, float nextXp) {
    if (!self) return;
    // Levels count from 0 inside; the player reads them from 1, as the header shows them.
    if (self->_profileWindowPlayerLevelLabel)
      self->_profileWindowPlayerLevelLabel->SetText(
          Game::GetLocTxt(LKeys::LEVEL) + ": " + std::to_string(level + 1) +
          "\nXP: " + Shortest(xp) + "/" + Shortest(nextXp));
    MoveLevelSlider(self->_profileWindowProfileLevelSlider.get(), progress,
                    self->profileLevelMove_);
  });
}

void IntroScreenUIController::CopyUserID() {
  // The copy comes before the check for the hint label, so it works even when there is no label to
  // confirm it.
  ExtensionUtils::CopyStringToClipboard(PlayerProfile::playFabID());
  engine::Label* hint = _accountIDCopiedHintText.get();
  if (!hint) return;
  hint->gameObject()->SetActive(true);
  // A second tap during the fade stops the old sequence, so the hint starts over instead of being
  // faded by both.
  copiedHint_.Kill();
  // The label's own colour is read and only its alpha is changed, so the hint keeps its green.
  engine::Color shown = hint->color();
  shown.a = 0;
  hint->SetColor(shown);
  engine::Color opaque = shown, clear = shown;
  opaque.a = 1;
  // The hint jumps to opaque in 0.01 and fades out over 1.0. Unscaled time keeps it running when
  // the game's time is slowed or stopped. The object stays active but invisible afterwards, until
  // the profile window is shown again and switches it off.
  copiedHint_ = engine::Tweens::NewSequence();
  copiedHint_.Append(engine::tween::ColorTo(hint, opaque, 0.01))
      .Append(engine::tween::ColorTo(hint, clear, 1.0))
      .SetUnscaled();
}

// --- the profile editor ---

void IntroScreenUIController::ShowUpdateProfileWindow() {
  // Ignored while a UI transition is running, so a tap cannot open the editor in the middle of it.
  if (Game::tweeningUI) return;
  // Placed at the glide's starting point before the window is shown; otherwise the strip would
  // jump there when the glide begins.
  if (_updateAvatarScrollView)
    _updateAvatarScrollView->SetHorizontalNormalizedPosition(kStripStart);
  engine::Ref<IntroScreenUIController> self(this);
  ShowWindow(UIWindows::UpdateProfileWindow, [self] {
    if (self) self->ScrollAvatarStrip(self->_updateAvatarScrollView.get());
  });
  // The avatar on entry, remembered so that CloseUpdateProfileWindow can put it back.
  _tmpGuestAvatarIndex = PlayerProfile::guestAvatarIndex();
  // A tap left unsaved by an earlier visit is not this visit's choice.
  _selectedUpdatePlayerProfileIndex = -1;
  for (const auto& item : updateGuestAvatars)
    if (item) {
      // Off at once, so a lookup by name this frame finds only the new items.
      item->gameObject()->SetActive(false);
      engine::Destroy(item->gameObject());
    }
  // The list must be empty before BuildGrid appends to it; the range check and the highlight below
  // rely on an item's position in the list being its avatar index.
  updateGuestAvatars.clear();
  BuildGrid(this, _updateGuestAvatarParent.get(), updateGuestAvatars,
            &IntroScreenUIController::SelectUpdateAvatar);
  PaintAvatars(updateGuestAvatars, nullptr);
  if (_updateGuestNameInputField) _updateGuestNameInputField->SetText(PlayerProfile::playerName());
  // A stored index of -1, or one past the end of this skin's list such as 9 with 8 pictures,
  // highlights nothing. The item is painted directly instead of through SelectUpdateAvatar, which
  // would play the tap sound and count as a new choice.
  const int current = PlayerProfile::guestAvatarIndex();
  if (current >= 0 && static_cast<std::size_t>(current) < updateGuestAvatars.size() &&
      updateGuestAvatars[static_cast<std::size_t>(current)])
    Paint(updateGuestAvatars[static_cast<std::size_t>(current)]->bgSprite.get(),
          _guestAvatarSelectedColor, menu::kGold);
}

// The choice is only remembered here; UpdateProfile writes it to the profile when the player
// saves.
void IntroScreenUIController::SelectUpdateAvatar(engine::Image* spriteBG, int index) {
  PaintAvatars(updateGuestAvatars, spriteBG);
  _selectedUpdatePlayerProfileIndex = index;
  PlayOneShot(AudioClips::ButtonTap);
}

void IntroScreenUIController::SubmitUpdateUserName() {
  if (!_updateGuestNameInputField || !CheckIfConnectedToInternet(true)) return;
  UpdateProfile(_updateGuestNameInputField->text());
}

void IntroScreenUIController::UpdateProfile(const std::string& typed) {
  const std::string name = profile::CleanPlayerName(typed);
  // The tapped avatar is stored before the checks, so a player who had none can choose one
  // here; a refused name leaves it stored until the window is left.
  if (_selectedUpdatePlayerProfileIndex >= 0) {
    PlayerProfile::guestAvatarIndex(_selectedUpdatePlayerProfileIndex);
    // Used up once stored, so a second Save without a new tap goes on with the avatar already in
    // the profile. For example, with avatar 2 stored, a tap on 5 and a refused name leave 5
    // stored; correcting the name then saves 5, while closing the editor brings back 2.
    _selectedUpdatePlayerProfileIndex = -1;
  }
  if (auto error = profile::UpdateEntryError(name, PlayerProfile::guestAvatarIndex())) {
    ShowProfileError(*error);
    return;
  }
  PlayerProfile::playerName(name);
  // The backend's avatar URL field carries the index as text, such as "5", rather than an address.
  PlayFabManager::UpdateUserAvatarURL(std::to_string(PlayerProfile::guestAvatarIndex()));
  PlayFabManager::UpdateUserTitleDisplayName(name);
  engine::Ref<IntroScreenUIController> self(this);
  // Asked for after the new avatar is stored, so the main menu's picture follows the change.
  // Without a picture the old one stays.
  PlayerProfile::GetLocalPlayerPictureOrStandIn([self](engine::SpritePtr picture) {
    if (self && picture && self->_mainMenuProfileImage)
      self->_mainMenuProfileImage->SetSprite(picture);
  });
  ShowPlayerProfileWindow();
}

void IntroScreenUIController::CloseUpdateProfileWindow() {
  // An avatar stored by a save whose name was refused is taken back.
  PlayerProfile::guestAvatarIndex(_tmpGuestAvatarIndex);
  _selectedUpdatePlayerProfileIndex = -1;
  // The window is looked up before hiding starts, so the callback can tell whether the active
  // window is still this one and leaves a different active window untouched.
  UIWindow* window = GetWindow(UIWindows::UpdateProfileWindow);
  engine::Ref<IntroScreenUIController> self(this);
  engine::Ref<UIWindow> closing(window);
  HideWindow(UIWindows::UpdateProfileWindow, [self, closing] {
    if (!self) return;
    // The window on its way out is no longer the one a new window closes.
    if (closing && Game::activeWindow.get() == closing.get()) Game::activeWindow = nullptr;
    self->ShowPlayerProfileWindow();
  });
}

// --- logout ---

void IntroScreenUIController::LogOutFromPlayfab() {
  engine::Ref<IntroScreenUIController> self(this);
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::AREYOUSURETOLOGOUT),
                  Game::GetLocTxt(LKeys::LOGOUT), Game::GetLocTxt(LKeys::CANCEL),
                  [self](bool response, bool) {
                    // Cancelling changes nothing: the login state, the avatar and the name field
                    // are touched only after a confirmed answer.
                    if (!response || !self) return;
                    if (self->_guestNameInputField) self->_guestNameInputField->SetText("");
                    PlayerPreference::isLoggedIn(false);
                    // -1 stands for no avatar chosen, so the previous player's picture is not
                    // carried into the next guest entry.
                    PlayerProfile::guestAvatarIndex(-1);
                    // The steps are chained through callbacks: the profile window goes, the login
                    // screen comes, and only then are the grid's highlight and the login buttons
                    // reset.
                    self->HideWindow(UIWindows::ProfileWindow, nullptr, [self] {
                      if (!self) return;
                      self->ShowScreen(UIScreens::LoginScreen, nullptr, [self] {
                        if (!self) return;
                        self->DeselectGuestAvatars();
                        self->ShowLoginScreenButtons(false);
                      });
                    });
                    // The next guest login leads to the main menu again.
                    self->SubscribeSetupComplete();
                  });
}

}  // namespace varnel
