/*
 * Turns pointer events into press animation, sound and a delayed click, and paints the button from
 * its style entry. Awake gathers the parts, then UpdateGraphic applies the entry and hands over to
 * UpdateButtonState for the enabled or disabled look. A press runs a scale and a colour sequence,
 * and the colour one ends by styling the button again. A release over the button schedules
 * TriggerClick, which raises the two handler events. Without an entry the painting of style and
 * state does nothing, while hover, press and click still work.
 */
#include "game/ui/ui_button.h"

#include "engine/core/random.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/core/extension_utils.h"
#include "game/core/game.h"
#include "game/core/game_skin_data.h"
#include "game/ui/ui_sound.h"

namespace varnel {

namespace {
constexpr const char* kTriggerClick = "TriggerClick";
}

void UIButton::Awake() {
  _defaultScale = transform()->localScale();
  // A press ends at _defaultScale, so a button built flat, with y at 0, would vanish after its
  // first press.
  if (_defaultScale.y == 0) _defaultScale.y = 1;
  _buttonSprite = gameObject()->GetComponent<engine::Image>();
  _myRect = engine::RectOf(gameObject());
  _layoutElement = gameObject()->GetComponent<engine::LayoutElement>();
  if (_buttonSprite) _defaultColor = _buttonSprite->color();
  UIFramework::Awake();
  UpdateGraphic();
}

void UIButton::Start() {
  // A style assigned directly after Awake shows only once UpdateGraphic runs again.
  UpdateGraphic();
}

void UIButton::OnEnable() {
  if (_hasAnimationOnEnable) Appear();
}

void UIButton::OnDisable() {
  // A release after the button is enabled again needs a new enter or press before it counts.
  _pointerInsideTheButton = false;
}

void UIButton::Appear() {
  // The button goes flat at once, waits 0.1 s and grows for 0.2 to 0.4 s, so it is full size 0.3
  // to 0.5 s after being enabled.
  transform()->SetLocalScale({1, 0, 1});
  appear_.Kill();
  ExtensionUtils::InvokeDelayed(
      this,
      [this] {
        const float duration = engine::Random::Cosmetic().Range(0.2f, 0.4f);
        appear_ =
            engine::tween::Scale(transform(), {1, 1, 1}, duration).SetEase(engine::Ease::OutCirc);
      },
      0.1f);
}

void UIButton::ChangeButtonState(ButtonState state) {
  _state = state;
  UpdateButtonState();
}

void UIButton::SetBaseColor(engine::Color color) {
  _defaultColor = color;
  if (engine::Image* image = _buttonSprite.get()) image->SetColor(color);
}

void UIButton::TriggerClick() {
  // A handler of the first event may destroy the button; the reference then reads as null and the
  // second event is not touched.
  engine::Ref<UIButton> self(this);
  _onButtonPress.Raise();
  if (self) onButtonPressAction.Raise();
}

void UIButton::SwapStyle(std::shared_ptr<const UIButtonStyle> style) {
  _style = std::move(style);
  UpdateGraphic();
}

void UIButton::UpdateUI() {
  if (Game::modifyUIWhilePlaying) UpdateGraphic();
}

void UIButton::UpdateGraphic() {
  const ButtonStyle* style = entry();
  if (!style) return;
  engine::RectTransform* rect = _myRect.get();
  if (rect) rect->SetPivot({0.5f, style->_verticalPivot});
  _tweenColor = style->_normalColor;
  _buttonPressedColor = style->_pressedColor;
  engine::Image* image = _buttonSprite.get();
  if (image) _defaultColor = image->color();
  // Axis 1 is the height. The width is left as it is and is passed on below as the layout's
  // minimum.
  if (rect) rect->SetSizeWithCurrentAnchors(1, static_cast<float>(style->_buttonHeight));
  if (image) {
    const GameSkins* skins = GameSkinData::gameSkin();
    std::optional<std::string> sprite;
    // _style cannot be null here, because entry() has just returned one of its entries.
    if (skins) sprite = skins->currentGameData().assetsCollection().GetSprite(_style->_spriteName);
    image->SetSprite(sprite ? std::string_view(*sprite) : std::string_view());
    // A picture with a border (a capsule) keeps its ends at its own shape at any width; drawn
    // stretched, the ends would flatten into ovals.
    const engine::SpritePtr& picture = image->sprite();
    image->SetType(picture && picture->border().any() ? engine::Image::Type::Sliced
                                                      : engine::Image::Type::Simple);
    image->SetColor(style->_normalColor);
  }
  // Has to follow the painting above, which uses the normal colour, or a disabled button would
  // look enabled.
  UpdateButtonState();
  if (engine::LayoutElement* layout = _layoutElement.get()) {
    if (rect) layout->minWidth = rect->width();
    layout->minHeight = static_cast<float>(style->_buttonHeight);
  }
}

void UIButton::UpdateButtonState() {
  const ButtonStyle* style = entry();
  if (!style) return;
  const bool enabled = _state == ButtonState::Enabled;
  if (engine::Image* image = _buttonSprite.get())
    image->SetColor(enabled ? style->_normalColor : style->_disabledColor);
  const float alpha = enabled ? 1.0f : 0.5f;
  // Hidden buttons are painted too: a dialog re-enables its buttons before it shows them.
  ExtensionUtils::SetTransparency(gameObject()->GetComponentInChildren<engine::Label>(true), alpha);
  // The picture on the button (its first child image), unless it keeps its own look.
  auto images = gameObject()->GetComponentsInChildren<engine::Image>(true);
  // The search includes the button's own object, so its own image comes first and the first child
  // picture is at index 1.
  if (images.size() > 1 && !images[1]->gameObject()->CompareTag(Game::TAG_NONBUTTONCHILDTAG))
    ExtensionUtils::SetTransparency(images[1], alpha);
}

void UIButton::PlayTapSound() {
  if (const ButtonStyle* style = entry()) PlayOneShot(style->_buttonTapAudioClip);
}

void UIButton::OnPointerEnter(engine::PointerEventData&) {
  _pointerInsideTheButton = true;
  PaintHover(true);
}

void UIButton::OnPointerExit(engine::PointerEventData&) {
  _pointerInsideTheButton = false;
  PaintHover(false);
}

void UIButton::PaintHover(bool hovered) {
  engine::Image* image = _buttonSprite.get();
  // While a press colour sequence runs it owns the image's colour, so hover does not paint over
  // it.
  if (!image || _state != ButtonState::Enabled || pressColor_.IsActive()) return;
  const ButtonStyle* style = entry();
  const engine::Color normal = style ? style->_normalColor : _defaultColor;
  if (!hovered) {
    image->SetColor(normal);
    return;
  }
  // A button without its own hover colour shows a lighter shade of its colour.
  engine::Color hover = style ? style->_hoverColor : engine::Color::White();
  // Each channel moves 18% of the way to white: 0.2 becomes 0.2 + 0.8 x 0.18 = 0.344, and no
  // channel can pass 1.
  if (!style || hover == normal)
    hover = {normal.r + (1 - normal.r) * 0.18f, normal.g + (1 - normal.g) * 0.18f,
             normal.b + (1 - normal.b) * 0.18f, normal.a};
  image->SetColor(hover);
}

void UIButton::OnPointerDown(engine::PointerEventData&) {
  // A press can only start over the button, whether or not a hover was reported first.
  _pointerInsideTheButton = true;
  if (_state != ButtonState::Enabled) return;
  // Killing the old sequences and restoring the scale lets a quick second press start from full
  // size, not from a half-shrunk button.
  pressScale_.Kill();
  pressColor_.Kill();
  transform()->SetLocalScale(_defaultScale);
  // 0.2 s down to 0.9 and 0.2 s back, 0.4 s in all.
  pressScale_ =
      engine::Tweens::NewSequence()
          .Append(
              engine::tween::Scale(transform(), SCALETO, DURATION).SetEase(engine::Ease::InCirc))
          .Append(engine::tween::Scale(transform(), _defaultScale, DURATION));
  if (engine::Image* image = _buttonSprite.get()) {
    pressColor_ = engine::Tweens::NewSequence()
                      .Append(engine::tween::ColorTo(image, _buttonPressedColor, DURATION)
                                  .From(_tweenColor)
                                  .SetEase(engine::Ease::InCirc))
                      .Append(engine::tween::ColorTo(image, _defaultColor, DURATION))
                      .AppendCallback([self = engine::Ref<UIButton>(this)] {
                        // The tween may have painted over a state changed during the press, so the
                        // button is styled again at the end. The reference guards against a button
                        // destroyed by then.
                        if (self) self->UpdateGraphic();
                      });
  }
  PlayTapSound();
}

void UIButton::OnPointerUp(engine::PointerEventData&) {
  // A button disabled between press and release gives no click, nor does a release after the
  // pointer has left.
  if (_state != ButtonState::Enabled || !_pointerInsideTheButton) return;
  // A pending click is dropped and its delay starts again: releases at 0 s and 0.05 s give a
  // single click at 0.15 s.
  CancelInvoke(kTriggerClick);
  Invoke(kTriggerClick, kClickDelay, [this] { TriggerClick(); });
}

}  // namespace varnel
