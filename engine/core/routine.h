#pragma once
// Routines: C++20 coroutines run by the engine's scheduler.
//
//   engine::Routine Deal(Table* t) {
//     for (int i = 0; i < 9; ++i) { t->DealOne(i); co_await engine::Seconds(0.1); }
//     co_await engine::NextFrame();
//     co_await engine::Until([t] { return t->ready(); });
//     co_await OtherRoutine();   // runs the child to its end first
//   }
//   component->StartCoroutine(Deal(this));
//
// Waits resume in the routine phase of a later frame, never inside the call that suspended:
// Seconds(0) resumes on the next frame.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
enum class WaitKind { None, Frame, Seconds, RealSeconds, Until, Child };
struct RoutineState;
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::WaitKind wait = detail::WaitKind::None;
    double until = 0;
    std::int64_t suspendFrame = 0;
    std::function<bool()> predicate;
    detail::RoutineState* state = nullptr;  // set by the scheduler when started

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine inside another runs it as a child on the same owner.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

namespace detail {
void MarkSuspended(Routine::promise_type& p, WaitKind kind);
}

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::MarkSuspended(h.promise(), detail::WaitKind::Frame);
  }
  void await_resume() const noexcept {}
};

// Scaled game seconds; a time scale of 0 holds the wait.
struct Seconds {
  double seconds;
  explicit Seconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Unscaled seconds.
struct SecondsRealtime {
  double seconds;
  explicit SecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Tested once a frame, from the next frame on.
struct Until {
  std::function<bool()> predicate;
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Waits for anything with an isDone() (a web request, an asynchronous load).
template <class Request>
Until WaitFor(Request& request) {
  return Until([&request] { return request.isDone(); });
}

}  // namespace engine
