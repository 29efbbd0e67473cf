#pragma once
// The size of the app's drawing surface in pixels: the window's, or 1920x1080 headless.
namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
  // The app is told to keep the screen awake (no screen saver) while it runs.
  static void SetNeverSleep(bool neverSleep);
  static bool neverSleep();
};

}  // namespace engine
