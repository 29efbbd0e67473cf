/*
 * Runs tweens, which move a target's values over time, and sequences, which play steps one after
 * another. New tweens enter one shared list, and handles look them up through weak references, so
 * a call on an expired handle does nothing. The first tween registers a frame hook that calls
 * Tweens::Advance, which gives each top-level tween its time step; a sequence passes that time on
 * to its own children. Callbacks may kill or create tweens at any point, so killing just sets
 * flags, the state is tested again after callbacks, and finished tweens are swept from the list
 * after the pass.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/frame.h"
#include "engine/core/time.h"

namespace engine {

// One class serves both kinds: isSequence selects whether target and values or steps are used.
// Times are in seconds, and elapsed includes the delay.
class Tween {
 public:
  // Holds one of three things: a tween, a callback or, when both are empty, a wait of interval
  // seconds.
  struct Step {
    std::shared_ptr<Tween> tween;  // or
    double interval = 0;
    std::function<void()> callback;
  };

  std::uint64_t id = 0;
  bool isSequence = false;
  TweenTarget target;
  float from[TweenTarget::kMaxDims] = {};
  float to[TweenTarget::kMaxDims] = {};
  // Computed from from and to when the tween starts. With from 10 and to 5 it is 15 if relative,
  // otherwise 5.
  float end[TweenTarget::kMaxDims] = {};
  bool hasFrom = false;
  bool relative = false;
  double duration = 0;
  double delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  std::function<void()> onStart, onUpdate, onComplete;

  double elapsed = 0;
  bool started = false;
  bool dead = false;  // completed, killed or dropped
  // Kept apart from dead so that a looping sequence can revive children that completed but not
  // those that were killed.
  bool killed = false;
  // The manager skips such a tween, since its sequence advances it; otherwise it would get its
  // time twice.
  bool inSequence = false;
  std::int64_t createdFrame = 0;

  std::vector<Step> steps;
  std::size_t stepIndex = 0;
  double stepElapsed = 0;
  int playsDone = 0;

  bool Alive() const { return !dead && target.alive(); }

  // Advances by dt. Returns the time left over when the tween finished in this step, or a
  // negative value while it runs (or when it died without finishing).
  double Advance(double dt);

 private:
  double AdvanceValue(double dt);
  double AdvanceSequence(double dt);
  void Apply(float progress);
  void RestartSequence();
};

namespace {
struct State {
  std::vector<std::shared_ptr<Tween>> list;
  std::uint64_t nextId = 0;
  bool hooked = false;
  bool advancing = false;
};
// A function-local static is built on first use, so tweens can be made whatever the order of
// static initialisation.
State& S() {
  static State s;
  return s;
}

std::shared_ptr<Tween> Make() {
  Tweens::EnsureHooked();
  auto t = std::make_shared<Tween>();
  // Ids start at 1, which leaves 0 for a handle whose tween is gone.
  t->id = ++S().nextId;
  t->createdFrame = Time::frameCount();
  S().list.push_back(t);
  return t;
}

void SetFrom(const TweenHandle& h, const float* v, int n) {
  if (auto t = h.lock()) {
    for (int i = 0; i < n && i < TweenTarget::kMaxDims; ++i) t->from[i] = v[i];
    // Keeps AdvanceValue from overwriting these values with the target's current ones at the
    // start.
    t->hasFrom = true;
  }
}

bool Matches(const Tween& t, const void* key) {
  // A null key matches nothing, so tweens without an owner are not all hit by a null argument.
  return key && (t.target.key == key || t.target.key2 == key);
}

// Runs a callback held by the tween; the tween may be killed or its target destroyed inside.
void Fire(const std::function<void()>& fn) {
  if (!fn) return;
  auto copy = fn;  // the callback may replace itself
  copy();
}
}  // namespace

TweenTarget TweenTarget::Of(const Object* obj, const void* gameObject, int dims) {
  TweenTarget t;
  t.dims = dims;
  t.key = obj;
  t.key2 = gameObject;
  // Without an object there is no lifetime to follow.
  t.hasLife = obj != nullptr;
  if (obj) t.life = obj->life();
  return t;
}

void Tween::Apply(float progress) {
  const float e = Evaluate(ease, progress);
  float v[TweenTarget::kMaxDims];
  // from and end are blended by eased progress, which may leave [0, 1]: from 0 to 10 with an eased
  // value of 1.1 gives 11.
  for (int i = 0; i < target.dims; ++i) v[i] = from[i] + (end[i] - from[i]) * e;
  if (target.set) target.set(v);
}

double Tween::Advance(double dt) {
  return isSequence ? AdvanceSequence(dt) : AdvanceValue(dt);
}

double Tween::AdvanceValue(double dt) {
  if (!Alive()) {
    dead = true;
    return -1;
  }
  elapsed += dt;
  if (elapsed < delay) return -1;
  if (!started) {
    started = true;
    // Read after the delay, not at creation, so a target that moved while waiting starts from
    // where it is now.
    if (!hasFrom && target.get) target.get(from);
    for (int i = 0; i < target.dims; ++i) end[i] = relative ? from[i] + to[i] : to[i];
    Fire(onStart);
    // onStart may have killed the tween or destroyed its target, so nothing may be applied before
    // this test.
    if (!Alive()) {
      dead = true;
      return -1;
    }
  }
  const double t = elapsed - delay;
  const bool finite = loops >= 0;
  const int plays = std::max(1, loops);
  // A duration of zero or less finishes at once, even with endless loops, which also keeps the
  // divisions below from dividing by zero.
  if (duration <= 0 || (finite && t >= duration * plays)) {
    // An even number of ping-pong plays ends back at the start: with 2 loops the last value
    // applied is that for progress 0.
    const bool backwards = loopType == LoopType::PingPong && plays % 2 == 0;
    Apply(backwards ? 0.0f : 1.0f);
    Fire(onUpdate);
    if (!Alive()) {
      dead = true;
      return -1;
    }
    // Set before onComplete, so the callback already sees its tween as inactive.
    dead = true;
    Fire(onComplete);
    // The excess goes to a parent sequence: a duration of 0.5 with 2 loops and t of 1.1 leaves 0.1
    // for the next step.
    return duration <= 0 ? t : t - duration * plays;
  }
  // With duration 2 and t of 3.5, cycle is 1 and progress 0.75; ping-pong mirrors odd cycles,
  // giving 0.25.
  const double cycle = std::floor(t / duration);
  float progress = static_cast<float>((t - cycle * duration) / duration);
  if (loopType == LoopType::PingPong && static_cast<long long>(cycle) % 2 == 1)
    progress = 1 - progress;
  Apply(progress);
  Fire(onUpdate);
  if (!Alive()) dead = true;
  return -1;
}

// The sequence's own elapsed and started are left alone, so its delay and onStart happen once and
// not on each play.
void Tween::RestartSequence() {
  stepIndex = 0;
  stepElapsed = 0;
  for (auto& s : steps) {
    if (!s.tween) continue;
    // Replays the same values: the start values read on the first play stay.
    s.tween->elapsed = 0;
    s.tween->started = false;
    // Without this, the next start would read the target where the last play left it, and relative
    // tweens would drift further each time.
    s.tween->hasFrom = true;
    s.tween->dead = s.tween->killed;
  }
}

double Tween::AdvanceSequence(double dt) {
  if (dead) return -1;
  elapsed += dt;
  if (elapsed < delay) return -1;
  double left = dt;
  if (!started) {
    started = true;
    // Just the time past the delay counts: a delay of 1 reached at 1.1 leaves 0.1 for the first
    // step.
    left = elapsed - delay;
    Fire(onStart);
    if (dead) return -1;
  }
  // Each step takes what it needs of this frame's time and hands the rest to the next.
  while (!dead) {
    if (stepIndex >= steps.size()) {
      ++playsDone;
      if (loops >= 0 && playsDone >= loops) {
        dead = true;
        Fire(onComplete);
        return left;
      }
      if (left <= 0) {  // a play that took no time waits for the next frame
        RestartSequence();
        return -1;
      }
      // Time is still left, so the next play begins within this same frame.
      RestartSequence();
      continue;
    }
    Step& step = steps[stepIndex];
    if (step.tween) {
      // Callbacks run inside the child may append steps and make the vector reallocate, so step
      // must not be used after the call; this copy also keeps the child alive.
      auto child = step.tween;
      if (child->killed || !child->target.alive()) {
        ++stepIndex;
        continue;
      }
      // The child gets the sequence's time, so its own unscaled setting has no effect here. A
      // child with endless loops and a positive duration holds the sequence at this step until it
      // is killed or its target goes.
      const double rest = child->Advance(left);
      if (rest < 0) {
        if (child->dead) ++stepIndex;  // dropped inside: the next step goes on next frame
        return -1;
      }
      left = rest;
      ++stepIndex;
    } else if (step.callback) {
      ++stepIndex;
      Fire(step.callback);
    } else {
      stepElapsed += left;
      if (stepElapsed < step.interval) return -1;
      // An interval of 0.5 with 0.4 already waited and 0.2 to spend passes 0.1 on.
      left = stepElapsed - step.interval;
      stepElapsed = 0;
      ++stepIndex;
    }
  }
  return -1;
}

// ---------------------------------------------------------------- handle

bool TweenHandle::IsActive() const {
  auto t = tween_.lock();
  return t && t->Alive();
}

void TweenHandle::Kill() {
  // Marks the tween without firing onComplete; the sweep in Tweens::Advance takes it off the list.
  if (auto t = tween_.lock()) t->dead = t->killed = true;
}

std::uint64_t TweenHandle::id() const {
  auto t = tween_.lock();
  return t ? t->id : 0;
}

// Like the other setters, returns the handle itself so calls can be chained.
TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto t = tween_.lock()) t->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::SetDelay(double seconds) {
  if (auto t = tween_.lock()) t->delay = std::max(0.0, seconds);
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (auto t = tween_.lock()) {
    // Any negative count means endless, and 0 is raised to one play.
    t->loops = count < 0 ? -1 : std::max(1, count);
    t->loopType = type;
  }
  return *this;
}
TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
  if (auto t = tween_.lock()) t->unscaled = unscaled;
  return *this;
}
TweenHandle& TweenHandle::SetRelative(bool relative) {
  // Has an effect until the tween starts, when its end values are fixed.
  if (auto t = tween_.lock()) t->relative = relative;
  return *this;
}
TweenHandle& TweenHandle::From(float v) {
  SetFrom(*this, &v, 1);
  return *this;
}
TweenHandle& TweenHandle::From(Vector2 v) {
  float f[] = {v.x, v.y};
  SetFrom(*this, f, 2);
  return *this;
}
TweenHandle& TweenHandle::From(Vector3 v) {
  float f[] = {v.x, v.y, v.z};
  SetFrom(*this, f, 3);
  return *this;
}
TweenHandle& TweenHandle::From(Color v) {
  float f[] = {v.r, v.g, v.b, v.a};
  SetFrom(*this, f, 4);
  return *this;
}
TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
  if (auto t = tween_.lock()) t->onStart = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  if (auto t = tween_.lock()) t->onUpdate = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (auto t = tween_.lock()) t->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::Append(TweenHandle tween) {
  auto seq = tween_.lock();
  auto child = tween.lock();
  // A child may belong to one sequence only and must not have started, since its time and start
  // values would already be under way. A sequence cannot contain itself.
  if (!seq || !seq->isSequence || !child || child == seq || child->inSequence || child->started)
    return *this;
  child->inSequence = true;
  seq->steps.push_back({child, 0, nullptr});
  return *this;
}
TweenHandle& TweenHandle::AppendInterval(double seconds) {
  if (auto seq = tween_.lock(); seq && seq->isSequence)
    seq->steps.push_back({nullptr, std::max(0.0, seconds), nullptr});
  return *this;
}
TweenHandle& TweenHandle::AppendCallback(std::function<void()> fn) {
  // An empty callback is refused, as such a step would be taken for an interval.
  if (auto seq = tween_.lock(); seq && seq->isSequence && fn)
    seq->steps.push_back({nullptr, 0, std::move(fn)});
  return *this;
}

// ---------------------------------------------------------------- manager

TweenHandle Tweens::To(TweenTarget target, const float* to, double duration) {
  auto t = Make();
  t->target = std::move(target);
  // Keeps the loops over dims inside the fixed-size value arrays.
  t->target.dims = std::clamp(t->target.dims, 1, TweenTarget::kMaxDims);
  for (int i = 0; i < t->target.dims; ++i) t->to[i] = to[i];
  t->duration = duration;
  return TweenHandle(t);
}

TweenHandle Tweens::Value(float from, float to, double duration, std::function<void(float)> onValue,
                          const Object* owner) {
  TweenTarget target = TweenTarget::Of(owner, nullptr, 1);
  target.get = [from](float* v) { v[0] = from; };
  target.set = [fn = std::move(onValue)](const float* v) {
    if (fn) fn(v[0]);
  };
  TweenHandle h = To(std::move(target), &to, duration);
  // Replaces the default OutQuad curve; the caller can still choose another through the returned
  // handle.
  h.From(from).SetEase(Ease::Linear);
  return h;
}

TweenHandle Tweens::ValueInt(int from, int to, double duration, std::function<void(int)> onValue,
                             const Object* owner) {
  // Shared so that copies of the setter agree on the last value reported. It begins at from, so
  // going from 0 to 3 can report 1, 2 and 3 but not the initial 0.
  auto last = std::make_shared<int>(from);
  return Value(
      static_cast<float>(from), static_cast<float>(to), duration,
      [last, fn = std::move(onValue)](float v) {
        int i = static_cast<int>(std::lround(v));
        if (i == *last) return;
        *last = i;
        if (fn) fn(i);
      },
      owner);
}

TweenHandle Tweens::NewSequence() {
  auto t = Make();
  t->isSequence = true;
  return TweenHandle(t);
}

int Tweens::KillTweensOf(const void* target) {
  int n = 0;
  for (auto& t : S().list) {
    if (t->dead) continue;
    if (Matches(*t, target)) {
      t->dead = t->killed = true;
      ++n;
    }
    // A child that completed is swept from the list, yet a replay revives it, so it may be
    // reachable through its sequence alone. The dead flag keeps a child found both ways from being
    // counted twice.
    for (auto& step : t->steps)
      if (step.tween && !step.tween->dead && Matches(*step.tween, target)) {
        step.tween->dead = step.tween->killed = true;
        ++n;
      }
  }
  return n;
}

void Tweens::KillAll() {
  for (auto& t : S().list) t->dead = true;
  // During a pass the list stays as it is, because Advance is walking it by index; its sweep
  // removes the dead tweens.
  if (!S().advancing) S().list.clear();
}

bool Tweens::IsTweening(const void* target) {
  for (auto& t : S().list)
    if (!t->dead && !t->inSequence && Matches(*t, target) && t->target.alive()) return true;
  return false;
}

std::size_t Tweens::ActiveCount() {
  std::size_t n = 0;
  for (auto& t : S().list)
    if (t->Alive() && !t->inSequence) ++n;
  return n;
}

void Tweens::Advance() {
  State& s = S();
  // A callback that calls this again must not advance the tweens a second time.
  if (s.advancing) return;
  s.advancing = true;
  const std::int64_t frame = Time::frameCount();
  // Indexing, not iterators: callbacks append new tweens, which run in this same pass.
  for (std::size_t i = 0; i < s.list.size(); ++i) {
    // The copy keeps the tween alive and reachable when a callback grows the list and its storage
    // moves.
    std::shared_ptr<Tween> t = s.list[i];
    if (t->dead || t->inSequence) continue;
    double dt = t->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The tween is still advanced, so without a delay it starts and applies its first value in
    // this frame.
    if (t->createdFrame == frame) dt = 0;  // made during this frame: its time starts now
    t->Advance(dt);
  }
  s.list.erase(std::remove_if(s.list.begin(), s.list.end(),
                              [](const std::shared_ptr<Tween>& t) {
                                // A child whose sequence is gone is held by this list alone.
                                // Nothing would advance it again, so it is dropped here.
                                return t->dead || (t->inSequence && t.use_count() <= 1);
                              }),
               s.list.end());
  s.advancing = false;
}

void Tweens::EnsureHooked() {
  State& s = S();
  if (s.hooked) return;
  // Stays set after a reset, which clears the tweens but not the hooks, so they are not added
  // twice.
  s.hooked = true;
  Frame::AddHook(FramePhase::Tweens, [] { Tweens::Advance(); });
  Frame::AddHook(FramePhase::Reset, [] { Tweens::KillAll(); });
}

}  // namespace engine
