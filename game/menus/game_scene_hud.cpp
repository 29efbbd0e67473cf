#include "game/menus/game_scene_hud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/fonts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/menus/friends_panel.h"
#include "game/menus/game_scene_ui_controller.h"
#include "game/menus/invite_friends_button.h"
#include "game/menus/menu_widgets.h"
#include "game/menus/rules_texts.h"
#include "game/menus/ui_chat_panel.h"
#include "game/menus/ui_game_notification.h"
#include "game/menus/ui_game_over_panel.h"
#include "game/table/table_layout.h"
#include "game/ui/flash_clip_player.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_root_scaler.h"
#include "game/ui/ui_screen.h"
#include "game/ui/ui_window.h"

namespace varnel {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace menu;

constexpr Color kGlass{0.02f, 0.06f, 0.05f, 0.62f};
constexpr Color kChatBlue{0.16f, 0.52f, 0.88f, 1};
constexpr Color kGameOverCoins{0.62f, 0.42f, 0.04f, 1};
constexpr Color kGameOverWait{0.16f, 0.13f, 0.12f, 0.72f};
// The emoji the chat window offers, by the index their tag carries.
constexpr int kEmojiShown = 8;

// A node anchored to a corner (or an edge's middle) of its parent, its pivot at the same point.
GameObject* Anchored(const char* name, GameObject* parent, Vector2 anchor, Vector2 size,
                     Vector2 offset) {
  GameObject* o = Node(name, parent, size);
  auto* rect = engine::RectOf(o);
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(anchor);
  rect->SetAnchoredPosition(offset);
  return o;
}

// Shrinks a panel to fit its parent (a narrow or portrait window), never grows it.
class FitInParent : public engine::Component {
 public:
  engine::Vector2 margin{40, 40};
  void LateUpdate() override {
    auto* rect = engine::RectOf(gameObject());
    auto* parent =
        rect && gameObject()->parent() ? engine::RectOf(gameObject()->parent()) : nullptr;
    if (!parent || rect->width() <= 0 || rect->height() <= 0) return;
    const float k = std::min({1.0f, (parent->width() - margin.x) / rect->width(),
                              (parent->height() - margin.y) / rect->height()});
    if (std::abs(gameObject()->transform()->localScale().x - k) > 1e-4f)
      gameObject()->transform()->SetLocalScale({k, k, 1});
  }
};

GameObject* Fitted(GameObject* panel) {
  panel->AddComponent<FitInParent>();
  return panel;
}

GameObject* Screen(GameSceneUIController* c, GameObject* root, const char* name, UIScreens id) {
  return c->AddScreen(root, name, id, 40, false);
}

// A dark pill with a picture and a number: the coins and the pot.
constexpr Vector2 kPillSize{240, 76};
constexpr Vector2 kRoundButtonSize{84, 84};

engine::Label* Pill(GameObject* parent, const char* name, const char* sprite) {
  GameObject* pill = Node(name, parent, kPillSize);
  Fill(pill, kGlass, kPillSize.y / 2);
  GameObject* icon = Node("Icon", pill, {58, 58}, {-80, 0});
  auto* image = icon->AddComponent<engine::Image>();
  image->SetSprite(std::string_view(sprite));
  image->SetRaycastTarget(false);
  GameObject* amount = Node("Amount", pill, {156, 64}, {30, 0});
  engine::Label* label = Text(amount, "0", 36, Color::White());
  label->SetRaycastTarget(false);
  return label;
}

// Where the gameplay screen's controls stand, in world units from the centre as the table's own
// groups are placed, so they keep clear of them in both orientations at any window shape. In
// landscape the table's score and trump panels take the top corners and the hand the bottom
// middle: the coins, the pot and the buttons stack in the bottom-right corner, beside a full
// fourteen-card hand and under the bid controls, and the ping sits at the top between the
// partner's seat and the trump panel. In portrait they form a row under the two panels, left
// of the change-trump button, with the ping under the pot. Both keep clear of the notice
// banner, which drops from the top middle over the partner's seat.
struct HudPlace {
  engine::Vector3 landscape, portrait;
};
constexpr HudPlace kCoinsPlace{{8.2f, -4.94f, 0}, {-0.6f, 7.14f, 0}};
constexpr HudPlace kPotPlace{{8.2f, -4.08f, 0}, {-3.12f, 7.14f, 0}};
constexpr HudPlace kPausePlace{{8.98f, -3.14f, 0}, {-4.88f, 7.14f, 0}};
constexpr HudPlace kChatPlace{{8.0f, -3.14f, 0}, {1.16f, 7.14f, 0}};
constexpr HudPlace kPingPlace{{4.75f, 5.05f, 0}, {-3.12f, 6.5f, 0}};

void Place(TableLayout* layout, GameObject* o, const HudPlace& place) {
  layout->Place(o, place.landscape, place.portrait);
}

void BuildGameplayScreen(GameSceneUIController* c, GameObject* root, TableLayout* layout) {
  GameObject* s = Screen(c, root, "GameplayScreen", UIScreens::GameplayScreen);
  // The table's own view: there at once, with the table, and back at once after the pause.
  s->GetComponent<UIScreen>()->hasEntryAnimation = false;
  UIButton* pause =
      TextButton(s, "PauseButton", "II", kRoundButtonSize, {}, ButtonLook::Dark, 36);
  Place(layout, pause->gameObject(), kPausePlace);
  OnClick(pause, c, [c] { c->TogglePauseScreen(); });
  c->_gamePlayScreenCoinsLabel = Pill(s, "Coins", "ui/coin");
  Place(layout, c->_gamePlayScreenCoinsLabel->gameObject()->parent(), kCoinsPlace);
  c->_gamePlayBetCoinsLabel = Pill(s, "Pot", "ui/chips");
  Place(layout, c->_gamePlayBetCoinsLabel->gameObject()->parent(), kPotPlace);
  GameObject* ping = Node("Ping", s, {240, 40});
  Place(layout, ping, kPingPlace);
  engine::Label* pingLabel = Text(ping, "", 26, {1, 1, 1, 0.75f}, engine::TextAlign::Center, false);
  pingLabel->SetRaycastTarget(false);
  c->_pingLabel = pingLabel;
  GameObject* chat = Node("ChatButton", s, kRoundButtonSize);
  Place(layout, chat, kChatPlace);
  Fill(chat, kChatBlue, kRoundButtonSize.y / 2);
  auto* chatButton = chat->AddComponent<UIButton>();
  chatButton->_hasAnimationOnEnable = false;
  GameObject* bubble = Node("Glyph", chat, {58, 58});
  auto* bubbleImage = bubble->AddComponent<engine::Image>();
  bubbleImage->SetSprite(std::string_view("ui/chat"));
  bubbleImage->SetRaycastTarget(false);
  bubble->SetTag(Game::TAG_NONBUTTONCHILDTAG);
  OnClick(chatButton, c, [c] { c->ShowChatWindow(); });
  c->_chatButton = chat;
}

// A row of the pause panel: a button with a tick mark at its right end.
UIButton* ToggleRow(GameObject* panel, const char* name, LKeys key, Vector2 position,
                    engine::Ref<GameObject>& tick) {
  UIButton* row = Button(panel, name, key, {560, 96}, position, ButtonLook::Light, 38);
  GameObject* box = Node("Box", row->gameObject(), {56, 56}, {236, 0});
  Fill(box, {0.86f, 0.80f, 0.68f, 1}, 12)->SetRaycastTarget(false);
  GameObject* mark = Node("Tick", box, {40, 40});
  Fill(mark, {0.16f, 0.55f, 0.33f, 1}, 8)->SetRaycastTarget(false);
  tick = mark;
  return row;
}

// A screen that dims the table under a titled panel of the given size; returns the panel.
GameObject* PanelScreen(GameSceneUIController* c, GameObject* root, const char* name, UIScreens id,
                        Vector2 size, LKeys title) {
  GameObject* s = Screen(c, root, name, id);
  Fill(s, {0.01f, 0.04f, 0.03f, 0.66f});
  GameObject* panel = Fitted(Node("Panel", s, size));
  Fill(panel, kPanel, 36);
  LocText(Node("Title", panel, {size.x - 200, 90}, {0, size.y / 2 - 80}), title, 58, kInk);
  return panel;
}

void BuildPauseScreen(GameSceneUIController* c, GameObject* root) {
  GameObject* panel =
      PanelScreen(c, root, "PauseScreen", UIScreens::PauseScreen, {1240, 660}, LKeys::GAMEPAUSED);
  Fill(Node("Rule", panel, {1144, 4}, {0, 194}), kPanelRule)->SetRaycastTarget(false);
  UIButton* resume =
      Button(panel, "ResumeButton", LKeys::RESUME, {560, 96}, {-300, 90}, ButtonLook::Primary, 46);
  OnClick(resume, c, [c] { c->TogglePauseScreen(); });
  UIButton* quit =
      Button(panel, "QuitButton", LKeys::QUIT, {560, 96}, {300, 90}, ButtonLook::Dark, 46);
  OnClick(quit, c, [c] { c->QuitGame(); });
  UIButton* music =
      ToggleRow(panel, "MusicButton", LKeys::MUSIC, {-300, -60}, c->_toggleMusicTickMark);
  OnClick(music, c, [c] { c->ToggleMusic(); });
  UIButton* sfx = ToggleRow(panel, "SFXButton", LKeys::SFX, {300, -60}, c->_toggleSFXTickMark);
  OnClick(sfx, c, [c] { c->ToggleSFX(); });
  UIButton* rules = Button(panel, "RulesButton", LKeys::GAMERULES, {560, 96}, {-300, -200},
                           ButtonLook::Secondary, 38);
  OnClick(rules, c, [c] { c->ShowGameRulesWindow(); });
  UIButton* howTo = Button(panel, "HowToPlayButton", LKeys::HOWTOPLAY, {560, 96}, {300, -200},
                           ButtonLook::Secondary, 38);
  OnClick(howTo, c, [c] { c->ShowHowToPlayWindow(); });
}

// The game's outcome over the final score: the emblem and its clip, who won, the coins won, the
// wait for the next game, and the ways on.
void BuildGameOverScreen(GameSceneUIController* c, GameObject* root) {
  GameObject* panel = PanelScreen(c, root, "GameOverScreen", UIScreens::GameOverScreen, {900, 780},
                                  LKeys::STR_GAME_OVER);
  auto* over = panel->AddComponent<UIGameOverPanel>();
  UIGameOverPanel::RegisterClips();
  auto screenWith = [panel](const char* name, const char* sprite, Vector2 size) {
    GameObject* screen = Node(name, panel, {800, 300}, {0, 120});
    GameObject* emblem = Node("Emblem", screen, size);
    emblem->AddComponent<engine::Image>()->SetSprite(std::string_view(sprite));
    emblem->GetComponent<engine::Image>()->SetRaycastTarget(false);
    return std::make_pair(screen, emblem->AddComponent<FlashClipPlayer>());
  };
  auto [win, winPlayer] = screenWith("WinScreen", "table/dunlo", {260, 260});
  auto [lose, losePlayer] = screenWith("LoseScreen", "table/lost", {182, 255});
  over->winAnimationScreen = win;
  over->looseAnimationScreen = lose;
  over->winAnimation = winPlayer;
  over->loseAnimation = losePlayer;
  win->SetActive(false);
  lose->SetActive(false);
  auto line = [panel](const char* name, float y, float size, Color color, bool bold) {
    engine::Label* label =
        Text(Node(name, panel, {820, size * 1.5f}, {0, y}), "", size, color,
             engine::TextAlign::Center, bold);
    label->SetRaycastTarget(false);
    return label;
  };
  c->_gameOverOutcomeLabel = line("Outcome", -70, 46, kInk, true);
  c->_gameOverCoinsLabel = line("Coins", -132, 38, kGameOverCoins, true);
  c->_gameOverCountdownLabel = line("Countdown", -190, 30, kGameOverWait, false);
  UIButton* next = Button(panel, "ContinueButton", LKeys::CONTINUE, {380, 96}, {-210, -288},
                          ButtonLook::Primary, 42);
  OnClick(next, c, [c] { c->CloseGameOverScreen(); });
  c->_gameOverContinueButton = next->gameObject();
  UIButton* menuButton =
      Button(panel, "MenuButton", LKeys::STR_MENU, {380, 96}, {210, -288}, ButtonLook::Dark, 42);
  OnClick(menuButton, c, [c] { c->QuitGame(); });
}

void BuildRulesWindow(GameSceneUIController* c, GameObject* root, UIWindows id, LKeys title) {
  UIWindow* w = nullptr;
  GameObject* panel = Fitted(WindowFrame(root, id, title, {1640, 940}, &w));
  c->windows.emplace_back(w);
  BuildRulesPage(BodyOf(panel),
                 id == UIWindows::GameRulesWindow ? RulesPage::GameRules : RulesPage::HowToPlay);
}

GameObject* PhraseButton(GameObject* parent) {
  UIButton* button = TextButton(parent, "Phrase", "", {420, 88}, {}, ButtonLook::Light, 32);
  auto* preset = button->gameObject()->AddComponent<UIChatPreset>();
  preset->chatLabel = button->gameObject()->GetComponentInChildren<engine::Label>(true);
  engine::Ref<UIChatPreset> ref(preset);
  button->onButtonPressAction.Subscribe([ref] {
    if (ref) ref->OnChatClick();
  });
  return button->gameObject();
}

void BuildChatWindow(GameSceneUIController* c, GameObject* root) {
  UIWindow* w = nullptr;
  GameObject* panel =
      Fitted(WindowFrame(root, UIWindows::ChatWindow, LKeys::ENTERCHATTEXT, {1480, 820}, &w));
  c->windows.emplace_back(w);
  GameObject* body = BodyOf(panel);
  GameObject* phrases = Node("Phrases", body, {1380, 420}, {0, 90});
  auto* chat = panel->AddComponent<UIChatPanel>();
  chat->_chatPanelParentRect = phrases;
  chat->_chatButtonPreset = &PhraseButton;
  auto* grid = phrases->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {420, 88};
  grid->spacing = {30, 18};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  grid->childAlignment = engine::ChildAlignment::UpperCenter;
  GameObject* emoji = Node("Emoji", body, {1380, 120}, {-0, -250});
  for (int i = 0; i < kEmojiShown; ++i) {
    const std::string name = "Emoji" + std::to_string(i);
    GameObject* o =
        Node(name.c_str(), emoji, {112, 112}, {-3.5f * 150 + 150 * static_cast<float>(i), 0});
    Fill(o, Color::White(), 56);
    auto* button = o->AddComponent<UIButton>();
    button->_hasAnimationOnEnable = false;
    GameObject* face = Node("Face", o, {84, 84});
    char sprite[32];
    std::snprintf(sprite, sizeof sprite, "emoji/emoji_%02d", i);
    face->AddComponent<engine::Image>()->SetSprite(std::string_view(sprite));
    face->GetComponent<engine::Image>()->SetRaycastTarget(false);
    face->SetTag(Game::TAG_NONBUTTONCHILDTAG);
    auto* preset = o->AddComponent<UIChatPreset>();
    engine::Ref<UIChatPreset> ref(preset);
    OnClick(button, c, [ref, i] {
      if (ref) ref->SendSmily(std::to_string(i));
    });
  }
}

void BuildNoticeBanner(GameObject* root) {
  GameObject* holder = Anchored("Notice", root, {0.5f, 1}, {0, 0}, {0, 0});
  GameObject* panel = Node("Banner", holder, {760, 110});
  engine::RectOf(panel)->SetPivot({0.5f, 1});
  Fill(panel, {0.10f, 0.16f, 0.14f, 1}, 28)->SetRaycastTarget(false);
  GameObject* rim = Node("Rim", panel, {760, 6}, {0, -52});
  Fill(rim, kGold, 3)->SetRaycastTarget(false);
  engine::Label* status = Text(Node("Status", panel, {700, 90}, {0, 2}), "", 34, Color::White());
  status->SetRaycastTarget(false);
  auto* banner = holder->AddComponent<UIGameNotification>();
  banner->_notificationRoot = panel;
  banner->_statusLabel = status;
}

}  // namespace

void BuildGameSceneHud() {
  // Above the table, below the dialog layer.
  engine::Canvas* canvas = engine::CreateCanvas("HUD", 10);
  FitRootCanvasToAnyWindow(canvas, true);
  GameObject* root = canvas->gameObject();
  auto* c = root->AddComponent<GameSceneUIController>();
  BuildGameplayScreen(c, root, root->AddComponent<TableLayout>());
  BuildPauseScreen(c, root);
  BuildGameOverScreen(c, root);
  BuildRulesWindow(c, root, UIWindows::GameRulesWindow, LKeys::GAMERULES);
  BuildRulesWindow(c, root, UIWindows::HowToPlayWindow, LKeys::HOWTOPLAY);
  BuildChatWindow(c, root);
  // The friends window that invites to this table, and the button that opens it while a private
  // table waits.
  UIWindow* invite = menu::BuildFriendsInviteWindow(Stretched("Windows", root));
  menu::BuildInviteFriendsButton(invite->gameObject());
  BuildNoticeBanner(root);
}

}  // namespace varnel
