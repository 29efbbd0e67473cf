/*
 * Owns the SDL window and renderer and drives the main loop. The constructor brings SDL up in
 * stages and leaves ok() false with error_ set when a stage fails. Boot then loads a scene, and
 * Run repeats one cycle: queue SDL events, work out a delta, step the frame, present. PumpEvents
 * and Run share the application's paused flag and resetDelta_, which keep a minimised stretch out
 * of the next frame's delta.
 */
#include "engine/app/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/app/headless_host.h"
#include "engine/core/frame.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace engine {

namespace {
WindowHost*& CurrentHost() {
  static WindowHost* host = nullptr;
  return host;
}

// A key without a mapping gives nullopt and PumpEvents drops it; typed characters still arrive
// through SDL_TEXTINPUT. The system back button counts as Escape and the keypad's Enter as Return.
std::optional<KeyCode> MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    default:
      return std::nullopt;
  }
}

// Seconds of game time one frame may cover: after a 2 s stall the frame advances by 0.333 s and
// the rest is dropped.
constexpr double kMaxDelta = 1.0 / 3.0;
}  // namespace

WindowHost::WindowHost(Settings settings) : settings_(std::move(settings)) {
  Frame::Reset();
  MainThread::BindToCurrentThread();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
    error_ = std::string("SDL could not start: ") + SDL_GetError();
    return;
  }
  // SDL reads this hint when a texture is created, so it has to be set before the first one. "1"
  // selects linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, settings_.width, settings_.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = std::string("no window: ") + SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // The software renderer is asked for without vsync, so presenting may not wait and the frame
  // rate cap in Run does the pacing.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error_ = std::string("no renderer: ") + SDL_GetError();
    // ok() looks only at window_, so the window must go as well for this failure to show. The
    // error text is taken first, before another SDL call can replace it.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return;
  }
  int w = 0, h = 0;
  // The size in real pixels, which on a high-DPI display is larger than the window size asked for.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  Screen::SetSize(w, h);
  SDL_StartTextInput();
  // Registered last, so Current() does not return a host whose start failed.
  CurrentHost() = this;
}

// Also runs after a failed start, hence the null checks. The renderer belongs to the window and
// goes before it, and SDL_Quit comes last.
WindowHost::~WindowHost() {
  Frame::Reset();
  // Another host may have registered since; its entry is left alone.
  if (CurrentHost() == this) CurrentHost() = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

WindowHost* WindowHost::Current() {
  return CurrentHost();
}

void WindowHost::Boot(std::string_view sceneName) {
  SceneManager::LoadScene(std::string(sceneName));
  SceneManager::ProcessLoads();
}

void WindowHost::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Application::Quit();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Auto-repeat is filtered out, so a held key queues one press and one release.
        if (auto k = MapKey(e.key.keysym.sym); k && !e.key.repeat)
          Input::QueueKey(*k, e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        Input::QueueText(e.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        // SDL reports the mouse in window units while the engine works in output pixels. With a
        // 1280-wide window and a 2560-wide output sx is 2, so x = 100 becomes 200. A window of
        // zero size falls back to a scale of 1.
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        float sx = ww > 0 ? static_cast<float>(ow) / ww : 1.0f;
        float sy = wh > 0 ? static_cast<float>(oh) / wh : 1.0f;
        PointerEvent p;
        if (e.type == SDL_MOUSEMOTION) {
          p.type = PointerEvent::Type::Move;
          p.position = {e.motion.x * sx, e.motion.y * sy};
        } else {
          // Leaves the switch, so other buttons queue nothing.
          if (e.button.button != SDL_BUTTON_LEFT) break;
          p.type =
              e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up;
          p.position = {e.button.x * sx, e.button.y * sy};
        }
        Input::QueuePointer(p);
        break;
      }
      case SDL_MOUSEWHEEL: {
        PointerEvent p;
        p.type = PointerEvent::Type::Scroll;
        // The wheel event is given the last pointer position known to Input, which is already in
        // output pixels.
        p.position = Input::pointerPosition();
        p.scroll = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
        Input::QueuePointer(p);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          Application::SetPaused(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          // Restoring from maximised sends this event too, and Run may already have ended the
          // pause; in both cases the delta is left as it is.
          if (Application::isPaused()) {
            Application::SetPaused(false);
            resetDelta_ = true;
          }
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int w = 0, h = 0;
          SDL_GetRendererOutputSize(renderer_, &w, &h);
          Screen::SetSize(w, h);
        }
        break;
      default:
        break;
    }
  }
}

void WindowHost::Run(std::optional<double> seconds) {
  if (!ok()) return;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool drewOnce = false;
  while (!Application::quitRequested()) {
    PumpEvents();
    // A quit queued just now ends the loop before another frame is stepped.
    if (Application::quitRequested()) break;
    auto now = Clock::now();
    double delta = std::chrono::duration<double>(now - last).count();
    last = now;
    if (Application::isPaused()) {
      // Minimised: nothing advances but the app's clock, which counts the whole stretch.
      Time::AdvanceInBackground(RealtimePacing::Active() ? delta * settings_.timeScale : delta);
      // A pause may carry an end time on the app's clock. Once that is reached, frames run again
      // even if the window is still minimised.
      if (auto end = Application::pauseEndsAt(); end && Time::appTime() >= *end)
        Application::SetPaused(false);
      SDL_Delay(50);
      resetDelta_ = true;
      continue;
    }
    // True at the start as well, so the first frame is a plain 1/60 s whatever the loading took.
    if (resetDelta_) {
      delta = 1.0 / 60.0;
      resetDelta_ = false;
    }
    delta = std::min(delta, kMaxDelta);
    // Scaling follows the clamp, so a time scale of 3 can give a step of up to 1 s.
    if (RealtimePacing::Active()) delta *= settings_.timeScale;
    Frame::Step(delta);
    bool drew = false;
    if (presenter_) {
      drew = presenter_(renderer_);
    } else if (!drewOnce) {
      SDL_SetRenderDrawColor(renderer_, 18, 82, 52, 255);
      SDL_RenderClear(renderer_);
      drew = true;
    }
    if (drew) {
      SDL_RenderPresent(renderer_);  // waits for vsync
      drewOnce = true;
    } else {
      SDL_Delay(8);  // an idle screen draws nothing and sleeps instead
    }
    // A display faster than the target rate would run the game logic faster than it asks.
    if (const int fps = Application::targetFrameRate(); fps > 0) {
      // Counts the step, the drawing and the wait for vsync. At 60 fps the budget is 16.67 ms; if
      // 10 ms are spent, the sleep is 6 ms, since the fraction is cut off.
      const double spent = std::chrono::duration<double>(Clock::now() - now).count();
      const double budget = 1.0 / fps;
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    if (seconds && Time::unscaledTime() >= *seconds) break;
  }
}

}  // namespace engine
