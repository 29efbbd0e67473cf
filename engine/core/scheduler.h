#pragma once
// The engine's waits: routines, named calls owned by components, and global delayed calls that
// survive scene loads. The frame loop calls the Run* steps in its fixed order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Scheduler {
 public:
  // Routines.
  static RoutineHandle Start(Component* owner, Routine routine, std::string name);
  static void Stop(Component* owner, RoutineHandle handle);
  static void Stop(Component* owner, std::string_view name);
  static void StopAll(Component* owner);
  static std::size_t RunningRoutines(const Component* owner);

  // Named calls.
  static void Invoke(Component* owner, std::string name, double delay, double rate,
                     std::function<void()> action);
  static void CancelInvoke(Component* owner, std::string_view name);      // empty name: all
  static bool IsInvoking(const Component* owner, std::string_view name);  // empty name: any

  // Global delayed calls (not owned by any object; they survive scene loads).
  static std::uint64_t DelayedCall(double delay, std::function<void()> action,
                                   bool unscaled = false);
  static void KillDelayedCall(std::uint64_t id);

  // Frame steps.
  static void RunRoutines();
  static void RunNamedCalls();
  static void RunDelayedCalls();

  // Called when a component dies: drops everything it owns.
  static void ForgetOwner(Component* owner);
  static void Reset();
};

// A global delayed call; see Scheduler::DelayedCall.
inline std::uint64_t DelayedCall(double delay, std::function<void()> action,
                                 bool unscaled = false) {
  return Scheduler::DelayedCall(delay, std::move(action), unscaled);
}

}  // namespace engine
