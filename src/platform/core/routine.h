// Timed routines: C++20 coroutines that a behaviour starts and that wait for game time,
// real time, a condition or the next frame. The world resumes them once a frame and
// stops them when their object is deactivated or destroyed.
//
//   Routine Blink() {
//     while (true) { Toggle(); co_await WaitForSeconds(0.5f); }
//   }
//   StartRoutine(Blink());
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace tramvolta::platform {

class World;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { nextFrame, gameTime, realTime, condition };
  Kind kind = Kind::nextFrame;
  double until = 0;  // on the game or the real clock
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // A routine does nothing until it is started, then runs at once to its first wait.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // The game never throws across a frame; an escaping exception is a program fault.
    void unhandled_exception() noexcept { std::terminate(); }

    World* world = nullptr;
    RoutineWait wait;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  // Hands the coroutine over to the world, which from then on owns it.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of the scaled game clock (forever while the time scale is 0).
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
  return {{RoutineWait::Kind::gameTime, 0, {}}, seconds};
}
// Waits this many real seconds, whatever the time scale.
inline detail::WaitAwaiter WaitForRealSeconds(float seconds) {
  return {{RoutineWait::Kind::realTime, 0, {}}, seconds};
}
// Waits until the condition holds; it is checked once a frame.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {{RoutineWait::Kind::condition, 0, std::move(condition)}, 0};
}
inline detail::WaitAwaiter NextFrame() {
  return {{RoutineWait::Kind::nextFrame, 0, {}}, 0};
}

}  // namespace tramvolta::platform
