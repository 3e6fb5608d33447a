/*
 * Links tasks to the scheduler's resume loop. Awaiting another task makes that one the leaf, and
 * its end hands control back to the parent; awaiting a wait records it in the shared TaskState and
 * suspends the chain. The await_suspend methods just note what comes next, and Scheduler::Resume
 * does the resuming.
 */
#include "platform/time/task.h"

#include "platform/time/scheduler.h"

namespace keystride {

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

void Task::promise_type::Final::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  promise_type& promise = h.promise();
  // A root task has no continuation, so the resume loop ends here.
  if (promise.continuation) promise.state->HandOff(promise.continuation);
}

void Task::await_suspend(Handle parent) noexcept {
  TaskState* state = parent.promise().state;
  handle_.promise().state = state;
  handle_.promise().continuation = parent;
  state->HandOff(handle_);
}

void Task::await_resume() {
  // Passes a failure on to the awaiting task, which may catch it.
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

namespace detail {
void WaitAwaiter::await_suspend(Task::Handle handle) {
  TaskState* state = handle.promise().state;
  Scheduler* scheduler = state->scheduler;
  wait.tick = scheduler->TickOf(state->segment);
  // Up to here until holds a length: Seconds(0.5) at game time 10 becomes 10.5.
  if (wait.kind == WaitKind::Seconds) wait.until += scheduler->GameTime();
  if (wait.kind == WaitKind::RealSeconds) wait.until += scheduler->RealTime();
  state->wait = std::move(wait);
  state->leaf = handle;
}
}  // namespace detail

detail::WaitAwaiter NextFrame() {
  return {Wait{WaitKind::NextFrame, 0, 0, {}}};
}
detail::WaitAwaiter Seconds(double seconds) {
  return {Wait{WaitKind::Seconds, seconds, 0, {}}};
}
detail::WaitAwaiter RealSeconds(double seconds) {
  return {Wait{WaitKind::RealSeconds, seconds, 0, {}}};
}
detail::WaitAwaiter Until(std::function<bool()> predicate) {
  return {Wait{WaitKind::Until, 0, 0, std::move(predicate)}};
}

}  // namespace keystride
