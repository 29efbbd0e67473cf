/*
 * Builds TweenTargets for scene components and passes them to Tweens::To. A null component gives
 * an empty handle; otherwise the target pairs a getter and a setter over the raw component
 * pointer, with key and life taken from the component, so that pointer may be used only while the
 * life check holds. World position, local position and scale share Vec3, and the two rotations
 * share Angle.
 */
#include "engine/tween/tween_targets.h"

#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::tween {

namespace {
// Weak pointer semantics come from the target's life token: the lambdas only run while the
// component is alive.
template <class C>
TweenTarget TargetOf(C* c, int dims) {
  return TweenTarget::Of(c, c ? c->gameObject() : nullptr, dims);
}

// The member function pointers choose which transform property is driven, so the three callers
// differ only in their accessors.
TweenHandle Vec3(Transform* t, Vector3 to, double duration, Vector3 (Transform::*get)() const,
                 void (Transform::*set)(Vector3)) {
  if (!t) return {};
  TweenTarget target = TargetOf(t, 3);
  target.get = [t, get](float* v) {
    Vector3 p = (t->*get)();
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
  };
  target.set = [t, set](const float* v) { (t->*set)({v[0], v[1], v[2]}); };
  float f[] = {to.x, to.y, to.z};
  return Tweens::To(std::move(target), f, duration);
}

// Axis 1 drives Y and any other value drives Z.
TweenHandle Angle(Transform* t, int axis, float degrees, double duration, bool relative) {
  if (!t) return {};
  TweenTarget target = TargetOf(t, 1);
  target.get = [t, axis](float* v) {
    Vector3 e = t->localEulerAngles();
    v[0] = axis == 1 ? e.y : e.z;
  };
  target.set = [t, axis](const float* v) {
    // Reads all three angles again at each write, so changes made to the other two axes while the
    // tween runs are kept.
    Vector3 e = t->localEulerAngles();
    (axis == 1 ? e.y : e.z) = v[0];
    t->SetLocalEulerAngles(e);
  };
  return Tweens::To(std::move(target), &degrees, duration).SetRelative(relative);
}
}  // namespace

// Goes through the world accessors, so the end point does not depend on the parent's own position
// or scale.
TweenHandle Move(Transform* t, Vector3 worldTo, double duration) {
  return Vec3(t, worldTo, duration, &Transform::position, &Transform::SetPosition);
}

TweenHandle MoveLocal(Transform* t, Vector3 localTo, double duration) {
  return Vec3(t, localTo, duration, &Transform::localPosition, &Transform::SetLocalPosition);
}

TweenHandle Scale(Transform* t, Vector3 to, double duration) {
  return Vec3(t, to, duration, &Transform::localScale, &Transform::SetLocalScale);
}

TweenHandle MoveAnchored(RectTransform* t, Vector2 to, double duration) {
  if (!t) return {};
  TweenTarget target = TargetOf(t, 2);
  target.get = [t](float* v) {
    Vector2 p = t->anchoredPosition();
    v[0] = p.x, v[1] = p.y;
  };
  target.set = [t](const float* v) { t->SetAnchoredPosition({v[0], v[1]}); };
  float f[] = {to.x, to.y};
  return Tweens::To(std::move(target), f, duration);
}

TweenHandle RotateZ(Transform* t, float degrees, double duration, bool relative) {
  return Angle(t, 2, degrees, duration, relative);
}

TweenHandle RotateY(Transform* t, float degrees, double duration, bool relative) {
  return Angle(t, 1, degrees, duration, relative);
}

// Alpha is driven along with the colour, so a caller who wants to keep it must pass the present
// alpha in `to`.
TweenHandle ColorTo(Graphic* g, Color to, double duration) {
  if (!g) return {};
  TweenTarget target = TargetOf(g, 4);
  target.get = [g](float* v) {
    Color c = g->color();
    v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
  };
  target.set = [g](const float* v) { g->SetColor({v[0], v[1], v[2], v[3]}); };
  float f[] = {to.r, to.g, to.b, to.a};
  return Tweens::To(std::move(target), f, duration);
}

// SetAlpha clamps to 0..1, so an ease that overshoots, such as OutBack, is cut flat at either end.
TweenHandle Alpha(CanvasGroup* g, float to, double duration) {
  if (!g) return {};
  TweenTarget target = TargetOf(g, 1);
  target.get = [g](float* v) { v[0] = g->alpha(); };
  target.set = [g](const float* v) { g->SetAlpha(v[0]); };
  return Tweens::To(std::move(target), &to, duration);
}

}  // namespace engine::tween
