#pragma once
// Value tweens, advanced once per frame in the frame's tween phase, in the order they were
// made. A tween reads its start value when it starts (its first update after the delay, never
// inside the call that made it; onStart fires then), unless From gave one. Tweens keep running
// on inactive objects; a tween whose target object is destroyed is dropped without its
// completion. Callbacks may start, kill and destroy anything, this tween included.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/easing.h"

namespace engine {

enum class LoopType { Restart, PingPong };

// What a tween drives: up to four floats read and written through a getter and a setter, and
// the life token of the object they belong to (empty for a plain value).
struct TweenTarget {
  static constexpr int kMaxDims = 4;
  std::shared_ptr<LifeToken> life;
  const void* key = nullptr;   // the target object, for KillTweensOf
  const void* key2 = nullptr;  // its game object, when the target is a component
  int dims = 1;
  std::function<void(float*)> get;
  std::function<void(const float*)> set;
  bool hasLife = false;  // true when life must be checked (a target object exists)

  bool alive() const { return !hasLife || (life && life->alive); }
  // A target owned by obj (a component or game object), with key and life taken from it.
  static TweenTarget Of(const Object* obj, const void* gameObject, int dims);
};

class Tween;

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<Tween> t) : tween_(std::move(t)) {}

  // Running or waiting: neither completed, killed nor dropped.
  bool IsActive() const;
  void Kill();
  std::uint64_t id() const;

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(double seconds);
  // count: number of plays (1 = once); -1 plays for ever. A ping-pong pair is two plays.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  TweenHandle& SetUnscaled(bool unscaled = true);
  // The end value is an offset from the start value.
  TweenHandle& SetRelative(bool relative = true);
  TweenHandle& From(float v);
  TweenHandle& From(Vector2 v);
  TweenHandle& From(Vector3 v);
  TweenHandle& From(Color v);
  TweenHandle& OnStart(std::function<void()> fn);
  TweenHandle& OnUpdate(std::function<void()> fn);
  TweenHandle& OnComplete(std::function<void()> fn);

  // Sequences only: steps play one after the other. An appended tween leaves the frame's list
  // and is driven by the sequence; its delay counts inside the sequence.
  TweenHandle& Append(TweenHandle tween);
  TweenHandle& AppendInterval(double seconds);
  TweenHandle& AppendCallback(std::function<void()> fn);

  std::shared_ptr<Tween> lock() const { return tween_.lock(); }

 private:
  std::weak_ptr<Tween> tween_;
};

class Tweens {
 public:
  // A tween of target from its value at start to `to` over duration seconds.
  static TweenHandle To(TweenTarget target, const float* to, double duration);
  // A float from `from` to `to`; onValue receives each value.
  static TweenHandle Value(float from, float to, double duration,
                           std::function<void(float)> onValue, const Object* owner = nullptr);
  // An int counter (rounded to nearest), raising onValue only when the int changes.
  static TweenHandle ValueInt(int from, int to, double duration, std::function<void(int)> onValue,
                              const Object* owner = nullptr);
  static TweenHandle NewSequence();

  // Kills every tween whose target is `target` (a component or its game object). A sequence
  // loses its steps on that target and plays on.
  static int KillTweensOf(const void* target);
  static void KillAll();
  static bool IsTweening(const void* target);
  static std::size_t ActiveCount();

  // Frame step (the tween phase); installed on first use.
  static void Advance();
  static void EnsureHooked();
};

}  // namespace engine
