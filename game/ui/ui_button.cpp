#include "game/ui/ui_button.h"

#include "engine/core/random.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/image.h"
#include "game/core/extension_utils.h"

namespace varnel {

namespace {
constexpr const char* kTriggerClick = "TriggerClick";
}

void UIButton::Awake() {
  _defaultScale = transform()->localScale();
  if (_defaultScale.y == 0) _defaultScale.y = 1;
  _buttonSprite = gameObject()->GetComponent<engine::Image>();
  if (_buttonSprite) _defaultColor = _buttonSprite->color();
  UIFramework::Awake();
  UpdateGraphic();
}

void UIButton::Start() {
  UpdateGraphic();
}

void UIButton::OnEnable() {
  if (_hasAnimationOnEnable) Appear();
}

void UIButton::OnDisable() {
  _pointerInsideTheButton = false;
}

void UIButton::Appear() {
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

void UIButton::TriggerClick() {
  engine::Ref<UIButton> self(this);
  _onButtonPress.Raise();
  if (self) onButtonPressAction.Raise();
}

void UIButton::UpdateGraphic() {}

void UIButton::UpdateButtonState() {}

void UIButton::PlayTapSound() {}

void UIButton::OnPointerEnter(engine::PointerEventData&) {
  _pointerInsideTheButton = true;
}

void UIButton::OnPointerExit(engine::PointerEventData&) {
  _pointerInsideTheButton = false;
}

void UIButton::OnPointerDown(engine::PointerEventData&) {
  // A press can only start over the button, whether or not a hover was reported first.
  _pointerInsideTheButton = true;
  if (_state != ButtonState::Enabled) return;
  pressScale_.Kill();
  pressColor_.Kill();
  transform()->SetLocalScale(_defaultScale);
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
                        if (self) self->UpdateGraphic();
                      });
  }
  PlayTapSound();
}

void UIButton::OnPointerUp(engine::PointerEventData&) {
  if (_state != ButtonState::Enabled || !_pointerInsideTheButton) return;
  CancelInvoke(kTriggerClick);
  Invoke(kTriggerClick, kClickDelay, [this] { TriggerClick(); });
}

}  // namespace varnel
