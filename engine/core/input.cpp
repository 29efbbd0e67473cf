/*
 * Collects raw host events in queues and turns them into one frame's input state. BeginFrame is
 * the handover: what is queued after it stays invisible to the getters until the next call. All of
 * it sits in one shared State.
 */
#include "engine/core/input.h"

#include <array>
#include <mutex>

namespace engine {

namespace {
// The arrays are sized by the last enumerator, 11 + 1 = 12 keys, so a key added after End would
// fall outside them.
constexpr int kKeys = static_cast<int>(KeyCode::End) + 1;

struct QueuedKey {
  KeyCode key;
  bool down;
};

struct State {
  std::array<bool, kKeys> held{};
  std::array<bool, kKeys> down{};
  std::array<bool, kKeys> up{};
  bool backConsumed = false;
  std::vector<QueuedKey> keyQueue;
  std::vector<PointerEvent> pointerQueue;
  std::vector<PointerEvent> pointerFrame;
  std::string textQueue;
  std::string textFrame;
  Vector2 pointer;
  bool pointerHeld = false;
};

State& S() {
  static State s;
  return s;
}
int Index(KeyCode k) {
  return static_cast<int>(k);
}
}  // namespace

bool Input::GetKey(KeyCode key) {
  return S().held[Index(key)];
}
bool Input::GetKeyDown(KeyCode key) {
  return S().down[Index(key)];
}
bool Input::GetKeyUp(KeyCode key) {
  return S().up[Index(key)];
}

bool Input::BackPressed() {
  return S().up[Index(KeyCode::Escape)] && !S().backConsumed;
}

bool Input::ConsumeBack() {
  if (!BackPressed()) return false;
  S().backConsumed = true;
  return true;
}

bool Input::BackConsumed() {
  return S().backConsumed;
}

// The list behind this reference is replaced at the next BeginFrame.
const std::vector<PointerEvent>& Input::pointerEvents() {
  return S().pointerFrame;
}
Vector2 Input::pointerPosition() {
  return S().pointer;
}
bool Input::pointerHeld() {
  return S().pointerHeld;
}
const std::string& Input::textInput() {
  return S().textFrame;
}

void Input::QueueKey(KeyCode key, bool down) {
  S().keyQueue.push_back({key, down});
}
void Input::QueuePointer(PointerEvent event) {
  S().pointerQueue.push_back(event);
}
void Input::QueueText(std::string utf8) {
  S().textQueue += utf8;
}

void Input::BeginFrame() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.backConsumed = false;
  for (const QueuedKey& k : s.keyQueue) {
    int i = Index(k.key);
    // Only changes count, so a repeated down from a held key sets no new flag. A press and release
    // within one frame set both down and up and leave held false.
    if (k.down && !s.held[i]) s.down[i] = true;
    if (!k.down && s.held[i]) s.up[i] = true;
    s.held[i] = k.down;
  }
  s.keyQueue.clear();
  // Swapping hands over the queued events without copying; the clear then drops the previous
  // frame's events, now in the queue.
  s.pointerFrame.swap(s.pointerQueue);
  s.pointerQueue.clear();
  for (const PointerEvent& e : s.pointerFrame) {
    s.pointer = e.position;
    if (e.type == PointerEvent::Type::Down) s.pointerHeld = true;
    if (e.type == PointerEvent::Type::Up) s.pointerHeld = false;
  }
  s.textFrame.swap(s.textQueue);
  s.textQueue.clear();
}

// Also discards events still waiting in the queues.
void Input::Reset() {
  S() = State{};
}

}  // namespace engine
