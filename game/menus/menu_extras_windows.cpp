/*
 * Builds the extra pieces of the menu scene below a given parent and hands them to the controller:
 * windows join c->windows, while the labels, the banner, the button, the clip player and the wheel
 * go into its fields. A second build overwrites those fields. The free-coins glow is driven by a
 * clip that is registered once under a name and painted frame by frame through a callback.
 */
#include "game/menus/menu_extras_windows.h"

#include <cmath>
#include <memory>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"
#include "game/menus/fortune_wheel_manager.h"
#include "game/menus/intro_screen_ui_controller.h"
#include "game/menus/menu_widgets.h"
#include "game/ui/flash_clip_player.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_window.h"

namespace varnel::menu {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

// One pulse lasts this many frames; the cosine below uses the same number as its period, so the
// loop closes without a jump.
constexpr int kPulseFrames = 36;

// The glow behind the button: a slow gold pulse while a video is ready, nothing at rest.
void RegisterFreeChipsClip() {
  // A second build finds the clip by name and leaves it alone.
  if (FlashClips::Find(kFreeChipsClip)) return;
  auto clip = std::make_shared<FlashClip>();
  clip->name = kFreeChipsClip;
  clip->sequences = {{IntroScreenUIController::REWARDADENABLEDKEY, kPulseFrames, 24},
                     {IntroScreenUIController::REWARDADDISABLEDKEY, 1, 24}};
  clip->showFrame = [](GameObject* target, const FlashClip::Sequence& sequence, int frame) {
    auto* image = target->GetComponent<engine::Image>();
    if (!image) return;
    // Any sequence but the enabled one clears the glow and resets the scale, so a pulse cut off
    // midway leaves nothing behind.
    if (sequence.name != IntroScreenUIController::REWARDADENABLEDKEY) {
      image->SetColor({1, 1, 1, 0});
      target->transform()->SetLocalScale(engine::Vector3::One());
      return;
    }
    // The wave is 0 at frame 0, 0.5 at frame 9 and 1 at frame 18, which moves alpha from 0.15 to
    // 0.60 and scale from 1 to 1.10.
    const float wave = 0.5f - 0.5f * std::cos(6.2831853f * frame / kPulseFrames);
    image->SetColor({1.0f, 0.86f, 0.35f, 0.15f + 0.45f * wave});
    const float scale = 1.0f + 0.10f * wave;
    target->transform()->SetLocalScale({scale, scale, 1});
  };
  FlashClips::Register(clip);
}

}  // namespace

void BuildTitleNewsWindow(IntroScreenUIController* c, GameObject* parent) {
  UIWindow* w = nullptr;
  GameObject* panel = WindowFrame(parent, UIWindows::TitleNewsWindow, LKeys::NEWS, {1240, 800}, &w);
  c->windows.emplace_back(w);
  GameObject* body = BodyOf(panel);
  GameObject* title = Node("NewsTitle", body, {1100, 90}, {0, 250});
  c->_titleNewsTitleText = Text(title, "", 46, kInk);
  Fill(Node("Rule", body, {900, 3}, {0, 195}), kPanelRule)->SetRaycastTarget(false);
  GameObject* text = Node("NewsBody", body, {1060, 470}, {0, -50});
  engine::Label* label = Text(text, "", 34, kInk, engine::TextAlign::Left, false);
  // Text makes one vertically centred line; a news body needs wrapping and a start at the top.
  label->SetWrap(true);
  label->SetVerticalAlignment(engine::TextVAlign::Top);
  c->_titleNewsBodyText = label;
}

void BuildLumoAdsWindow(IntroScreenUIController* c, GameObject* parent) {
  UIWindow* w = nullptr;
  GameObject* panel =
      WindowFrame(parent, UIWindows::LumoAdsWindow, LKeys::CHECKOUTNEWGAME, {1240, 860}, &w);
  c->windows.emplace_back(w);
  GameObject* body = BodyOf(panel);
  // The banner is 512 x 256 in the title data's picture; shown at twice that size.
  GameObject* frame = Node("BannerFrame", body, {1044, 532}, {0, 90});
  // The frame is 10 larger than the banner on each side (1044 against 1024, 532 against 512), so
  // it shows as a rim.
  Fill(frame, kPanelRule, 24)->SetRaycastTarget(false);
  GameObject* banner = Node("Banner", frame, {1024, 512});
  c->_adBannerImage = Fill(banner, Color::White(), 16);
  c->_adBannerImage->SetRaycastTarget(false);
  c->_checkOutButton = Button(body, "CheckOutButton", LKeys::DOWNLOAD, {460, 100}, {0, -270},
                              ButtonLook::Primary, 44);
}

void BuildFreeCoinsButton(IntroScreenUIController* c, GameObject* parent, Vector2 position) {
  RegisterFreeChipsClip();
  GameObject* holder = Node("FreeCoins", parent, {230, 90}, position);
  GameObject* glow = Node("Flash", holder, {250, 106});
  // Transparent until the clip paints it, and larger than the button (250 x 106 against 230 x 84)
  // so that the pulse shows around it.
  Fill(glow, {1, 1, 1, 0}, 53)->SetRaycastTarget(false);
  auto* clip = glow->AddComponent<FlashClipPlayer>();
  clip->SetClip(kFreeChipsClip);
  c->_freeChipsAnimation = clip;
  UIButton* button =
      Button(holder, "FreeCoinsButton", LKeys::FREECOINS, {230, 84}, {}, ButtonLook::Gold, 28);
  // OnClick checks c before calling, which is what allows the raw pointer in the capture.
  OnClick(button, c, [c] { c->ShowRewardAd(); });
}

void BuildFortuneWheel(IntroScreenUIController* c, GameObject* parent) {
  FortuneWheelManager* wheel = BuildFortuneWheelWindow(parent);
  wheel->uiController = c;
  c->_freeRewardManager = wheel;
  // The wheel's own builder makes the window, so it is looked up on the wheel's object and listed
  // only if found.
  if (auto* window = wheel->gameObject()->GetComponent<UIWindow>()) c->windows.emplace_back(window);
}

}  // namespace varnel::menu
