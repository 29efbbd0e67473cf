#pragma once
// Runs the app in an SDL2 window: real time with each frame's delta clamped to 1/3 s and reset
// after a pause, so a restored window does not fire every timer at once. Escape is the back
// key; minimising the window pauses the app and restoring it resumes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class WindowHost {
 public:
  struct Settings {
    std::string title = "Varnel";
    int width = 1280;
    int height = 720;
    double timeScale = 1.0;  // applied while real sockets are in use
  };

  // Draws the frame into the renderer; returns true when it drew (the host then presents).
  using Presenter = std::function<bool(SDL_Renderer*)>;

  explicit WindowHost(Settings settings);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // False, with the reason in error(), when SDL or the window could not start.
  bool ok() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }

  void Boot(std::string_view sceneName);
  // Runs until the app quits, the window closes, or `seconds` of game time have passed.
  void Run(std::optional<double> seconds);

  static WindowHost* Current();
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

 private:
  void PumpEvents();
  Settings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Presenter presenter_;
  std::string error_;
  bool resetDelta_ = true;
};

}  // namespace engine
