#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace keystride {

class Scheduler;
struct TaskState;

// A resumable task: a C++20 coroutine that a `Scheduler` resumes from the frame loop.
// Inside a task, `co_await NextFrame()`, `co_await Seconds(s)`, `co_await RealSeconds(s)`,
// `co_await Until(predicate)`, or `co_await` another `Task` to run it to its end in line.
class Task {
 public:
  struct promise_type {
    TaskState* state = nullptr;            // shared by a root task and the tasks it awaits
    std::coroutine_handle<> continuation;  // the task awaiting this one, if any
    std::exception_ptr error;

    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a task runs it in line; its waits suspend the whole chain. Control passes between
  // a task and the one it awaits through the scheduler's resume loop rather than by symmetric
  // transfer, which WebAssembly can do only in browsers with tail calls.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  void await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  Handle handle_;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until };

struct Wait {
  WaitKind kind = WaitKind::None;
  double until = 0;   // game or real time to reach
  uint64_t tick = 0;  // scheduler tick at which the wait began
  std::function<bool()> predicate;
};

namespace detail {
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle handle);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume at the next tick of the task's segment (the next frame for per-frame tasks).
detail::WaitAwaiter NextFrame();
// Resume once `seconds` of game time have passed.
detail::WaitAwaiter Seconds(double seconds);
// Resume once `seconds` of real time have passed, whatever the game time does.
detail::WaitAwaiter RealSeconds(double seconds);
// Resume at the first tick at which `predicate` holds (checked from the next tick on).
// g++ 12 may destroy a temporary inside a co_await expression twice, so a lambda that captures
// owning values (a shared_ptr, a string) must be named first:
//   std::function<bool()> done = [request] { return request->isDone(); };
//   co_await Until(done);
detail::WaitAwaiter Until(std::function<bool()> predicate);

}  // namespace keystride
