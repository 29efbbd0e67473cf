#pragma once
// The app's button: press scale and colour, the tap sound, and a click 0.1 s after the release
// ("TriggerClick"), so one release gives one click however fast the taps come.
#include <functional>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/pointer.h"
#include "engine/tween/tween.h"
#include "game/ui/ui_framework.h"
#include "game/ui/ui_style.h"

namespace engine {
class Image;
class LayoutElement;
class RectTransform;
}  // namespace engine

namespace varnel {

class UIButton : public UIFramework,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler {
 public:
  enum class ButtonState { Enabled = 0, Disabled = 1 };

  static constexpr engine::Vector3 SCALETO{0.9f, 0.9f, 1.0f};
  static constexpr float DURATION = 0.2f;
  static constexpr double kClickDelay = 0.1;

  // Handlers bound by the scene, and handlers added by code; a click runs both, in that order.
  engine::Event<> _onButtonPress;
  engine::Event<> onButtonPressAction;
  bool _hasAnimationOnEnable = true;

  std::shared_ptr<const UIButtonStyle> _style;

  ButtonState state() const { return _state; }
  // Stores the state and paints it.
  void ChangeButtonState(ButtonState state);
  // Replaces the style and restyles.
  void SwapStyle(std::shared_ptr<const UIButtonStyle> style);
  void UpdateUI() override;
  // The colour of a button without a style (a choice shown as picked); hover and press return
  // to it.
  void SetBaseColor(engine::Color color);
  // The colour the button rests at, with no press or pointer over it.
  engine::Color baseColor() const { return _defaultColor; }
  void RemoveAllListeners() { onButtonPressAction.Clear(); }
  void TriggerClick();
  bool pointerInside() const { return _pointerInsideTheButton; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;

 protected:
  // Styles the button from its entry; nothing without a style or a current entry.
  void UpdateGraphic();
  void UpdateButtonState();
  const ButtonStyle* entry() const { return _style ? _style->currentStyle() : nullptr; }
  void PlayTapSound();
  // The hover colour of the style while the pointer is over an enabled button.
  void PaintHover(bool hovered);

  ButtonState _state = ButtonState::Enabled;
  engine::Vector3 _defaultScale = engine::Vector3::One();
  engine::Ref<engine::Image> _buttonSprite;
  engine::Ref<engine::RectTransform> _myRect;
  engine::Ref<engine::LayoutElement> _layoutElement;
  engine::Color _defaultColor = engine::Color::White();
  engine::Color _tweenColor = engine::Color::White();
  engine::Color _buttonPressedColor = engine::Color::White();
  bool _pointerInsideTheButton = false;

 private:
  void Appear();
  engine::TweenHandle pressScale_;
  engine::TweenHandle pressColor_;
  engine::TweenHandle appear_;
};

}  // namespace varnel
