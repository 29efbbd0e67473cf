/*
 * Converts between world units and screen pixels, using the current screen height and one shared
 * reference height.
 */
#include "engine/render/camera.h"

#include "engine/core/screen.h"

namespace engine {

namespace {
float& ReferenceHeight() {
  static float h = 1080;
  return h;
}
}  // namespace

float Camera::referenceHeight() {
  return ReferenceHeight();
}
void Camera::SetReferenceHeight(float h) {
  if (h > 0) ReferenceHeight() = h;
}
// A 720-pixel screen with reference height 1080 gives about 66.7 pixels per unit.
float Camera::pixelsPerUnit() {
  return 100.0f * static_cast<float>(Screen::height()) / ReferenceHeight();
}

// On a 1920x1080 screen with the default reference, world (1, 1) lands on pixel (1060, 440).
Vector2 Camera::WorldToScreen(Vector3 w) {
  const float ppu = pixelsPerUnit();
  return {Screen::width() * 0.5f + w.x * ppu, Screen::height() * 0.5f - w.y * ppu};
}

Vector3 Camera::ScreenToWorld(Vector2 p) {
  const float ppu = pixelsPerUnit();
  return {(p.x - Screen::width() * 0.5f) / ppu, (Screen::height() * 0.5f - p.y) / ppu, 0};
}

}  // namespace engine
