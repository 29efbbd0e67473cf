#pragma once
// Input of one frame. The host queues raw events; at the start of each frame they become this
// frame's state. The back key is Escape: its release is delivered once per frame, and the
// first handler that acts on it marks it consumed so nothing else handles the same press.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

enum class KeyCode {
  Escape,
  Return,
  Backspace,
  Delete,
  Left,
  Right,
  Up,
  Down,
  Tab,
  Space,
  Home,
  End
};

struct PointerEvent {
  enum class Type { Down, Up, Move, Scroll };
  Type type = Type::Move;
  Vector2 position;  // window pixels, origin top-left
  Vector2 scroll;
  int pointerId = 0;
};

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  // Escape released this frame and nobody has acted on it yet.
  static bool BackPressed();
  // Takes this frame's back press: true for the first caller only.
  static bool ConsumeBack();
  static bool BackConsumed();

  static const std::vector<PointerEvent>& pointerEvents();
  static Vector2 pointerPosition();
  static bool pointerHeld();
  static const std::string& textInput();  // UTF-8 typed this frame

  // Host side.
  static void QueueKey(KeyCode key, bool down);
  static void QueuePointer(PointerEvent event);
  static void QueueText(std::string utf8);
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
