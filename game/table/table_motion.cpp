/*
 * Starts the engine's tweens for the table and ties their completions to an owner. Each method
 * passes its tween through Finish, with the callback wrapped by WhileOwned.
 */
#include "game/table/table_motion.h"

#include <utility>

#include "engine/tween/easing.h"
#include "engine/tween/tween_targets.h"

namespace varnel {

using engine::GameObject;
using engine::Vector3;

namespace {

// The table's moves are linear, so a card's place at any moment follows from its timings.
void Finish(engine::TweenHandle tween, TableMotion::Done done) {
  tween.SetEase(engine::Ease::Linear);
  if (done) tween.OnComplete(std::move(done));
}

// The completion, tied to the owner's life.
TableMotion::Done WhileOwned(engine::Component* owner, TableMotion::Done done) {
  // An empty callback stays empty; wrapped, it would pass the test in Finish and then fail when
  // called.
  if (!done) return {};
  return [owner = engine::Ref<engine::Component>(owner), done = std::move(done)] {
    if (owner) done();
  };
}

}  // namespace

void TableMotion::Move(engine::Component* owner, GameObject* object, Vector3 to, double seconds,
                       Done done) {
  // With no owner or object nothing starts and `done` is never called.
  if (!owner || !object) return;
  Finish(engine::tween::Move(object->transform(), to, seconds), WhileOwned(owner, std::move(done)));
}

void TableMotion::Scale(engine::Component* owner, GameObject* object, Vector3 to, double seconds,
                        Done done) {
  if (!owner || !object) return;
  Finish(engine::tween::Scale(object->transform(), to, seconds),
         WhileOwned(owner, std::move(done)));
}

void TableMotion::Flip(engine::Component* owner, GameObject* object, double half, Done atEdge,
                       Done done) {
  if (!owner || !object) return;
  engine::Ref<GameObject> ref(object);
  // The second half starts from the first one's completion: with `half` at 0.25, atEdge runs at
  // 0.25 seconds and `done` at 0.5.
  Finish(engine::tween::RotateY(object->transform(), 90, half),
         WhileOwned(owner, [ref, owner, half, atEdge = std::move(atEdge),
                            done = std::move(done)]() mutable {
           if (atEdge) atEdge();
           // The card is tested after atEdge, which may have destroyed it.
           if (!ref) return;
           Finish(engine::tween::RotateY(ref->transform(), 0, half),
                  WhileOwned(owner, std::move(done)));
         }));
}

}  // namespace varnel
