#pragma once
// Tweens of scene objects: positions, scale, rotation, colours, alpha. Each is killed by
// Tweens::KillTweensOf(the component) or (its game object), and dropped when it dies.
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;
class RectTransform;
class Graphic;
class CanvasGroup;

namespace tween {

TweenHandle Move(Transform* t, Vector3 worldTo, double duration);
TweenHandle MoveLocal(Transform* t, Vector3 localTo, double duration);
TweenHandle MoveAnchored(RectTransform* t, Vector2 to, double duration);
TweenHandle Scale(Transform* t, Vector3 to, double duration);
// Local Euler angle about Z or Y, in degrees; relative adds `degrees` to the start angle.
TweenHandle RotateZ(Transform* t, float degrees, double duration, bool relative = false);
TweenHandle RotateY(Transform* t, float degrees, double duration, bool relative = false);
// The colour of an image or a label.
TweenHandle ColorTo(Graphic* g, Color to, double duration);
TweenHandle Alpha(CanvasGroup* g, float to, double duration);

}  // namespace tween
}  // namespace engine
