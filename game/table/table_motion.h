#pragma once
// The moves, turns and shrinks of the table's cards and panels, as the engine's tweens: each
// completes on the game clock at start + duration, in start order, headless as in the window,
// and a move of an object destroyed meanwhile ends without its completion. The owner (the
// table controller, whose state the completions change) must be alive to start one, and a
// completion runs only while it still is: a table torn down mid-move hears nothing more.
#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace varnel {

class TableMotion {
 public:
  using Done = std::function<void()>;

  // World position to `to` over `seconds`, linear; `done` at the end.
  static void Move(engine::Component* owner, engine::GameObject* object, engine::Vector3 to,
                   double seconds, Done done = {});
  // Local scale to `to` over `seconds`.
  static void Scale(engine::Component* owner, engine::GameObject* object, engine::Vector3 to,
                    double seconds, Done done = {});
  // A card's turn about its vertical axis: 0 to 90 degrees in `half` seconds, then `atEdge`
  // (the face is shown), then back to 0 in `half` seconds, then `done`.
  static void Flip(engine::Component* owner, engine::GameObject* object, double half, Done atEdge,
                   Done done = {});
};

}  // namespace varnel
