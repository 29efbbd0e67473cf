/*
 * Builds a small menu scene in code and opens the quit question over it, so the dialog can be seen
 * in place. BuildPreview makes the canvas, the controller, one screen with its decoration and
 * buttons, and last the dialog box. When the controller starts the app it shows that screen and
 * queues the question. Colours, texts and button looks come from shared styles, with plain values
 * standing in where a style or its current entry is absent.
 */
#include "game/ui/ui_preview_scene.h"

#include "engine/assets/fonts.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_template.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_text.h"

namespace varnel {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The back key closes the question, as the menu's handler does.
class PreviewController : public UIController {
 public:
  // With no dialog open the back key does nothing. Closing goes through the cancel callback, so
  // the question counts as cancelled rather than answered.
  void HandleBack() override {
    if (DialogBox::showingDialog()) DialogBox::CloseDialogWithCancelCallback();
  }
  void InitApp() override {
    UIController::InitApp();
    ShowScreen(UIScreens::MainMenuScreen);
    // The question waits 0.3 seconds, so the menu is already up when it opens over it.
    ExtensionUtils::InvokeDelayed(
        this,
        [] {
          DialogBox::Show(Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION),
                          Game::GetLocTxt(LKeys::YES), Game::GetLocTxt(LKeys::NO), nullptr, false,
                          true);
        },
        0.3f);
  }
};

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
  // The label takes no taps, so a tap on a button's text reaches the button behind it.
  label->SetRaycastTarget(false);
  return label;
}

// Builds a button with a stretched text child. The corner radius of 48 is half the height of 96,
// which rounds the ends fully.
void MenuButton(GameObject* parent, const char* name, LKeys key, Vector2 position, bool primary) {
  GameObject* o = Node(name, parent, {560, 96}, position);
  o->AddComponent<engine::Image>()->SetCornerRadius(48);
  o->AddComponent<UIButton>()->_style =
      SharedStyle<UIButtonStyle>(primary ? "PrimaryButton" : "SecondaryButton");
  GameObject* t = engine::CreateUIObject("Text", o);
  engine::RectOf(t)->SetAnchors({0, 0}, {1, 1});
  engine::RectOf(t)->Stretch();
  Text(t, Game::GetLocTxt(key), 40, primary ? Color::White() : Color{0.23f, 0.18f, 0.18f, 1});
  auto* text = t->AddComponent<UIText>();
  // Only a primary button's text gets a style; a secondary one keeps the dark colour set on the
  // label above.
  if (primary) text->_style = SharedStyle<UITextStyle>("ButtonText");
  t->AddComponent<UILocalizedText>()->key = key;
}

void BuildPreview() {
  engine::Canvas* canvas = engine::CreateCanvas("MenuCanvas");
  GameObject* root = canvas->gameObject();
  auto* controller = root->AddComponent<PreviewController>();

  // Fallback colour, kept when the style is absent or has no current entry.
  Color felt{0.06f, 0.23f, 0.37f, 1};
  if (auto style = SharedStyle<UIColorStyle>("TableBackground"))
    if (const ColorStyle* entry = style->currentStyle()) felt = entry->_color;
  GameObject* screenObject = engine::CreateUIObject("MainMenu", root);
  engine::RectOf(screenObject)->SetAnchors({0, 0}, {1, 1});
  engine::RectOf(screenObject)->Stretch();
  screenObject->AddComponent<engine::Image>()->SetColor(felt);
  screenObject->AddComponent<engine::CanvasGroup>();
  auto* screen = screenObject->AddComponent<UIScreen>();
  // The same id that PreviewController::InitApp asks for; the two must stay equal. Without an
  // entry animation the screen appears at once and takes no tween lock.
  screen->screenName = UIScreens::MainMenuScreen;
  screen->hasEntryAnimation = false;
  controller->screens.push_back(screen);

  // A lighter table top behind the cards.
  GameObject* table = Node("TableTop", screenObject, {1500, 760}, {0, -40});
  auto* top = table->AddComponent<engine::Image>();
  // Each channel is raised by 35 percent, so the top follows whatever felt colour was chosen: a
  // blue of 0.37 becomes about 0.5.
  top->SetColor({felt.r * 1.35f, felt.g * 1.35f, felt.b * 1.35f, 1});
  top->SetCornerRadius(380);

  std::string title = "Varnel";
  if (auto data = SharedStyle<UITextDataStyle>("GameTitleText"))
    if (const TextDataStyle* entry = data->currentStyle()) title = entry->_text;
  Text(Node("Title", screenObject, {1200, 160}, {0, 400}), title, 130, Color::White());

  const float angles[] = {14, 5, -5, -14};
  for (int i = 0; i < 4; ++i) {
    // The four cards sit 110 apart at x -165, -55, 55 and 165, centred on the screen. They are 170
    // wide, so neighbours overlap like a fanned hand.
    GameObject* card = Node("Card", screenObject, {170, 238}, {-165.0f + 110.0f * i, 160});
    card->AddComponent<engine::Image>()->SetSprite(std::string_view("cards/back"));
    card->transform()->SetLocalEulerAngles({0, 0, angles[i]});
  }
  MenuButton(screenObject, "PlayButton", LKeys::STR_PLAY, {0, -110}, true);
  MenuButton(screenObject, "FriendsButton", LKeys::STR_PLY_WITH_FRNDS, {0, -225}, true);
  MenuButton(screenObject, "SettingsButton", LKeys::SETTINGS, {0, -340}, false);

  GameObject* coins = Node("Coins", screenObject, {300, 80}, {-40, -40});
  auto* coinsRect = engine::RectOf(coins);
  // With anchor and pivot both in the top right corner, the position of -40, -40 is an inset of 40
  // from each of those edges.
  coinsRect->SetAnchors({1, 1}, {1, 1});
  coinsRect->SetPivot({1, 1});
  auto* pill = coins->AddComponent<engine::Image>();
  pill->SetColor({0, 0, 0, 0.35f});
  pill->SetCornerRadius(40);
  Node("Coin", coins, {64, 64}, {-100, 0})
      ->AddComponent<engine::Image>()
      ->SetSprite(std::string_view("ui/coin"));
  Text(Node("Amount", coins, {180, 70}, {40, 0}), "2,500", 40, Color::White());

  CreateDialogBox();
}
}  // namespace

// Only registers the builder under its scene name; nothing is built until that scene is loaded.
void RegisterUIPreviewScenes() {
  engine::SceneManager::Register(kDialogPreviewScene, BuildPreview);
}

}  // namespace varnel
