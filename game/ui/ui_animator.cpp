/*
 * Plays decorative tweens on a UI element from its groups of settings. Play finds the parts, kills
 * the tweens of the last run, writes the start values and starts one tween for each enabled group,
 * each in its own slot of tweens_. Disabling kills the same slots and writes the start values
 * again. The two smaller components work frame by frame in Update instead.
 */
#include "game/ui/ui_animator.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace varnel {

void UIAnimator::Awake() {
  myTrans = engine::RectOf(gameObject());
  // FLT_MIN in both fields means no position was given; one set beforehand is kept. This has to
  // happen before Play moves the element to translate.from.
  if (translateToCurrentPostion && translateToCurPos.x == FLT_MIN &&
      translateToCurPos.y == FLT_MIN && myTrans)
    translateToCurPos = myTrans->anchoredPosition();
}

void UIAnimator::TakeParts() {
  if (!myTrans) myTrans = engine::RectOf(gameObject());
  // A graphic assigned beforehand wins over the lookup; both text kinds look for a Label.
  if (graphic) return;
  if (componentType == ComponentType::Image)
    graphic = gameObject()->GetComponent<engine::Image>();
  else
    graphic = gameObject()->GetComponent<engine::Label>();
}

float UIAnimator::Duration(const auto& group) const {
  if (!group.useRandomTime) return group.time;
  // Drawn once per Play, so the repeats of one tween all have the same length.
  return engine::Random::Cosmetic().Range(group.randomTime.x, group.randomTime.y);
}

engine::TweenHandle UIAnimator::Loop(engine::TweenHandle tween, const auto& group) const {
  tween.SetEase(group.tweenType).SetDelay(group.delay);
  // -1 repeats without end; Once matches neither line and keeps the single run.
  if (group.loopType == LoopType::Loop) tween.SetLoops(-1, engine::LoopType::Restart);
  if (group.loopType == LoopType::PingPong) tween.SetLoops(-1, engine::LoopType::PingPong);
  return tween;
}

void UIAnimator::SetStartValues() {
  engine::RectTransform* rect = myTrans.get();
  if (rect && translate.enabled) rect->SetAnchoredPosition(translate.from);
  if (rect && rotate.enabled) {
    // Only z is replaced, so a tilt about x or y survives.
    engine::Vector3 e = rect->localEulerAngles();
    rect->SetLocalEulerAngles({e.x, e.y, rotate.from});
  }
  if (rect && scale.enabled) rect->SetLocalScale({scale.from.x, scale.from.y, 1});
  if (graphic && color.enabled) graphic->SetColor(color.from);
}

void UIAnimator::Play() {
  TakeParts();
  for (auto& t : tweens_) t.Kill();
  SetStartValues();
  engine::RectTransform* rect = myTrans.get();
  if (!rect) return;
  if (translate.enabled) {
    const engine::Vector2 to = translateToCurrentPostion ? translateToCurPos : translate.to;
    tweens_[0] = Loop(engine::tween::MoveAnchored(rect, to, Duration(translate)), translate);
  }
  if (scale.enabled)
    tweens_[1] =
        Loop(engine::tween::Scale(rect, {scale.to.x, scale.to.y, 1}, Duration(scale)), scale);
  if (rotate.enabled)
    tweens_[2] = Loop(engine::tween::RotateZ(rect, rotate.to, Duration(rotate)), rotate);
  if (color.enabled && graphic)
    tweens_[3] = Loop(engine::tween::ColorTo(graphic.get(), color.to, Duration(color)), color);
}

void UIAnimator::OnDisable() {
  // Tweens keep running on inactive objects: without the kill they would carry the element
  // away from the start values set below.
  for (auto& t : tweens_) t.Kill();
  SetStartValues();
}

void RotateTransform::Update() {
  engine::Transform* t = thisTransform.get();
  if (!t) return;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  const engine::Vector3 e = t->localEulerAngles();
  // Scaling by the frame time keeps the rate steady: 90 degrees per second adds 1.5 degrees in a
  // frame of 1/60 s.
  t->SetLocalEulerAngles({e.x + Speed.x * dt, e.y + Speed.y * dt, e.z + Speed.z * dt});
}

void SetDirty::Awake() {
  if (!m_graphic) m_graphic = gameObject()->GetComponent<engine::Graphic>();
}

void SetDirty::Update() {
  if (engine::Graphic* g = m_graphic.get()) g->SetVerticesDirty();
}

}  // namespace varnel
