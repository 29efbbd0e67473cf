#pragma once
// Decorative motion: UIAnimator plays looping tweens (move, scale, turn, colour) while its element
// is enabled and puts the element back at its start values when it is disabled; RotateTransform
// turns its object at a steady rate; SetDirty makes its graphic rebuild its mesh every frame, so
// mesh effects follow changes at once.
#include <cfloat>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace engine {
class Graphic;
class RectTransform;
}  // namespace engine

namespace varnel {

class UIAnimator : public engine::Component {
 public:
  enum class ComponentType { Image = 0, TextMeshUI = 1, Text = 2 };
  enum class LoopType { Once = 0, Loop = 1, PingPong = 2 };

  // The settings of one kind of motion: from, to, ease, loop, time and delay; with the random
  // flag the time is drawn between the two bounds at each play.
  template <class V>
  struct Group {
    bool enabled = false;
    V from{};
    V to{};
    engine::Ease tweenType = engine::Ease::Linear;
    LoopType loopType = LoopType::Once;
    float time = 1.0f;
    float delay = 0;
    bool useRandomTime = false;
    engine::Vector2 randomTime{1, 1};  // (min, max)
  };

  Group<engine::Vector2> translate;
  // Moves to the position the element had when created instead of translate.to.
  bool translateToCurrentPostion = false;
  engine::Vector2 translateToCurPos{FLT_MIN, FLT_MIN};
  Group<engine::Vector2> scale;
  Group<float> rotate;  // about the z axis, degrees
  Group<engine::Color> color{false, engine::Color::White(), engine::Color::White()};
  ComponentType componentType = ComponentType::Image;

  engine::Ref<engine::RectTransform> myTrans;
  engine::Ref<engine::Graphic> graphic;

  void Awake() override;
  void OnEnable() override { Play(); }
  void OnDisable() override;
  void Play();

 private:
  void TakeParts();
  engine::TweenHandle Loop(engine::TweenHandle tween, const auto& group) const;
  float Duration(const auto& group) const;
  void SetStartValues();

  engine::TweenHandle tweens_[4];
};

class RotateTransform : public engine::Component {
 public:
  engine::Vector3 Speed;  // degrees per second about each axis
  engine::Ref<engine::Transform> thisTransform;

  void Start() override { thisTransform = transform(); }
  void Update() override;
};

class SetDirty : public engine::Component {
 public:
  engine::Ref<engine::Graphic> m_graphic;

  void Awake() override;
  void Update() override;
};

}  // namespace varnel
