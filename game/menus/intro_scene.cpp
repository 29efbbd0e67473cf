/*
 * Builds the menu scene in code and registers the boot, menu and table HUD scenes.
 * RegisterMenuScenes installs the hooks and builders; when the menu scene loads, BuildIntroScene
 * creates the managers and services, then the canvas with its IntroScreenUIController, then the
 * screens and windows. The builders write the nodes they make into the controller's fields and
 * bind clicks to its methods, so it must exist before them. Siblings draw in the order of their
 * creation, which is why the background comes first and the windows follow the screens.
 */
#include "game/menus/intro_scene.h"

#include <string>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/core/game.h"
#include "game/core/player_preference.h"
#include "game/core/ui_boot_scene.h"
#include "game/menus/coins_pill.h"
#include "game/menus/daily_rewards_interface.h"
#include "game/menus/friends_panel.h"
#include "game/menus/game_redirect_system.h"
#include "game/menus/game_scene_hud.h"
#include "game/menus/guest_profile_windows.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/leaderboard_panel.h"
#include "game/menus/menu_extras_windows.h"
#include "game/menus/menu_widgets.h"
#include "game/menus/menu_windows.h"
#include "game/menus/profile_control.h"
#include "game/menus/push_invite_links.h"
#include "game/menus/ui_achievements_notification.h"
#include "game/menus/ui_achievements_panel.h"
#include "game/services/ads_manager.h"
#include "game/services/playfab_manager.h"
#include "game/services/push_notification_manager.h"
#include "game/table/game_play_script.h"
#include "game/table/table_widgets.h"
#include "game/ui/dialog_template.h"
#include "game/ui/portrait_arrangement.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_root_scaler.h"
#include "game/ui/ui_screen.h"

namespace varnel {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace menu;

// Takes the table colour of the shared style, or the built-in green when the style or its current
// entry is missing, so a scene can be built without one.
Color Felt() {
  Color felt{0.07f, 0.36f, 0.22f, 1};
  if (auto style = SharedStyle<UIColorStyle>("TableBackground"))
    if (const ColorStyle* entry = style->currentStyle()) felt = entry->_color;
  return felt;
}

// Scales the three colour channels and leaves alpha alone. Nothing is clamped: the built-in green
// of 0.36 becomes 0.425 at 1.18, but a bright felt can exceed 1.
Color Shade(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

std::string GameTitle() {
  std::string title = "Varnel";
  if (auto data = SharedStyle<UITextDataStyle>("GameTitleText"))
    if (const TextDataStyle* entry = data->currentStyle()) title = entry->_text;
  return title;
}

GameObject* Screen(IntroScreenUIController* c, GameObject* root, const char* name, UIScreens id) {
  return c->AddScreen(root, name, id, 60, id == UIScreens::MainMenuScreen);
}

// The felt, a lighter table in the middle and a soft rim.
void Background(GameObject* root) {
  // Three shades of one colour make the depth: 0.8 for the floor, 1.08 for the rim and 1.18 for
  // the surface. BuildSplash uses 1.18 again for the spinner's hub, so the two must change
  // together.
  const Color felt = Felt();
  Fill(Stretched("Felt", root), Shade(felt, 0.8f));
  GameObject* table = Node("TableTop", root, {1720, 900}, {0, -30});
  Fill(table, Shade(felt, 1.08f), 450);
  GameObject* inner = Node("TableInner", table, {1640, 820});
  Fill(inner, Shade(felt, 1.18f), 410)->SetRaycastTarget(false);
  table->GetComponent<engine::Image>()->SetRaycastTarget(false);
  // A portrait window stands the table on its end.
  ArrangeForPortrait(table)->portraitSize = engine::Vector2{960, 1640};
  ArrangeForPortrait(inner)->portraitSize = engine::Vector2{880, 1560};
}

void Title(GameObject* parent, Vector2 position, float size) {
  // Created before the title so that it draws behind it, 6 to the right and 6 below. BuildMainMenu
  // looks both nodes up by name to place them in portrait, so a renamed node would lose its
  // portrait position.
  GameObject* shadow =
      Node("TitleShadow", parent, {1400, size * 1.3f}, {position.x + 6, position.y - 6});
  Text(shadow, GameTitle(), size, {0, 0, 0, 0.35f});
  Text(Node("Title", parent, {1400, size * 1.3f}, position), GameTitle(), size, Color::White());
}

void FannedCards(GameObject* parent, Vector2 centre, float scale) {
  // The card back is fetched by name, so its sprite must be registered first. The splash and the
  // login screen both pass here, so this call has to stand being repeated.
  RegisterTableSprites();
  const float angles[] = {16, 6, -6, -16};
  for (int i = 0; i < 4; ++i) {
    // Cards sit 100 apart around the centre, the outer ones lower to form an arc. At scale 1 the x
    // offsets are -150, -50, 50 and 150, and the drops 21, 7, 7 and 21; at 1.2 the first card is
    // 180 to the left and 25.2 down.
    GameObject* card = Node(
        "Card", parent, {170 * scale, 238 * scale},
        {centre.x + (-150.0f + 100.0f * i) * scale, centre.y - std::abs(1.5f - i) * 14 * scale});
    // The back of the table's own cards.
    card->AddComponent<engine::Image>()->SetSprite(std::string_view("table/card_back"));
    card->GetComponent<engine::Image>()->SetRaycastTarget(false);
    card->transform()->SetLocalEulerAngles({0, 0, angles[i]});
  }
}

void BuildSplash(IntroScreenUIController* c, GameObject* root) {
  GameObject* s = Screen(c, root, "SplashScreen", UIScreens::SplashScreen);
  FannedCards(s, {0, 150}, 1.2f);
  Title(s, {0, -110}, 150);
  GameObject* spinner = Node("Spinner", s, {90, 90}, {0, -280});
  auto* ring = Fill(spinner, kGold, 45);
  // Three quarters of a disc with a smaller disc on top leave a broken ring, (90 - 64) / 2 = 13
  // wide. The hub has the colour of the table's surface and so looks like a hole; the gap makes
  // the turning visible.
  ring->SetType(engine::Image::Type::Filled);
  ring->SetFillMethod(engine::Image::FillMethod::Radial360);
  ring->SetFillAmount(0.75f);
  Fill(Node("Hub", spinner, {64, 64}), Shade(Felt(), 1.18f), 32);
  spinner->AddComponent<RotateTransform>()->Speed = {0, 0, -300};
  GameObject* status = Node("Status", s, {1200, 70}, {0, -380});
  c->splashScreenStatusLabel =
      Text(status, "", 36, {1, 1, 1, 0.9f}, engine::TextAlign::Center, false);
}

void LanguageGrid(IntroScreenUIController* c, GameObject* parent, Vector2 position, Vector2 cell,
                  bool splash) {
  // Sized for three columns and two rows with their gaps, two of 20 across and one of 24 down.
  // Cells of 400 by 100 give 1240 by 224, and the settings' 210 by 90 give 670 by 204, which fits
  // the 700 of its column. A seventh language would need a third row.
  GameObject* grid = Node(splash ? "LanguageButtons" : "Languages", parent,
                          {cell.x * 3 + 40, cell.y * 2 + 24}, position);
  auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
  layout->cellSize = cell;
  layout->spacing = {20, 24};
  layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 3;
  // In the order of the localisation service's codes.
  for (int code = 0; code < 6; ++code) {
    // One number is the language code, the button's slot and its place in the grid, so the codes
    // must run from 0 without gaps and both button arrays need six slots.
    const std::string name = LanguageName(code);
    UIButton* b =
        TextButton(grid, ("Lang_" + std::string(EnumName(static_cast<LanguageCode>(code)))).c_str(),
                   name, cell, {}, ButtonLook::Light, splash ? 40 : 34);
    (splash ? c->_splashscreenLangButtons : c->_langButtons)[static_cast<std::size_t>(code)] = b;
    const auto lang = static_cast<LanguageCode>(code);
    engine::Ref<IntroScreenUIController> ref(c);
    // The login variant moves on to the login buttons after the language change, so they can
    // appear in the chosen one; the settings variant stays where it is.
    OnClick(b, c, [ref, lang, splash] {
      if (!ref) return;
      ref->ChangeLanguage(lang);
      if (splash) ref->ShowLoginScreenButtons(true);
    });
  }
  // Points at the whole panel, with its heading and dark backing, rather than at the grid, so
  // hiding it through the controller leaves nothing behind.
  if (splash) c->_selectLangButtons = grid->transform()->parent()->gameObject();
}

void BuildLogin(IntroScreenUIController* c, GameObject* root) {
  GameObject* s = Screen(c, root, "LoginScreen", UIScreens::LoginScreen);
  FannedCards(s, {0, 300}, 0.8f);
  Title(s, {0, 120}, 120);
  GameObject* holder = Node("SelectLanguage", s, {1400, 420}, {0, -200});
  Fill(holder, kShade, 40)->SetRaycastTarget(false);
  // The panel is 1400 wide, more than the 1080 of a portrait window, so it is scaled by its width.
  // The number has to follow the node's size above.
  ArrangeForPortrait(holder)->portraitScale = PortraitArrangement::FitWidth(1400);
  GameObject* heading = Node("Heading", holder, {1200, 80}, {0, 150});
  LocText(heading, LKeys::SELECTLANGUAGE, 44, Color::White());
  LanguageGrid(c, holder, {0, -40}, {400, 100}, true);
  holder->SetActive(false);
}

// The header's blocks in a portrait window, where both must share 1080 reference pixels.
constexpr float kPortraitHeaderScale = 0.75f;

void HeaderBar(IntroScreenUIController* c, GameObject* s) {
  GameObject* bar = Node("Header", s, {0, 150});
  // Anchored to both top corners, so the width of 0 means the full width of the window, and the
  // pivot at the top makes the 150 hang down from the edge.
  engine::RectOf(bar)->SetAnchors({0, 1}, {1, 1});
  engine::RectOf(bar)->SetPivot({0.5f, 1});
  Fill(bar, {0, 0, 0, 0.30f});

  GameObject* profile = Node("Profile", bar, {620, 130}, {0, 0});
  engine::RectOf(profile)->SetAnchors({0, 0.5f}, {0, 0.5f});
  engine::RectOf(profile)->SetPivot({0, 0.5f});
  engine::RectOf(profile)->SetAnchoredPosition({30, 0});
  // Placed from the block's left edge (its centre is 310 in).
  GameObject* ring = Node("AvatarRing", profile, {124, 124}, {-248, 0});
  Fill(ring, kGold, 62);
  GameObject* avatar = Node("Avatar", ring, {110, 110});
  c->_mainMenuProfileImage = Fill(avatar, Color::White(), 55);
  // The texts start just right of the avatar: the ring ends at -248 + 62 = -186, and a node 300
  // wide centred at -20 begins at -170. The same x and width line up the name, the level and the
  // slider.
  GameObject* name = Node("Name", profile, {300, 56}, {-20, 26});
  c->mainMenuProfileNameLabel = Text(name, "", 42, Color::White(), engine::TextAlign::Left);
  GameObject* level = Node("Level", profile, {300, 36}, {-20, -18});
  c->levelLabel = Text(level, "", 26, {1, 1, 1, 0.8f}, engine::TextAlign::Left, false);
  GameObject* sliderObj = Node("LevelSlider", profile, {300, 18}, {-20, -48});
  Fill(sliderObj, {1, 1, 1, 0.22f}, 9);
  GameObject* fill = Stretched("Fill", sliderObj);
  Fill(fill, kGold, 9);
  auto* slider = sliderObj->AddComponent<engine::Slider>();
  slider->SetFillRect(engine::RectOf(fill));
  slider->SetValueWithoutNotify(0);
  slider->SetInteractable(false);
  c->_mainMenuProfileLevelSlider = slider;

  // A node of no size at the bar's right end, so the x of its children counts back from the
  // window's edge: the settings button at -90, 110 wide, covers -145 to -35.
  GameObject* right = Node("Right", bar, {0, 0});
  engine::RectOf(right)->SetAnchors({1, 0.5f}, {1, 0.5f});
  GameObject* pill = BuildCoinsPill(right, {1, 0.5f}, {-200, 0});
  c->mainMenuCoinsLabel = pill->GetComponentInChildren<engine::Label>();
  // The first child of the pill is taken by position, so the order of nodes in BuildCoinsPill
  // matters here.
  c->_chipsAnimation = pill->GetChild(0);
  if (auto* live = pill->GetComponentInChildren<CoinsLabel>())
    live->SetEnabled(false);  // counts up here
  BuildFreeCoinsButton(c, right, {-640, 0});
  UIButton* privacy =
      Button(right, "PrivacyButton", LKeys::PRIVACY, {220, 80}, {-890, 0}, ButtonLook::Dark, 30);
  // A portrait window is too narrow for both blocks at full size, and for the privacy button
  // beside them: it hangs under the bar's right end.
  ArrangeForPortrait(profile)->portraitScale = kPortraitHeaderScale;
  ArrangeForPortrait(right)->portraitScale = kPortraitHeaderScale;
  ArrangeForPortrait(privacy->gameObject())->portraitPosition = Vector2{-180, -150};
  OnClick(privacy, c, [c] { c->ShowAdMobPrivacyOptionScreen(); });
  privacy->gameObject()->SetActive(false);
  c->mPrivacyButton = privacy->gameObject();
  UIButton* settings = TextButton(right, "SettingsButton", "\xE2\x9A\x99", {110, 110}, {-90, 0},
                                  ButtonLook::Dark, 64);
  OnClick(settings, c, [c] { c->ShowSettingsScreen(); });
}

// The round buttons of a portrait main menu: up to five in a row, more in two rows.
void ButtonRows(GameObject* row) {
  constexpr float kStep = 190, kRowStep = 250;
  std::vector<GameObject*> shown;
  for (std::size_t i = 0; i < row->childCount(); ++i)
    if (row->GetChild(i)->activeSelf()) shown.push_back(row->GetChild(i));
  const std::size_t n = shown.size();
  // An odd number puts the extra button on top: 7 become 4 and 3, 10 become 5 and 5, while up to 5
  // stay in one row.
  const std::size_t first = n <= 5 ? n : (n + 1) / 2;
  for (std::size_t i = 0; i < n; ++i) {
    const bool top = i < first;
    const std::size_t count = top ? first : n - first;
    const float k = static_cast<float>(top ? i : i - first);
    const float y = n <= 5 ? 0.0f : (top ? kRowStep / 2 : -kRowStep / 2);
    engine::RectTransform* rect = engine::RectOf(shown[i]);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    const engine::Vector2 size = rect->sizeDelta();
    // Centres the row on its own count and then corrects for the pivot. In a row of 4 the first x
    // is (0 - 1.5) * 190 = -285; a pivot of 0.5 adds nothing, and a pivot of 0 moves the point
    // half a width to the left, where the button's edge belongs.
    rect->SetAnchoredPosition(
        {(k - static_cast<float>(count - 1) / 2) * kStep + (rect->pivot().x - 0.5f) * size.x,
         y + (rect->pivot().y - 0.5f) * size.y});
  }
}

void PlayCard(IntroScreenUIController* c, GameObject* parent, const char* name, const char* glyph,
              LKeys caption, float x, Vector2 portraitAt, Color tint, std::function<void()> fn) {
  GameObject* o = Node(name, parent, {440, 330}, {x, -20});
  ArrangeForPortrait(o)->portraitPosition = portraitAt;
  Fill(o, tint, 40);
  auto* button = o->AddComponent<UIButton>();
  button->_hasAnimationOnEnable = false;
  GameObject* badge = Node("Badge", o, {150, 150}, {0, 55});
  Fill(badge, {1, 1, 1, 0.18f}, 75)->SetRaycastTarget(false);
  badge->SetTag(Game::TAG_NONBUTTONCHILDTAG);
  Text(Node("Glyph", badge, {150, 150}), glyph, 96, Color::White());
  GameObject* text = Node("Text", o, {400, 90}, {0, -95});
  LocText(text, caption, 44, Color::White());
  OnClick(button, c, std::move(fn));
}

void BuildMainMenu(IntroScreenUIController* c, GameObject* root) {
  GameObject* s = Screen(c, root, "MainMenu", UIScreens::MainMenuScreen);
  HeaderBar(c, s);
  Title(s, {0, 290}, 130);
  // In a portrait window: the title higher, two cards side by side and one under them, and the
  // round buttons in two rows.
  for (std::size_t i = 0; i < s->childCount(); ++i) {
    GameObject* part = s->GetChild(i);
    if (part->name() == "Title") ArrangeForPortrait(part)->portraitPosition = Vector2{0, 560};
    if (part->name() == "TitleShadow") ArrangeForPortrait(part)->portraitPosition = Vector2{6, 554};
  }
  // In the wide layout, cards 440 wide at a step of 480 leave gaps of 40. In portrait the first
  // two span -455 to 455 with 30 between them, and the third, 350 lower with a height of 330,
  // clears them by 20.
  PlayCard(c, s, "PlayOfflineButton", "\xE2\x99\xA3", LKeys::OFFLINE, -480, {-235, 260},
           {0.16f, 0.55f, 0.33f, 1}, [c] { c->PlayOfflineGame(); });
  PlayCard(c, s, "PlayOnlineButton", "\xE2\x99\xA0", LKeys::ONLINE, 0, {235, 260},
           {0.14f, 0.42f, 0.68f, 1}, [c] { c->PlayOnlineRandom(); });
  PlayCard(c, s, "PlayWithFriendsButton", "\xE2\x99\xA5", LKeys::STR_PLY_WITH_FRNDS, 480, {0, -90},
           {0.70f, 0.26f, 0.28f, 1}, [c] { c->PlayOnlinePrivate(false); });

  GameObject* row = Node("Buttons", s, {1800, 210}, {0, -390});
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 30;
  layout->childAlignment = engine::ChildAlignment::MiddleCenter;
  PortraitArrangement* rows = ArrangeForPortrait(row);
  rows->portraitPosition = Vector2{0, -535};
  rows->arrangeEveryFrame = true;  // the skin shows and hides some of the buttons
  rows->onArrange = [row, layout](bool portrait) {
    // The layout group has to be off in portrait, or it would pull the buttons back into one row;
    // a window turned wide again gets it back.
    layout->SetEnabled(!portrait);
    if (portrait) ButtonRows(row);
  };
  struct Entry {
    const char* name;
    const char* glyph;
    LKeys caption;
    void (IntroScreenUIController::*open)();
    engine::Ref<GameObject>* field;
  };
  const Color iconColour{0.10f, 0.16f, 0.14f, 0.85f};
  const Entry entries[] = {
      {"ProfileButton", "\xE2\x98\xBA", LKeys::PLAYER,
       &IntroScreenUIController::ShowPlayerProfileWindow, &c->_playerProfileButton},
      {"FriendsButton", "\xE2\x99\xA5", LKeys::FRIENDS, &IntroScreenUIController::ShowFriendsWindow,
       &c->_friendsButton},
      {"LeaderboardButton", "\xE2\x98\x85", LKeys::LEADERBOARD,
       &IntroScreenUIController::ShowLeaderboardWindow, &c->_leaderboardButton},
      {"AchievementsButton", "\xE2\x99\x9B", LKeys::ACHIEVEMENTS,
       &IntroScreenUIController::ShowAchievementsWindow, &c->_achievementsButton},
      {"DailyRewardsButton", "\xE2\x9C\xA6", LKeys::DAILYREWARDS,
       &IntroScreenUIController::ShowDailyRewardsWindow, nullptr},
      {"FortuneWheelButton", "\xE2\x9C\xB7", LKeys::SPINANDWIN,
       &IntroScreenUIController::ShowFortuneWheelWindow, nullptr},
      {"GameRulesButton", "\xC2\xA7", LKeys::GAMERULES,
       &IntroScreenUIController::ShowGameRulesWindow, nullptr},
      {"HowToPlayButton", "?", LKeys::HOWTOPLAY, &IntroScreenUIController::ShowHowToPlayWindow,
       nullptr},
      {"NewsButton", "\xE2\x9C\x89", LKeys::NEWS, &IntroScreenUIController::ShowTitleNewsWindow,
       nullptr},
      {"ShareButton", "\xE2\x87\xAA", LKeys::SHARE, &IntroScreenUIController::ShareTheGame,
       &c->_shareButton},
  };
  for (const Entry& e : entries) {
    UIButton* b = IconButton(row, e.name, e.glyph, e.caption, {}, iconColour);
    // Copied out of the entry because the click comes after the local table is gone; capturing e
    // would leave a dangling reference. BuildSettings does the same for its links.
    auto open = e.open;
    OnClick(b, c, [c, open] { (c->*open)(); });
    if (e.field) *e.field = b->gameObject();
  }
}

void ToggleRow(IntroScreenUIController* c, GameObject* parent, const char* name, LKeys caption,
               float y, engine::Ref<GameObject>* tick, void (IntroScreenUIController::*toggle)()) {
  GameObject* row = Node(name, parent, {560, 100}, {0, y});
  GameObject* label = Node("Label", row, {400, 90}, {-70, 0});
  LocText(label, caption, 40, kInk, engine::TextAlign::Left);
  UIButton* box = TextButton(row, "Toggle", "", {96, 96}, {230, 0}, ButtonLook::Light, 40);
  box->gameObject()->GetComponent<engine::Image>()->SetCornerRadius(22);
  GameObject* frame = Stretched("Frame", box->gameObject(), -4);
  Fill(frame, kPanelRule, 24)->SetRaycastTarget(false);
  frame->SetTag(Game::TAG_NONBUTTONCHILDTAG);
  GameObject* mark = Node("Tick", box->gameObject(), {80, 80});
  Fill(mark, {0.16f, 0.55f, 0.33f, 1}, 18)->SetRaycastTarget(false);
  mark->SetTag(Game::TAG_NONBUTTONCHILDTAG);
  Text(Node("Check", mark, {80, 80}), "\xE2\x9C\x93", 60, Color::White());
  *tick = mark;
  // The click just calls the controller. The mark is handed out through the tick argument and does
  // not change here, so keeping it in line with the setting falls to the controller.
  OnClick(box, c, [c, toggle] { (c->*toggle)(); });
}

void BuildSettings(IntroScreenUIController* c, GameObject* root) {
  GameObject* s = Screen(c, root, "SettingsScreen", UIScreens::SettingsScreen);
  GameObject* panel = Node("Panel", s, {1560, 900}, {0, -10});
  Fill(panel, kPanel, 40);
  // A portrait window gets one tall column: the sound and languages above the links.
  ArrangeForPortrait(panel)->portraitSize = Vector2{1000, 1720};
  // Sets the position alone. A part that also changes size, like the rule, fetches the arrangement
  // component afterwards, so this must have run on it first.
  auto portrait = [](GameObject* part, Vector2 at) {
    ArrangeForPortrait(part)->portraitPosition = at;
  };
  GameObject* title = Node("Title", panel, {1000, 110}, {0, 380});
  portrait(title, {0, 790});
  LocText(title, LKeys::SETTINGS, 60, kInk);
  UIButton* back = TextButton(panel, "BackButton", "\xE2\x80\xB9", {100, 100}, {-690, 380},
                              ButtonLook::Dark, 72);
  OnClick(back, c, [c] { c->ShowScreen(UIScreens::MainMenuScreen); });
  portrait(back->gameObject(), {-410, 790});
  GameObject* rule = Node("Rule", panel, {1460, 4}, {0, 320});
  Fill(rule, kPanelRule);
  portrait(rule, {0, 720});
  rule->GetComponent<PortraitArrangement>()->portraitSize = Vector2{900, 4};

  // Side by side, the left column covers x -720 to -20 and the right one 80 to 720, within the
  // panel's 780 either way. Stacked in portrait, they cover y -20 to 680 and -770 to -70, within
  // its 860.
  GameObject* left = Node("Left", panel, {700, 700}, {-370, -60});
  portrait(left, {0, 330});
  ToggleRow(c, left, "MusicRow", LKeys::MUSIC, 260, &c->_toggleMusicTickMark,
            &IntroScreenUIController::ToggleMusic);
  ToggleRow(c, left, "SfxRow", LKeys::SFX, 140, &c->_toggleSFXTickMark,
            &IntroScreenUIController::ToggleSFX);
  GameObject* langTitle = Node("LanguageTitle", left, {600, 70}, {0, 20});
  LocText(langTitle, LKeys::CHANGELANG, 38, kInk);
  LanguageGrid(c, left, {0, -150}, {210, 90}, false);

  GameObject* version = Node("Version", panel, {300, 44}, {600, -410});
  portrait(version, {300, -820});
  c->versionLabel =
      Text(version, "", 24, {0.45f, 0.42f, 0.38f, 1}, engine::TextAlign::Right, false);

  GameObject* right = Node("Right", panel, {640, 700}, {400, -60});
  portrait(right, {0, -420});
  struct Link {
    const char* name;
    LKeys caption;
    void (IntroScreenUIController::*open)();
  };
  const Link links[] = {
      {"RulesLink", LKeys::GAMERULES, &IntroScreenUIController::ShowGameRulesWindow},
      {"HowToPlayLink", LKeys::HOWTOPLAY, &IntroScreenUIController::ShowHowToPlayWindow},
      {"FeedbackLink", LKeys::GAMEFEEDBACK, &IntroScreenUIController::ShowUserReportingWindow},
      {"TermsLink", LKeys::TERMSOFUSE, &IntroScreenUIController::ShowTermsOfUse},
      {"CommunityLink", LKeys::FACEBOOKPAGE, &IntroScreenUIController::ShowFacebookPage},
      {"MoreGamesLink", LKeys::MOREGAMES, &IntroScreenUIController::ShowMoreGamesWindow},
  };
  // Six links 108 apart are centred on the column: 270, 162, 54, -54, -162 and -270. With a height
  // of 88 they leave gaps of 20; a seventh at -378 would pass the column's lower end at -350.
  float y = 270;
  for (const Link& l : links) {
    UIButton* b = Button(right, l.name, l.caption, {560, 88}, {0, y}, ButtonLook::Secondary, 34);
    auto open = l.open;
    OnClick(b, c, [c, open] { (c->*open)(); });
    y -= 108;
  }
}

// The boot scene's picture: the splash without its spinner, so the first second is not a black
// screen. Built once the boot component has read the skin, whose felt it shows.
class BootBackdrop : public engine::Component {
 public:
  // Background, cards and title use the same numbers as BuildSplash, so the picture does not jump
  // when the menu's splash takes over. Change both together.
  void Awake() override {
    engine::Canvas* canvas = engine::CreateCanvas("BootCanvas");
    FitRootCanvasToAnyWindow(canvas, true);
    GameObject* root = canvas->gameObject();
    Background(root);
    FannedCards(root, {0, 150}, 1.2f);
    Title(root, {0, -110}, 150);
  }
};

}  // namespace

IntroScreenUIController* BuildIntroScene() {
  // Managers and services come before the canvas, so that the controller and the window builders
  // find them in place.
  BuildIntroManagers();
  InstallServiceLinks();
  PlayFabManager::Create();
  PushNotificationManager::Create();
  AdsManager::Create();
  engine::Canvas* canvas = engine::CreateCanvas("MenuCanvas");
  // A portrait window gets the portrait reference (1080 wide), and each screen and window its
  // portrait arrangement, so that nothing is the wide design shrunk to the window's width.
  FitRootCanvasToAnyWindow(canvas, true);
  GameObject* root = canvas->gameObject();
  auto* c = root->AddComponent<IntroScreenUIController>();
  root->AddComponent<GameRedirectSystem>();
  Background(root);
  BuildSplash(c, root);
  BuildLogin(c, root);
  BuildMainMenu(c, root);
  BuildSettings(c, root);

  // A common parent made after the screens, so the windows built under it lie above them.
  GameObject* windows = Stretched("Windows", root);
  c->_guestAvatarPrefab = BuildGuestAvatarItem;
  c->_guestAvatarSelectedColor = SharedStyle<UIColorStyle>("GuestAvatarSelected");
  c->_guestAvatarDeselectedColor = SharedStyle<UIColorStyle>("GuestAvatarDeselected");
  BuildGuestLoginWindow(c, windows);
  BuildProfileWindow(c, windows);
  BuildUpdateProfileWindow(c, windows);
  BuildBetWindow(c, windows);
  BuildCodeEnterWindow(c, windows);
  BuildRulesWindow(c, windows, UIWindows::GameRulesWindow, LKeys::GAMERULES);
  BuildRulesWindow(c, windows, UIWindows::HowToPlayWindow, LKeys::HOWTOPLAY);
  BuildFeedbackWindow(c, windows);
  BuildFriendsWindow(c, windows);
  BuildLeaderboardWindow(c, windows);
  c->_dailyRewards = BuildDailyRewardsWindow(c, windows, root);
  BuildAchievementsWindow(c, windows);
  BuildFortuneWheel(c, windows);
  BuildTitleNewsWindow(c, windows);
  BuildLumoAdsWindow(c, windows);
  const std::pair<UIWindows, LKeys> later[] = {
      {UIWindows::StoreWindow, LKeys::STORE},
  };
  for (const auto& [id, title] : later) BuildPlaceholderWindow(c, windows, id, title);
  BuildAchievementsNotification();
  CreateDialogBox();
  return c;
}

// Has to run before one of these scenes is loaded by name. It builds no scene itself: the
// registered functions do so when their scene is loaded.
void RegisterMenuScenes() {
  engine::SceneManager::Register(UIBootScene::kSceneName, [] {
    // The order matters: the boot component reads the skin, and the backdrop takes its felt and
    // title from the shared styles as it awakes.
    GameObject::Create("Boot")->AddComponent<UIBootScene>();
    GameObject::Create("BootBackdrop")->AddComponent<BootBackdrop>();
  });
  InstallPushInviteLinks();
  InstallProfileControl();
  InstallDailyRewardsCommands();
  // Lets the table's share reach the menu's method through a plain function link; the method is
  // static, so it works with no menu in the scene.
  GamePlayScript::shareRoomCodeLink = IntroScreenUIController::ShareRoomCode;
  engine::SceneManager::Register(Game::INTROSCENENAME, [] { BuildIntroScene(); });
  engine::SceneManager::Register(Game::GAMESCENEHUDNAME, [] {
    BuildGameSceneHud();
    BuildAchievementsNotification();  // the table completes achievements
  });
}

}  // namespace varnel
