/*
 * Runs coroutines, named component calls and global delayed calls from three lists in one shared
 * static state. Starting a routine runs it at once up to its first wait; the awaiters note the
 * kind of wait and the frame in the promise, and RunRoutines resumes the routines that Ready
 * accepts. A routine awaited by another becomes its child, and the end of the child releases the
 * parent. Stopping or cancelling flags an entry, and the matching Run step erases it after its
 * loop, so actions may start or stop work during a pass.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/time.h"

namespace engine {

namespace detail {

// Parent and child refer to each other by id, with 0 for none, so a link to a finished routine
// finds nothing instead of dangling.
struct RoutineState {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  // Shared, so the alive flag can still be read once the component is gone.
  std::shared_ptr<LifeToken> ownerLife;
  std::string name;
  Routine::Handle handle;
  bool running = false;
  bool stopped = false;
  bool dead = false;
  std::uint64_t parentId = 0;
  std::uint64_t childId = 0;
};

// Ready compares against this frame number, which keeps a wait from ending in the frame it began.
void MarkSuspended(Routine::promise_type& p, WaitKind kind) {
  p.wait = kind;
  p.suspendFrame = Time::frameCount();
}

}  // namespace detail

using detail::RoutineState;
using detail::WaitKind;

namespace {

struct NamedCall {
  Component* owner = nullptr;
  std::shared_ptr<LifeToken> ownerLife;
  std::string name;
  double due = 0;
  double rate = -1;  // < 0: once
  std::function<void()> action;
  // Breaks ties between equal due times and finds the call again after the vector has moved.
  std::uint64_t seq = 0;
  std::int64_t createdFrame = 0;
  bool cancelled = false;
};

struct GlobalCall {
  std::uint64_t id = 0;
  double due = 0;
  bool unscaled = false;
  std::function<void()> action;
  std::int64_t createdFrame = 0;
  bool cancelled = false;
};

struct State {
  std::vector<std::unique_ptr<RoutineState>> routines;
  std::uint64_t nextRoutineId = 0;
  std::vector<NamedCall> named;
  std::uint64_t nextSeq = 0;
  std::vector<GlobalCall> global;
  std::uint64_t nextGlobalId = 0;
};

State& S() {
  static State s;
  return s;
}

// Dead routines stay listed until RunRoutines erases them, so they are skipped here and a handle
// to a finished routine matches nothing.
RoutineState* FindRoutine(std::uint64_t id) {
  if (id == 0) return nullptr;
  for (auto& r : S().routines)
    if (r->id == id && !r->dead) return r.get();
  return nullptr;
}

void Kill(RoutineState* r);
void AfterResume(RoutineState* r);

void Resume(RoutineState* r) {
  r->running = true;
  r->handle.resume();
  r->running = false;
  AfterResume(r);
}

// A parent that is still running is inside await_suspend for this very child. Clearing its wait is
// enough there; resuming it would re-enter a coroutine that is on the stack.
void FinishChildOf(RoutineState* parent) {
  parent->childId = 0;
  auto& p = parent->handle.promise();
  p.wait = WaitKind::None;
  if (!parent->running && !parent->stopped && !parent->dead) Resume(parent);
}

void AfterResume(RoutineState* r) {
  if (r->dead) return;
  if (r->stopped) {
    Kill(r);
    return;
  }
  if (r->handle.done()) {
    std::uint64_t parentId = r->parentId;
    // Marked before the frame is destroyed, so a lookup made by a destructor in that frame no
    // longer finds it.
    r->dead = true;
    r->handle.destroy();
    r->handle = {};
    if (RoutineState* parent = FindRoutine(parentId)) FinishChildOf(parent);
  }
}

// Takes down the awaited child as well, unlinked first. A parent released here is not resumed on
// the spot: its wait becomes None, and RunRoutines picks it up.
void Kill(RoutineState* r) {
  if (r->dead) return;
  if (r->running) {  // it is on the stack: finish it once it suspends
    r->stopped = true;
    return;
  }
  r->dead = true;
  if (RoutineState* child = FindRoutine(r->childId)) {
    child->parentId = 0;
    Kill(child);
  }
  if (RoutineState* parent = FindRoutine(r->parentId)) {
    // A child stopped on its own releases its parent rather than leaving it waiting forever.
    if (parent->childId == r->id) {
      parent->childId = 0;
      parent->handle.promise().wait = WaitKind::None;
    }
  }
  if (r->handle) r->handle.destroy();
  r->handle = {};
}

// Timed waits need both a later frame and the due time. With steps of 1/64 s at scale 1, a wait of
// 0.1 s begun in frame 10 ends in frame 17: six steps give 0.094 s, seven give 0.109 s. A wait of
// 0 s still lasts until the next frame.
bool Ready(const RoutineState& r) {
  const auto& p = r.handle.promise();
  const std::int64_t frame = Time::frameCount();
  switch (p.wait) {
    case WaitKind::None:
      return true;
    case WaitKind::Frame:
      return frame > p.suspendFrame;
    case WaitKind::Seconds:
      return frame > p.suspendFrame && Time::time() >= p.until;
    case WaitKind::RealSeconds:
      return frame > p.suspendFrame && Time::unscaledTime() >= p.until;
    case WaitKind::Until:
      return frame > p.suspendFrame && (!p.predicate || p.predicate());
    // Polling never ends this wait; FinishChildOf or Kill sets it to None.
    case WaitKind::Child:
      return false;
  }
  return false;
}

// The list holds the states by unique_ptr, so the raw pointer kept in the promise stays valid
// while the vector grows.
RoutineState* NewState(Component* owner, Routine routine, std::string name) {
  auto state = std::make_unique<RoutineState>();
  state->id = ++S().nextRoutineId;
  state->owner = owner;
  state->ownerLife = owner->life();
  state->name = std::move(name);
  state->handle = routine.Release();
  state->handle.promise().state = state.get();
  state->handle.promise().suspendFrame = Time::frameCount();
  RoutineState* raw = state.get();
  S().routines.push_back(std::move(state));
  return raw;
}

}  // namespace

// The child runs at once, inside the parent's suspension. If it ends without waiting, the parent's
// wait is already None and the false returned here lets the parent carry on in the same frame.
// Otherwise the parent stays suspended until the child ends.
bool Routine::await_suspend(Handle parent) {
  RoutineState* ps = parent.promise().state;
  if (!ps) return false;
  RoutineState* child = NewState(ps->owner, std::move(*this), ps->name);
  child->parentId = ps->id;
  ps->childId = child->id;
  detail::MarkSuspended(parent.promise(), WaitKind::Child);
  Resume(child);
  return parent.promise().wait == WaitKind::Child;
}

void Seconds::await_suspend(Routine::Handle h) const {
  detail::MarkSuspended(h.promise(), WaitKind::Seconds);
  h.promise().until = Time::time() + seconds;
}

void SecondsRealtime::await_suspend(Routine::Handle h) const {
  detail::MarkSuspended(h.promise(), WaitKind::RealSeconds);
  h.promise().until = Time::unscaledTime() + seconds;
}

void Until::await_suspend(Routine::Handle h) {
  detail::MarkSuspended(h.promise(), WaitKind::Until);
  h.promise().predicate = std::move(predicate);
}

// The routine may finish inside Resume, so the id is copied into the handle first. Stopping such a
// finished handle does nothing.
RoutineHandle Scheduler::Start(Component* owner, Routine routine, std::string name) {
  if (!owner || !routine.valid()) return {};
  RoutineState* state = NewState(owner, std::move(routine), std::move(name));
  RoutineHandle handle{state->id};
  Resume(state);
  return handle;
}

void Scheduler::Stop(Component* owner, RoutineHandle handle) {
  RoutineState* r = FindRoutine(handle.id);
  if (r && r->owner == owner) Kill(r);
}

// Children carry their parent's name but are passed over, since Kill on the parent takes them
// along.
void Scheduler::Stop(Component* owner, std::string_view name) {
  auto& list = S().routines;
  for (std::size_t i = 0; i < list.size(); ++i) {
    RoutineState* r = list[i].get();
    if (!r->dead && r->owner == owner && r->name == name && r->parentId == 0) Kill(r);
  }
}

void Scheduler::StopAll(Component* owner) {
  auto& list = S().routines;
  for (std::size_t i = 0; i < list.size(); ++i) {
    RoutineState* r = list[i].get();
    if (!r->dead && r->owner == owner) Kill(r);
  }
}

std::size_t Scheduler::RunningRoutines(const Component* owner) {
  std::size_t n = 0;
  for (auto& r : S().routines)
    if (!r->dead && !r->stopped && r->owner == owner) ++n;
  return n;
}

void Scheduler::RunRoutines() {
  auto& list = S().routines;
  // Routines started during this pass lie beyond the count. They have already run to their first
  // wait and are looked at in the next pass.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count && i < list.size(); ++i) {
    RoutineState* r = list[i].get();
    if (r->dead || r->stopped || r->running) continue;
    if (!r->ownerLife->alive) {
      Kill(r);
      continue;
    }
    if (Ready(*r)) Resume(r);
  }
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return r->dead; }),
             list.end());
}

void Scheduler::Invoke(Component* owner, std::string name, double delay, double rate,
                       std::function<void()> action) {
  if (!owner) return;
  NamedCall call;
  call.owner = owner;
  call.ownerLife = owner->life();
  call.name = std::move(name);
  call.due = Time::time() + std::max(0.0, delay);
  call.rate = rate;
  call.action = std::move(action);
  call.seq = ++S().nextSeq;
  call.createdFrame = Time::frameCount();
  S().named.push_back(std::move(call));
}

// Only flags the calls: an action may cancel from within RunNamedCalls, where erasing would shift
// the entries being worked on.
void Scheduler::CancelInvoke(Component* owner, std::string_view name) {
  for (auto& c : S().named)
    if (c.owner == owner && (name.empty() || c.name == name)) c.cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) {
  for (auto& c : S().named)
    if (!c.cancelled && c.owner == owner && c.ownerLife->alive && (name.empty() || c.name == name))
      return true;
  return false;
}

// Collects the due calls first, then runs them by due time and, for equal times, in order of
// creation. A call made in this frame waits for a later one, even with no delay.
void Scheduler::RunNamedCalls() {
  auto& calls = S().named;
  const double now = Time::time();
  const std::int64_t frame = Time::frameCount();
  std::vector<std::uint64_t> due;
  std::vector<std::pair<double, std::uint64_t>> order;
  for (auto& c : calls)
    if (!c.cancelled && c.createdFrame < frame && now >= c.due) order.emplace_back(c.due, c.seq);
  std::sort(order.begin(), order.end());
  for (auto& [when, seq] : order) {
    (void)when;
    // Look the call up again: an earlier action may have cancelled or added calls.
    auto it =
        std::find_if(calls.begin(), calls.end(), [&](const NamedCall& c) { return c.seq == seq; });
    if (it == calls.end() || it->cancelled) continue;
    if (!it->ownerLife->alive) {
      it->cancelled = true;
      continue;
    }
    // Copied, not moved, because a repeating call needs its action again; the copy also outlives a
    // reallocation caused by the action.
    std::function<void()> action = it->action;
    // With rate 0.5 and due 1.0, a run at 1.02 moves due to 1.5 and keeps the beat. A run at 3.0
    // moves it just past 3.0, so missed beats are dropped, not caught up.
    if (it->rate < 0) {
      it->cancelled = true;
    } else {
      // A repeating call fires at most once a frame, however short its rate.
      it->due = std::max(it->due + it->rate, now + 1e-9);
    }
    if (action) action();
  }
  calls.erase(std::remove_if(calls.begin(), calls.end(),
                             [](const NamedCall& c) { return c.cancelled || !c.ownerLife->alive; }),
              calls.end());
}

std::uint64_t Scheduler::DelayedCall(double delay, std::function<void()> action, bool unscaled) {
  GlobalCall call;
  call.id = ++S().nextGlobalId;
  call.unscaled = unscaled;
  call.due = (unscaled ? Time::unscaledTime() : Time::time()) + std::max(0.0, delay);
  call.action = std::move(action);
  call.createdFrame = Time::frameCount();
  S().global.push_back(std::move(call));
  return S().global.back().id;
}

void Scheduler::KillDelayedCall(std::uint64_t id) {
  for (auto& c : S().global)
    if (c.id == id) c.cancelled = true;
}

// Runs due calls in the order they were requested, not by due time, each measured on the clock
// chosen when it was made.
void Scheduler::RunDelayedCalls() {
  auto& calls = S().global;
  const std::int64_t frame = Time::frameCount();
  const std::size_t count = calls.size();
  for (std::size_t i = 0; i < count && i < calls.size(); ++i) {
    GlobalCall& c = calls[i];
    if (c.cancelled || c.createdFrame >= frame) continue;
    double now = c.unscaled ? Time::unscaledTime() : Time::time();
    if (now < c.due) continue;
    // Set before the action runs, so the call counts as spent whatever the action does.
    c.cancelled = true;
    std::function<void()> action = std::move(c.action);
    if (action) action();  // may add calls: `calls` can grow, so index again
  }
  calls.erase(
      std::remove_if(calls.begin(), calls.end(), [](const GlobalCall& c) { return c.cancelled; }),
      calls.end());
}

void Scheduler::ForgetOwner(Component* owner) {
  StopAll(owner);
  CancelInvoke(owner, {});
}

// The id counters are kept, so a handle from before the reset cannot match a routine started after
// it.
void Scheduler::Reset() {
  auto& list = S().routines;
  for (auto& r : list) {
    r->running = false;
    if (r->handle) r->handle.destroy();
    r->handle = {};
    r->dead = true;
  }
  list.clear();
  S().named.clear();
  S().global.clear();
}

}  // namespace engine
