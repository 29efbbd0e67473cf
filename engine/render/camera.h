#pragma once
// The orthographic camera that maps the world onto the screen: world (0, 0) at the screen's
// centre, y up, and `referenceHeight` reference pixels (100 per unit) filling its height.
#include "engine/core/math.h"

namespace engine {

class Camera {
 public:
  static float referenceHeight();  // 1080 unless set
  static void SetReferenceHeight(float h);
  // Screen pixels per world unit.
  static float pixelsPerUnit();
  static Vector2 WorldToScreen(Vector3 world);
  static Vector3 ScreenToWorld(Vector2 pixel);
};

}  // namespace engine
