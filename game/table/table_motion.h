#pragma once
// The moves, turns and shrinks of the table's cards and panels. Each runs on the virtual clock
// as a routine of the owner (the table controller), so it completes at start + duration in
// headless runs exactly as in the window, and dies with the scene. A move of an object that is
// destroyed meanwhile ends without its completion.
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
