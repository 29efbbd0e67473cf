// The guest profile as a player meets it, on the virtual clock: the guest window's checks in
// their order, the profile window, the profile editor with its avatar restore, and logout back
// to the login screen. Taps go through the hit test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/core/game.h"
#include "game/core/player_preference.h"
#include "game/menus/guest_profile_windows.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/services/player_profile.h"
#include "game/services/playfab_manager.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_style.h"
#include "platform/device_facts.h"
#include "tests/menu_test_fixture.h"

using namespace varnel;

namespace {

const std::string kGuest = "Windows/GuestLoginWindow/Panel/Body/";
const std::string kProfile = "Windows/ProfileWindow/Panel/Body/";
const std::string kUpdate = "Windows/UpdateProfileWindow/Panel/Body/";

class GuestProfileTest : public varnel::testing::MenuTest {
 protected:
  // Types into a field after emptying it, as a player clears it first.
  void Retype(const std::string& path, const std::string& text) {
    engine::GameObject* o = engine::HeadlessHost::Find(Path(path));
    ASSERT_TRUE(o);
    o->GetComponent<engine::InputField>()->SetText("");
    TypeInto(path, text);
  }
  // Submits and expects the error dialog with this text; the window stays open.
  void ExpectRefused(const std::string& submit, LKeys error, UIWindows window) {
    ASSERT_TRUE(Tap(submit));
    ASSERT_TRUE(RunUntilDialog());
    EXPECT_EQ(probe_.lastDialog()->title, TitleCase(LKeys::ALERT));
    EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(error));
    AnswerAndSettle(DialogProbe::Reply::Confirm);
    EXPECT_TRUE(WindowOpen(window));
  }
  void OpenProfile() {
    ASSERT_TRUE(Tap("MainMenu/Buttons/ProfileButton"));
    ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::ProfileWindow); }, 2));
    Settle();
  }
  void OpenEditor() {
    ASSERT_TRUE(Tap(kProfile + "UpdateProfileButton"));
    ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::UpdateProfileWindow); }, 2));
    Settle();
    EXPECT_FALSE(WindowOpen(UIWindows::ProfileWindow));
  }
  std::string FieldText(const std::string& path) const {
    engine::GameObject* o = engine::HeadlessHost::Find(Path(path));
    return o ? o->GetComponent<engine::InputField>()->text() : "<none>";
  }
  // The avatars of a grid whose background shows the choice.
  std::vector<int> ChosenAvatars(const std::vector<engine::Ref<UIGuestAvatar>>& items) const {
    std::vector<int> chosen;
    const ColorStyle* selected = menu()->_guestAvatarSelectedColor->currentStyle();
    // The colour the item's button rests at, once no finger or pointer is over it.
    for (const auto& item : items)
      if (item && selected &&
          item->gameObject()->GetComponent<UIButton>()->baseColor() == selected->_color)
        chosen.push_back(item->index);
    return chosen;
  }
  server::store::PlayerRecord StoredPlayer() {
    auto player = backend_->store().GetPlayer(PlayerProfile::playFabID());
    EXPECT_TRUE(player.ok());
    return player.ok() ? player.value() : server::store::PlayerRecord{};
  }
};

TEST_F(GuestProfileTest, TheOnlineGuestWindowChecksAvatarThenLengthThenWordsAndKeepsTheText) {
  UseSkin(1);
  platform::DeviceFacts::SetReachabilityOverride(true);
  PlayerPreference::defaultLangSelected(true);  // straight to the guest window
  Boot();
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::GuestLoginWindow); }, 4));
  Settle();
  // Every avatar starts unchosen.
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), -1);

  // A good name before any avatar: the avatar is asked for first.
  TypeInto(kGuest + "NameField", "Mirabel");
  ExpectRefused(kGuest + "SubmitButton", LKeys::CHOOSESUITABLEAVATAR, UIWindows::GuestLoginWindow);
  EXPECT_EQ(FieldText(kGuest + "NameField"), "Mirabel");

  // The avatar is stored as it is tapped, before any name is accepted.
  ASSERT_TRUE(Tap(kGuest + "AvatarStrip/Avatars/Avatar5"));
  Settle();
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), 5);
  Retype(kGuest + "NameField", "Zo\xC3\xAB");  // the accented letter is dropped: too short
  ExpectRefused(kGuest + "SubmitButton", LKeys::PLAYERNAMEERROR, UIWindows::GuestLoginWindow);
  Retype(kGuest + "NameField", "big shit");
  ExpectRefused(kGuest + "SubmitButton", LKeys::BADWORDINNAME, UIWindows::GuestLoginWindow);
  EXPECT_FALSE(PlayFabManager::loggedInToCurrentSession());

  // Spaces around and between the words are tidied; the login runs behind the splash.
  Retype(kGuest + "NameField", "  Anna   Lena! ");
  ASSERT_TRUE(Tap(kGuest + "SubmitButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::SplashScreen; }, 2));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 4));
  Settle();
  EXPECT_FALSE(WindowOpen(UIWindows::GuestLoginWindow));
  EXPECT_EQ(PlayerProfile::playerName(), "Anna Lena");
  host_.RunFor(1);
  EXPECT_EQ(StoredPlayer().displayName, "Anna Lena");
  EXPECT_EQ(StoredPlayer().avatarUrl, "5");
}

TEST_F(GuestProfileTest, TheOfflineSkinAsksNoAvatarAndNoWordFilterAndClosesTheWindow) {
  Boot();
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::GuestLoginWindow); }, 3));
  Settle();
  TypeInto(kGuest + "NameField", "ab!");
  ExpectRefused(kGuest + "SubmitButton", LKeys::PLAYERNAMEERROR, UIWindows::GuestLoginWindow);
  Retype(kGuest + "NameField", "big shit");
  ASSERT_TRUE(Tap(kGuest + "SubmitButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 3));
  Settle();
  EXPECT_FALSE(WindowOpen(UIWindows::GuestLoginWindow));
  EXPECT_EQ(PlayerProfile::playerName(), "big shit");
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), -1);
  // The field holds at most 20 characters.
  auto* field =
      engine::HeadlessHost::Find(Path(kGuest + "NameField"))->GetComponent<engine::InputField>();
  field->SetText("");
  field->Type("abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(field->text(), "abcdefghijklmnopqrst");
}

TEST_F(GuestProfileTest, TheProfileWindowShowsTheAccountAndCopiesItsId) {
  PlayerProfile::guestAvatarIndex(3);
  PlayerProfile::playerName("Mirabel Santos");
  ASSERT_NO_FATAL_FAILURE(BootOnlineWithSavedLogin());
  PlayerProfile::playerXP(1250);
  PlayerProfile::gamesPlayed(17);
  PlayerProfile::gamesWon(9);
  OpenProfile();
  EXPECT_EQ(LabelText(kProfile + "Name"), "Mirabel Santos");  // the whole name, not six letters
  EXPECT_EQ(LabelText(kProfile + "Coins/Amount"), "1,000");
  EXPECT_EQ(LabelText(kProfile + "GamesPlayed/Value"), "17");
  EXPECT_EQ(LabelText(kProfile + "GamesWon/Value"), "9");
  // 1250 points lie between 1100 (the ninth level as players count) and 1350.
  EXPECT_EQ(LabelText(kProfile + "Level"), Game::GetLocTxt(LKeys::LEVEL) + ": 9\nXP: 1250/1350");
  host_.RunFor(1.6);
  auto* slider =
      engine::HeadlessHost::Find(Path(kProfile + "LevelSlider"))->GetComponent<engine::Slider>();
  EXPECT_NEAR(slider->value(), 150.0f / 250.0f, 0.01f);
  // The picture of avatar 3, and no wait indicator once it is there.
  auto* picture = engine::HeadlessHost::Find(Path(kProfile + "PictureRing/Picture"))
                      ->GetComponent<engine::Image>();
  EXPECT_EQ(picture->sprite(), PlayerProfile::GetProfileSprite(3, false));
  EXPECT_FALSE(Active(kProfile + "PictureRing/Loader"));

  const std::string id = PlayerProfile::playFabID();
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(LabelText(kProfile + "Account/Id"), Game::GetLocTxt(LKeys::PROFILEID) + ": " + id);
  EXPECT_FALSE(Active(kProfile + "Account/CopiedHint"));
  ASSERT_TRUE(Tap(kProfile + "Account/CopyButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return Active(kProfile + "Account/CopiedHint"); }, 1));
  EXPECT_EQ(bridge_->ClipboardText(), id);
  auto* hint = engine::HeadlessHost::Find(Path(kProfile + "Account/CopiedHint"))
                   ->GetComponent<engine::Label>();
  host_.RunFor(0.05);
  EXPECT_GT(hint->color().a, 0.8f);
  host_.RunFor(1.2);
  EXPECT_LT(hint->color().a, 0.05f);  // faded out
}

TEST_F(GuestProfileTest, ASavedChangeReachesTheBackendAndTheHeader) {
  PlayerProfile::guestAvatarIndex(3);
  PlayerProfile::playerName("Mirabel");
  ASSERT_NO_FATAL_FAILURE(BootOnlineWithSavedLogin());
  OpenProfile();
  OpenEditor();
  EXPECT_EQ(FieldText(kUpdate + "NameField"), "Mirabel");
  EXPECT_EQ(ChosenAvatars(menu()->updateGuestAvatars), std::vector<int>{3});
  Retype(kUpdate + "NameField", "Quentin 7");
  ASSERT_TRUE(Tap(kUpdate + "AvatarStrip/Avatars/Avatar8"));
  Settle();
  EXPECT_EQ(ChosenAvatars(menu()->updateGuestAvatars), std::vector<int>{8});
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), 3);  // nothing stored before the save
  ASSERT_TRUE(Tap(kUpdate + "SaveButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::ProfileWindow); }, 2));
  Settle();
  EXPECT_FALSE(WindowOpen(UIWindows::UpdateProfileWindow));
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), 8);
  EXPECT_EQ(LabelText(kProfile + "Name"), "Quentin 7");
  EXPECT_EQ(LabelText("MainMenu/Header/Profile/Name"), "Quenti");
  auto* header = engine::HeadlessHost::Find(Path("MainMenu/Header/Profile/AvatarRing/Avatar"))
                     ->GetComponent<engine::Image>();
  EXPECT_EQ(header->sprite(), PlayerProfile::GetProfileSprite(8, false));
  host_.RunFor(1);
  EXPECT_EQ(StoredPlayer().displayName, "Quentin 7");
  EXPECT_EQ(StoredPlayer().avatarUrl, "8");
}

TEST_F(GuestProfileTest, LeavingTheEditorTakesBackAnAvatarOfARefusedSaveAndForgetsTheTap) {
  PlayerProfile::guestAvatarIndex(3);
  PlayerProfile::playerName("Mirabel");
  ASSERT_NO_FATAL_FAILURE(BootOnlineWithSavedLogin());
  OpenProfile();
  OpenEditor();
  ASSERT_TRUE(Tap(kUpdate + "AvatarStrip/Avatars/Avatar6"));
  Settle();
  Retype(kUpdate + "NameField", "Al");
  ExpectRefused(kUpdate + "SaveButton", LKeys::PLAYERNAMEERROR, UIWindows::UpdateProfileWindow);
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), 6);  // stored before the name was tested
  Retype(kUpdate + "NameField", "Mira shit");
  ExpectRefused(kUpdate + "SaveButton", LKeys::BADWORDINNAME, UIWindows::UpdateProfileWindow);

  // The back key leaves the editor for the profile window with the old avatar.
  host_.PressBack();
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::ProfileWindow); }, 2));
  Settle();
  EXPECT_FALSE(WindowOpen(UIWindows::UpdateProfileWindow));
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), 3);
  EXPECT_EQ(PlayerProfile::playerName(), "Mirabel");

  // A tap left unsaved is not saved by a later visit; the close button leaves as the back key.
  OpenEditor();
  ASSERT_TRUE(Tap(kUpdate + "AvatarStrip/Avatars/Avatar10"));
  Settle();
  ASSERT_TRUE(Tap("Windows/UpdateProfileWindow/Panel/CloseButtonAnchor/CloseButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::ProfileWindow); }, 2));
  Settle();
  OpenEditor();
  Retype(kUpdate + "NameField", "Mirabella");
  ASSERT_TRUE(Tap(kUpdate + "SaveButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::ProfileWindow); }, 2));
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), 3);
  EXPECT_EQ(PlayerProfile::playerName(), "Mirabella");
}

TEST_F(GuestProfileTest, APlayerWithoutAnAvatarCanChooseOneInTheEditor) {
  PlayerProfile::playerName("Mirabel");
  ASSERT_NO_FATAL_FAILURE(BootOnlineWithSavedLogin());
  ASSERT_EQ(PlayerProfile::guestAvatarIndex(), -1);
  OpenProfile();
  // No avatar chosen: the window and the header show the stand-in the lists show for this
  // player, not a wait indicator that never ends or an empty circle.
  const engine::SpritePtr standIn = PlayerProfile::StandInProfileSprite(PlayerProfile::playFabID());
  ASSERT_NE(standIn, nullptr);
  EXPECT_FALSE(Active(kProfile + "PictureRing/Loader"));
  for (const std::string& path :
       {kProfile + "PictureRing/Picture", std::string("MainMenu/Header/Profile/AvatarRing/Avatar")})
    EXPECT_EQ(engine::HeadlessHost::Find(Path(path))->GetComponent<engine::Image>()->sprite(),
              standIn)
        << path;
  OpenEditor();
  ExpectRefused(kUpdate + "SaveButton", LKeys::CHOOSESUITABLEAVATAR,
                UIWindows::UpdateProfileWindow);
  ASSERT_TRUE(Tap(kUpdate + "AvatarStrip/Avatars/Avatar0"));
  Settle();
  ASSERT_TRUE(Tap(kUpdate + "SaveButton"));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::ProfileWindow); }, 2));
  Settle();
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), 0);
  EXPECT_FALSE(Active(kProfile + "PictureRing/Loader"));
}

TEST_F(GuestProfileTest, LogoutAsksThenGoesBackToTheLoginScreenAndTheNextLoginIsTheSameAccount) {
  PlayerProfile::guestAvatarIndex(3);
  PlayerProfile::playerName("Mirabel");
  PlayerPreference::defaultLangSelected(true);
  ASSERT_NO_FATAL_FAILURE(BootOnlineWithSavedLogin());
  const std::string id = PlayerProfile::playFabID();
  OpenProfile();

  // Cancel does nothing.
  ASSERT_TRUE(Tap(kProfile + "LogoutButton"));
  ASSERT_TRUE(RunUntilDialog());
  EXPECT_EQ(probe_.lastDialog()->body, Game::GetLocTxt(LKeys::AREYOUSURETOLOGOUT));
  AnswerAndSettle(DialogProbe::Reply::Other);
  EXPECT_TRUE(WindowOpen(UIWindows::ProfileWindow));
  EXPECT_TRUE(PlayerPreference::isLoggedIn());

  ASSERT_TRUE(Tap(kProfile + "LogoutButton"));
  ASSERT_TRUE(RunUntilDialog());
  AnswerAndSettle(DialogProbe::Reply::Confirm);
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::LoginScreen; }, 3));
  ASSERT_TRUE(host_.RunUntil([&] { return WindowOpen(UIWindows::GuestLoginWindow); }, 3));
  Settle();
  EXPECT_FALSE(WindowOpen(UIWindows::ProfileWindow));
  EXPECT_FALSE(PlayerPreference::isLoggedIn());
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), -1);
  EXPECT_EQ(FieldText(kGuest + "NameField"), "");
  EXPECT_TRUE(ChosenAvatars(menu()->guestAvatars).empty());
  EXPECT_EQ(menu()->guestAvatars.size(), 12u);

  // The guest window logs in again: the same device, the same account, the main menu.
  TypeInto(kGuest + "NameField", "Mirabel");
  ASSERT_TRUE(Tap(kGuest + "AvatarStrip/Avatars/Avatar7"));
  Settle();
  ASSERT_TRUE(Tap(kGuest + "SubmitButton"));
  ASSERT_TRUE(host_.RunUntil([] { return Game::uiScreen() == UIScreens::MainMenuScreen; }, 6));
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  EXPECT_EQ(PlayerProfile::playFabID(), id);
  EXPECT_EQ(PlayerProfile::guestAvatarIndex(), 7);
}

}  // namespace
