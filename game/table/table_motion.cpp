#include "game/table/table_motion.h"

#include <algorithm>
#include <utility>

#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace varnel {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

Vector3 Lerp(Vector3 a, Vector3 b, float k) {
  return a + (b - a) * k;
}

// Runs apply(k) for k rising from 0 to 1 over `seconds`, one step a frame; k is exactly 1 in
// the last step. False when the object died on the way.
template <class Apply>
engine::Routine Drive(Ref<GameObject> object, double seconds, Apply apply, TableMotion::Done done) {
  double elapsed = 0;
  while (elapsed < seconds) {
    co_await engine::NextFrame();
    if (!object) co_return;
    elapsed += engine::Time::deltaTime();
    apply(static_cast<float>(std::min(1.0, seconds > 0 ? elapsed / seconds : 1.0)));
  }
  if (done) done();
}

engine::Routine FlipRoutine(Ref<GameObject> object, double half, TableMotion::Done atEdge,
                            TableMotion::Done done) {
  for (int leg = 0; leg < 2; ++leg) {
    double elapsed = 0;
    while (elapsed < half) {
      co_await engine::NextFrame();
      if (!object) co_return;
      elapsed += engine::Time::deltaTime();
      float k = static_cast<float>(std::min(1.0, elapsed / half));
      Vector3 e = object->transform()->localEulerAngles();
      e.y = leg == 0 ? 90.f * k : 90.f * (1.f - k);
      object->transform()->SetLocalEulerAngles(e);
    }
    if (leg == 0 && atEdge) atEdge();
  }
  if (done) done();
}

}  // namespace

namespace {

// A vector of the object read now and written each frame, from its value now to `to`.
using Vector3Setter = void (engine::Transform::*)(Vector3);

void DriveVector(engine::Component* owner, GameObject* object, Vector3 from, Vector3 to,
                 Vector3Setter set, double seconds, TableMotion::Done done) {
  Ref<GameObject> ref(object);
  owner->StartCoroutine(Drive(
      ref, seconds,
      [ref, from, to, set](float k) {
        if (ref) (ref->transform()->*set)(Lerp(from, to, k));
      },
      std::move(done)));
}

}  // namespace

void TableMotion::Move(engine::Component* owner, GameObject* object, Vector3 to, double seconds,
                       Done done) {
  if (!owner || !object) return;
  DriveVector(owner, object, object->transform()->position(), to, &engine::Transform::SetPosition,
              seconds, std::move(done));
}

void TableMotion::Scale(engine::Component* owner, GameObject* object, Vector3 to, double seconds,
                        Done done) {
  if (!owner || !object) return;
  DriveVector(owner, object, object->transform()->localScale(), to,
              &engine::Transform::SetLocalScale, seconds, std::move(done));
}

void TableMotion::Flip(engine::Component* owner, GameObject* object, double half, Done atEdge,
                       Done done) {
  if (!owner || !object) return;
  owner->StartCoroutine(
      FlipRoutine(Ref<GameObject>(object), half, std::move(atEdge), std::move(done)));
}

}  // namespace varnel
