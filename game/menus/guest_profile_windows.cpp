/*
 * Builds the widget trees of the guest-login, profile and profile-editor windows in code, and the
 * avatar item that fills the two name windows' grids. Each window builder makes a frame, adds it
 * to the controller's window list, lays out the body, and writes the widgets that must be reached
 * later into the controller's fields. Taps are wired to controller methods, so nothing here reads
 * or stores profile data. The avatar grids are left empty and handed over as parents, and the text
 * labels hold placeholders until the controller fills them.
 */
#include "game/menus/guest_profile_windows.h"

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/widgets.h"
#include "game/core/game.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/menu_widgets.h"
#include "game/menus/profile_rules.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_window.h"

namespace varnel::menu {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

// Cell size and spacing feed both the strip's visible width and the grid layout, and the cell size
// also sets the avatar item's own size. Changing them here keeps the three in step.
constexpr float kAvatarCell = 150;
constexpr float kAvatarSpacing = 20;
constexpr int kAvatarColumnsShown = 6;
constexpr Color kSoftInk{0.42f, 0.38f, 0.34f, 1};

// A horizontal strip of avatars, two rows high, that scrolls when the skin has more pictures
// than six columns show. Returns the scroll view; its content "Avatars" takes the items.
engine::ScrollRect* AvatarStrip(GameObject* parent, Vector2 position, GameObject** content) {
  // Six cells and the five gaps between them: 6 * 150 + 5 * 20 = 1000. The view adds 20 to each
  // dimension, so it measures 1020 by 340 around two rows that take 2 * 150 + 20 = 320.
  const float width =
      kAvatarColumnsShown * kAvatarCell + (kAvatarColumnsShown - 1) * kAvatarSpacing;
  GameObject* view =
      Node("AvatarStrip", parent, {width + 20, 2 * kAvatarCell + kAvatarSpacing + 20}, position);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->movementType = engine::ScrollRect::Movement::Clamped;
  *content = Node("Avatars", view, {width, 2 * kAvatarCell + kAvatarSpacing});
  // The content hangs from the view's left edge with its pivot on its own left edge, so when the
  // fitter widens it, it grows to the right only and the first column stays put. The offset of 10
  // is half of the 20 the view has to spare.
  engine::RectTransform* rect = engine::RectOf(*content);
  rect->SetAnchors({0, 0.5f}, {0, 0.5f});
  rect->SetPivot({0, 0.5f});
  rect->SetAnchoredPosition({10, 0});
  auto* grid = (*content)->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {kAvatarCell, kAvatarCell};
  grid->spacing = {kAvatarSpacing, kAvatarSpacing};
  // With the rows fixed at two, more items mean more columns: 12 pictures fill the six visible
  // columns, and a 13th opens a seventh that is reached by scrolling. The horizontal fitter below
  // widens the content to match, which is what gives the scroll view something to scroll.
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
  grid->constraintCount = 2;
  grid->childAlignment = engine::ChildAlignment::MiddleLeft;
  (*content)->AddComponent<engine::ContentSizeFitter>()->horizontalFit =
      engine::ContentSizeFitter::Fit::PreferredSize;
  scroll->SetContent(rect);
  return scroll;
}

// The body both name windows share: the name field, the avatar strip and the button below.
UIButton* NameAndAvatars(GameObject* body, engine::Ref<engine::InputField>* field,
                         engine::Ref<engine::ScrollRect>* strip, GameObject** grid,
                         const char* buttonName, LKeys caption) {
  engine::InputField* name =
      Field(body, "NameField", {760, 100}, {0, 250}, LKeys::ENTERTHEGUESTNAME, 44);
  // The rules clean what is typed; the field only caps its length.
  name->SetCharacterLimit(profile::kMaxNameLength);
  *field = name;
  GameObject* pickTitle = Node("AvatarTitle", body, {1000, 60}, {0, 150});
  LocText(pickTitle, LKeys::CHOOSESUITABLEAVATAR, 32, kInk, engine::TextAlign::Center, false);
  *strip = AvatarStrip(body, {0, -45}, grid);
  // The button is returned without a tap action, because the two windows share the layout but not
  // the outcome: one submits a first login, the other saves an edit.
  return Button(body, buttonName, caption, {460, 100}, {0, -290}, ButtonLook::Primary, 44);
}

// A label over a caption, in a light box: a counter of the profile window.
engine::Label* StatBox(GameObject* parent, const char* name, LKeys caption, Vector2 position) {
  // The number sits above the centre of the box and the caption below it. Only the number's label
  // is returned, since the caption is set once from its key while the controller rewrites the
  // number whenever the profile is shown.
  GameObject* box = Node(name, parent, {330, 150}, position);
  Fill(box, {0.93f, 0.89f, 0.81f, 1}, 24)->SetRaycastTarget(false);
  engine::Label* value = Text(Node("Value", box, {300, 70}, {0, 22}), "0", 56, kInk);
  LocText(Node("Caption", box, {300, 44}, {0, -42}), caption, 28, kSoftInk,
          engine::TextAlign::Center, false);
  return value;
}

// Two overlapping sheets: the copy glyph, drawn so it needs no font.
void CopyGlyph(GameObject* button) {
  // The sheets are shifted by 6 in opposite directions, so they sit 12 apart on both axes. Both
  // are white, so the front one is a dark 30 by 36 plate with a 24 by 30 white face on it; the 3
  // units of dark left on each side are the outline that separates it from the sheet behind.
  GameObject* back = Node("Back", button, {30, 36}, {-6, 6});
  Fill(back, Color::White(), 5)->SetRaycastTarget(false);
  back->SetTag(Game::TAG_NONBUTTONCHILDTAG);
  GameObject* front = Node("Front", button, {30, 36}, {6, -6});
  Fill(front, {0.10f, 0.16f, 0.14f, 1}, 5)->SetRaycastTarget(false);
  front->SetTag(Game::TAG_NONBUTTONCHILDTAG);
  GameObject* face = Node("Face", front, {24, 30});
  Fill(face, Color::White(), 4)->SetRaycastTarget(false);
  face->SetTag(Game::TAG_NONBUTTONCHILDTAG);
}

}  // namespace

// The item is two nested discs: a corner radius of half the side makes each square round. The
// picture is 22 smaller than the 150 cell, so a ring of 11 stays visible around it, and
// recolouring that background is how a choice is shown.
GameObject* BuildGuestAvatarItem(GameObject* parent) {
  GameObject* cell = Node("Avatar", parent, {kAvatarCell, kAvatarCell});
  engine::Image* bg = Fill(cell, Color::White(), kAvatarCell / 2);
  auto* button = cell->AddComponent<UIButton>();
  button->_hasAnimationOnEnable = false;
  GameObject* face = Node("Face", cell, {kAvatarCell - 22, kAvatarCell - 22});
  engine::Image* picture = Fill(face, Color::White(), (kAvatarCell - 22) / 2);
  // The picture covers most of the cell, so it must not take the touch itself; taps are meant for
  // the button on the cell.
  picture->SetRaycastTarget(false);
  face->SetTag(Game::TAG_NONBUTTONCHILDTAG);
  // The component carries both images to the code that fills the grid. Its index stays at -1 until
  // BuildGrid assigns the item's place in the skin's list.
  auto* item = cell->AddComponent<UIGuestAvatar>();
  item->bgSprite = bg;
  item->avatarSprite = picture;
  return cell;
}

void BuildGuestLoginWindow(IntroScreenUIController* c, GameObject* parent) {
  // WindowFrame hands the window component back through this pointer, so it can be added to the
  // controller's list only after the frame is built.
  UIWindow* w = nullptr;
  GameObject* panel =
      WindowFrame(parent, UIWindows::GuestLoginWindow, LKeys::ENTERTHEGUESTNAME, {1240, 860}, &w);
  c->windows.emplace_back(w);
  GameObject* grid = nullptr;
  UIButton* submit = NameAndAvatars(BodyOf(panel), &c->_guestNameInputField, &c->_avatarScrollView,
                                    &grid, "SubmitButton", LKeys::SUBMIT);
  // The grid object is created inside NameAndAvatars and is still empty; the controller
  // instantiates the avatar items under this parent.
  c->_guestAvatarParent = grid;
  OnClick(submit, c, [c] { c->SubmitUserName(); });
}

void BuildProfileWindow(IntroScreenUIController* c, GameObject* parent) {
  UIWindow* w = nullptr;
  GameObject* panel = WindowFrame(parent, UIWindows::ProfileWindow, LKeys::PLAYER, {1400, 880}, &w);
  c->windows.emplace_back(w);
  GameObject* body = BodyOf(panel);

  // The picture in a gold ring, a wait indicator until it arrives, and the edit pencil.
  GameObject* ring = Node("PictureRing", body, {300, 300}, {-420, 120});
  // The ring is a 300 disc and the picture a 272 disc at its centre, which leaves 14 of gold
  // showing all round.
  Fill(ring, kGold, 150)->SetRaycastTarget(false);
  GameObject* picture = Node("Picture", ring, {272, 272});
  c->_profileWindowPlayerProfileSprite = Fill(picture, {0.93f, 0.89f, 0.81f, 1}, 136);
  c->_profileWindowPlayerProfileSprite->SetRaycastTarget(false);
  GameObject* loader = Node("Loader", ring, {90, 90});
  auto* spin = Fill(loader, kGold, 45);
  // Filled to three quarters, the disc has a gap, and the gap is what makes the rotation visible;
  // a full disc would look still while turning.
  spin->SetType(engine::Image::Type::Filled);
  spin->SetFillMethod(engine::Image::FillMethod::Radial360);
  spin->SetFillAmount(0.75f);
  spin->SetRaycastTarget(false);
  loader->AddComponent<RotateTransform>()->Speed = {0, 0, -300};
  // The controller switches the whole object on before it asks for the picture and off when a
  // picture arrives.
  c->_profileLoader = loader;
  UIButton* pencil = TextButton(ring, "EditNameButton", "\xE2\x9C\x8E", {90, 90}, {110, -110},
                                ButtonLook::Dark, 48);
  OnClick(pencil, c, [c] { c->ShowUpdateProfileWindow(); });
  // The button's object is kept, not just wired, because the controller switches it on again each
  // time it shows the profile.
  c->_profileWindowEditNameButton = pencil->gameObject();

  // Name, coins, level.
  GameObject* name = Node("Name", body, {720, 90}, {170, 250});
  c->_profileWindowPlayerNameLabel = Text(name, "", 60, kInk, engine::TextAlign::Left);
  // Positions count from the parent's centre. The row is 720 wide, so its left edge is at -360:
  // the 60 wide coin at -330 starts flush with it and ends at -300, and the 620 wide amount at 50
  // starts at -260, leaving a gap of 40.
  GameObject* coins = Node("Coins", body, {720, 70}, {170, 170});
  GameObject* coin = Node("Coin", coins, {60, 60}, {-330, 0});
  coin->AddComponent<engine::Image>()->SetSprite(std::string_view("ui/coin"));
  coin->GetComponent<engine::Image>()->SetRaycastTarget(false);
  GameObject* amount = Node("Amount", coins, {620, 70}, {50, 0});
  c->_profileWindowPlayerCoinsLabel = Text(amount, "", 46, kInk, engine::TextAlign::Left);
  GameObject* level = Node("Level", body, {720, 100}, {170, 70});
  // The height of 100 leaves room for two lines of this size, as the controller writes the level
  // on the first and the XP on the second.
  c->_profileWindowPlayerLevelLabel = Text(level, "", 32, kSoftInk, engine::TextAlign::Left, false);
  c->_profileWindowPlayerLevelLabel->SetWrap(true);
  GameObject* sliderObj = Node("LevelSlider", body, {720, 22}, {170, 0});
  Fill(sliderObj, {0.86f, 0.80f, 0.68f, 1}, 11)->SetRaycastTarget(false);
  GameObject* fill = Stretched("Fill", sliderObj);
  Fill(fill, kGold, 11)->SetRaycastTarget(false);
  // The slider is used as a progress bar: it drives the width of the stretched fill, and it is
  // made non-interactive so the player cannot drag it. The starting 0 is set without notifying,
  // since it is not a change of value.
  auto* slider = sliderObj->AddComponent<engine::Slider>();
  slider->SetFillRect(engine::RectOf(fill));
  slider->SetValueWithoutNotify(0);
  slider->SetInteractable(false);
  c->_profileWindowProfileLevelSlider = slider;

  // The counters.
  c->_profileWindowGamePlayedStatsLabel =
      StatBox(body, "GamesPlayed", LKeys::GAMESPLAYED, {20, -150});
  c->_profileWindowGamesWonStatsLabel =
      StatBox(body, "GamesWon", LKeys::STR_GAMES_WON, {380, -150});

  // The account id with its copy button and the hint that it was copied.
  GameObject* account = Node("Account", body, {1240, 60}, {0, -325});
  // The id ends just before its copy button, whatever its length.
  GameObject* idNode = Node("Id", account, {760, 60}, {-170, 0});
  c->_accountIDLabel = Text(idNode, "", 30, kSoftInk, engine::TextAlign::Right, false);
  // The caption is empty because CopyGlyph draws the button's face from plain shapes.
  UIButton* copy = TextButton(account, "CopyButton", "", {76, 64}, {260, 0}, ButtonLook::Dark, 30);
  CopyGlyph(copy->gameObject());
  OnClick(copy, c, [c] { c->CopyUserID(); });
  GameObject* hint = Node("CopiedHint", account, {300, 60}, {460, 0});
  c->_accountIDCopiedHintText =
      LocText(hint, LKeys::IDCOPIED, 26, {0.16f, 0.55f, 0.33f, 1}, engine::TextAlign::Left, false);
  // Hidden until CopyUserID shows it.
  hint->SetActive(false);

  // The way to the editor, and logout.
  UIButton* update = Button(body, "UpdateProfileButton", LKeys::UPDATEPROFILE, {420, 96},
                            {-420, -130}, ButtonLook::Primary, 38);
  // The same action as the pencil on the picture; both open the editor.
  OnClick(update, c, [c] { c->ShowUpdateProfileWindow(); });
  c->_updateProfileButton = update->gameObject();
  UIButton* logout = Button(body, "LogoutButton", LKeys::LOGOUT, {420, 84}, {-420, -240},
                            ButtonLook::Secondary, 34);
  OnClick(logout, c, [c] { c->LogOutFromPlayfab(); });
}

void BuildUpdateProfileWindow(IntroScreenUIController* c, GameObject* parent) {
  UIWindow* w = nullptr;
  // Unlike the other two windows, this one passes its own close action. Leaving the editor has to
  // take back an avatar that was stored but not accepted and then return to the profile window,
  // which CloseUpdateProfileWindow does.
  GameObject* panel = WindowFrame(parent, UIWindows::UpdateProfileWindow, LKeys::UPDATEPROFILE,
                                  {1240, 860}, &w, [c] { c->CloseUpdateProfileWindow(); });
  c->windows.emplace_back(w);
  GameObject* grid = nullptr;
  UIButton* save = NameAndAvatars(BodyOf(panel), &c->_updateGuestNameInputField,
                                  &c->_updateAvatarScrollView, &grid, "SaveButton", LKeys::SAVE);
  c->_updateGuestAvatarParent = grid;
  OnClick(save, c, [c] { c->SubmitUpdateUserName(); });
}

}  // namespace varnel::menu
