// The fortune wheel window's scene: the wheel with its eight sectors and pointer, the coin
// total and change, the two spin buttons and the free-spin countdown.
#include <cmath>
#include <string>

#include "engine/assets/fonts.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/menus/fortune_wheel_manager.h"
#include "game/menus/fortune_wheel_rules.h"
#include "game/ui/portrait_arrangement.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_text.h"
#include "game/ui/ui_window.h"

namespace varnel {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Colours are red, green, blue and alpha, each from 0 to 1.
constexpr Color kCream{1.0f, 0.96f, 0.85f, 1};
constexpr Color kDarkText{0.23f, 0.18f, 0.18f, 1};

// One wheel sector: reward is the coin amount shown on the label and paid by the callback, and
// weight is copied into the manager's Probability. The weights in the table below add up to 1100,
// so they can't be read as percentages.
struct SectorData {
  int reward;
  int weight;
};
// Larger prizes come up less often.
constexpr SectorData kSectors[] = {{100, 200}, {250, 160}, {50, 220}, {500, 90},
                                   {150, 180}, {1000, 40}, {75, 200}, {2000, 10}};

// The window root alone doesn't come through here, because it stretches over its parent instead of
// having a fixed size and place.
GameObject* Node(const char* name, GameObject* parent, Vector2 size, Vector2 position) {
  GameObject* o = engine::CreateUIObject(name, parent);
  engine::RectOf(o)->SetSizeDelta(size);
  engine::RectOf(o)->SetAnchoredPosition(position);
  return o;
}

// Raycasts are off so that a caption lying over a button never catches the tap meant for the
// button.
engine::Label* Text(GameObject* o, const std::string& text, float size, Color color) {
  auto* label = o->AddComponent<engine::Label>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetFontStyle(engine::kFontBold);
  label->SetAlignment(engine::TextAlign::Center);
  label->SetVerticalAlignment(engine::TextVAlign::Middle);
  label->SetRaycastTarget(false);
  return label;
}

// Returns the button and hands its caption back through label, which must not be null. The caption
// starts empty, so the caller has to set it or pass it on to the manager. A corner radius of 55 is
// half the height of 110, which rounds the ends fully.
UIButton* SpinButton(GameObject* parent, const char* name, Vector2 position, bool primary,
                     engine::Label** label) {
  GameObject* o = Node(name, parent, {420, 110}, position);
  o->AddComponent<engine::Image>()->SetCornerRadius(55);
  auto* button = o->AddComponent<UIButton>();
  button->_style = SharedStyle<UIButtonStyle>(primary ? "PrimaryButton" : "SecondaryButton");
  // The paid button's caption sits 40 to the right, to make room for the coin icon that the window
  // builder places at -130.
  GameObject* t = Node("Text", o, {300, 100}, {primary ? 0.0f : 40.0f, 0});
  *label = Text(t, "", 42, primary ? Color::White() : kDarkText);
  // Only the primary caption takes the shared text style; the other one keeps kDarkText.
  auto* text = t->AddComponent<UIText>();
  if (primary) text->_style = SharedStyle<UITextStyle>("ButtonText");
  return button;
}
}  // namespace

// Builds the whole window under parent, fills in the manager's references on the way and returns
// the manager. The window is left hidden, so the caller has to have it shown.
FortuneWheelManager* BuildFortuneWheelWindow(GameObject* parent) {
  GameObject* window = engine::CreateUIObject("FortuneWheelWindow", parent);
  engine::RectOf(window)->SetAnchors({0, 0}, {1, 1});
  engine::RectOf(window)->Stretch();
  // The scrim takes every tap outside the panel, so the menu beneath stays still.
  window->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.6f});
  window->AddComponent<engine::CanvasGroup>();
  auto* asWindow = window->AddComponent<UIWindow>();
  asWindow->windowName = UIWindows::FortuneWheelWindow;
  asWindow->panelEntryPos = {0, -160};
  asWindow->panelExitPos = {0, -160};
  asWindow->showBannerAd = false;
  auto* manager = window->AddComponent<FortuneWheelManager>();
  manager->fortuneWheelWindow = window;
  // The callbacks below hold this reference and test it first, so a press that arrives after the
  // manager is gone does nothing.
  engine::Ref<FortuneWheelManager> self(manager);

  GameObject* panel = Node("Panel", window, {1240, 700}, {0, 0});
  // The width given here repeats the panel's own width of 1240; change both together.
  ArrangeForPortrait(panel)->portraitScale = PortraitArrangement::FitWidth(1240);
  auto* back = panel->AddComponent<engine::Image>();
  back->SetColor({0.10f, 0.26f, 0.18f, 0.97f});
  back->SetCornerRadius(48);

  // The sector labels are children of this object and turn with it. The pointer hangs on the panel
  // instead, so it stays put while the wheel spins.
  GameObject* circle = Node("Circle", panel, {560, 560}, {-300, -20});
  circle->AddComponent<engine::Image>()->SetSprite(std::string_view("ui/fortune_wheel"));
  manager->Circle = circle;
  const int count = static_cast<int>(std::size(kSectors));
  for (int i = 0; i < count; ++i) {
    // Turning the wheel by the sector's angle brings the sector under the pointer at the top.
    const double a = WheelSectorAngle(i, count) * M_PI / 180.0;
    // Sine gives x and cosine gives y, so angle 0 is at the top and angles grow clockwise. An
    // angle of 90 puts the label at (175, 0), to the right of the centre.
    GameObject* value =
        Node("Sector", circle, {170, 60},
             {static_cast<float>(175 * std::sin(a)), static_cast<float>(175 * std::cos(a))});
    // The opposite turn keeps the top of each number facing the rim, so the number under the
    // pointer reads upright.
    value->transform()->SetLocalEulerAngles(
        {0, 0, static_cast<float>(-WheelSectorAngle(i, count))});
    FortuneWheelSector sector;
    sector.ValueTextObject = Text(value, std::to_string(kSectors[i].reward), 40, Color::White());
    sector.RewardValue = kSectors[i].reward;
    sector.Probability = kSectors[i].weight;
    // Copied by value, since the callback runs long after the loop variable is gone.
    const int reward = kSectors[i].reward;
    sector.RewardCallback = [self, reward] {
      if (self) self->RewardCoins(reward);
    };
    // Sectors are added in table order, so the index in this list is also the index that gives the
    // sector's angle.
    manager->Sectors.push_back(sector);
  }
  // The wheel's top edge is at -20 + 280 = 260, so a pointer centred at 262 straddles the rim.
  Node("Pointer", panel, {64, 80}, {-300, 262})
      ->AddComponent<engine::Image>()
      ->SetSprite(std::string_view("ui/wheel_pointer"));

  Text(Node("Title", panel, {560, 80}, {290, 270}), Game::GetLocTxt(LKeys::SPINANDWIN), 56, kCream);
  GameObject* coins = Node("Coins", panel, {420, 96}, {290, 160});
  auto* pill = coins->AddComponent<engine::Image>();
  pill->SetColor({0, 0, 0, 0.35f});
  pill->SetCornerRadius(48);
  Node("Coin", coins, {70, 70}, {-150, 0})
      ->AddComponent<engine::Image>()
      ->SetSprite(std::string_view("ui/coin"));
  manager->CurrentCoinsText =
      Text(Node("Amount", coins, {280, 90}, {40, 0}), "", 48, Color::White());
  GameObject* delta = Node("DeltaCoins", panel, {300, 70}, {290, 80});
  manager->DeltaCoinsText = Text(delta, "", 46, {1.0f, 0.85f, 0.3f, 1});
  // Hidden until there is a change in coins to show.
  delta->SetActive(false);

  engine::Label* freeText = nullptr;
  // Both spin buttons stand on the same spot, so showing one means hiding the other. That choice
  // is left to the manager, as neither is hidden here.
  manager->FreeTurnButton = SpinButton(panel, "FreeTurnButton", {290, -40}, true, &freeText);
  freeText->SetText(Game::GetLocTxt(LKeys::SPINANDWIN));
  engine::Label* paidText = nullptr;
  UIButton* paid = SpinButton(panel, "PaidTurnButton", {290, -40}, false, &paidText);
  manager->PaidTurnButton = paid;
  // Left empty here, unlike the free button's caption, and handed to the manager to fill in.
  manager->paidTurnText = paidText;
  GameObject* icon = Node("Icon", paid->gameObject(), {64, 64}, {-130, 0});
  auto* iconImage = icon->AddComponent<engine::Image>();
  iconImage->SetSprite(std::string_view("ui/coin"));
  iconImage->SetRaycastTarget(false);
  manager->paidTurnButtonChildImage = iconImage;
  // Both buttons call the same method without saying which was pressed, so the manager must tell a
  // free spin from a paid one by its own state.
  for (UIButton* button : {manager->FreeTurnButton.get(), paid})
    button->onButtonPressAction.Subscribe([self] {
      if (self) self->TurnWheelButtonClick();
    });

  GameObject* timer = Node("NextTurnTimer", panel, {480, 120}, {290, -170});
  Text(Node("Label", timer, {480, 50}, {0, 28}), Game::GetLocTxt(LKeys::NEXTFREETURN), 32, kCream);
  manager->NextFreeTurnTimerText =
      Text(Node("Time", timer, {480, 60}, {0, -28}), "", 46, Color::White());
  // Caption and time share this parent, so the countdown can be switched on or off as one.
  manager->NextTurnTimerWrapper = timer;

  // Same size and centre as the wheel, with a radius of half the width, so the glow is a disc that
  // covers it exactly.
  GameObject* win = Node("SpinComplete", panel, {560, 560}, {-300, -20});
  auto* glow = win->AddComponent<engine::Image>();
  glow->SetColor({1.0f, 0.85f, 0.3f, 0.25f});
  glow->SetCornerRadius(280);
  glow->SetRaycastTarget(false);
  win->SetActive(false);
  manager->spinCompleteAnimation = win;

  GameObject* close = Node("CloseButton", panel, {84, 84}, {580, 310});
  close->AddComponent<engine::Image>()->SetCornerRadius(42);
  auto* closeButton = close->AddComponent<UIButton>();
  closeButton->_style = SharedStyle<UIButtonStyle>("SecondaryButton");
  Text(Node("Text", close, {84, 84}, {0, 0}), "X", 44, kDarkText);
  closeButton->onButtonPressAction.Subscribe([self] {
    if (self) self->ClosePanel();
  });

  // Hidden only after everything is wired, so the first showing finds the manager's references
  // set.
  window->SetActive(false);
  return manager;
}

}  // namespace varnel
