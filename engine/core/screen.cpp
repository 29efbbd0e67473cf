/*
 * Keeps the surface size and the stay-awake wish in one static state for other code to read.
 */
#include "engine/core/screen.h"

namespace engine {

namespace {
struct State {
  int width = 1920;
  int height = 1080;
  bool neverSleep = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int Screen::width() {
  return S().width;
}
int Screen::height() {
  return S().height;
}
// Each side is checked alone: SetSize(0, 720) keeps the width and changes the height.
void Screen::SetSize(int width, int height) {
  if (width > 0) S().width = width;
  if (height > 0) S().height = height;
}
void Screen::SetNeverSleep(bool neverSleep) {
  S().neverSleep = neverSleep;
}
bool Screen::neverSleep() {
  return S().neverSleep;
}

}  // namespace engine
