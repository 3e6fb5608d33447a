/*
 * Drives coroutine tasks one step at a time. Start takes over a task's frame, runs it to its first
 * wait and keeps its state in tasks_; Tick resumes those whose wait is over, and Sweep frees the
 * ended or stopped ones. While a task runs, its awaiters write the next wait and leaf into its
 * TaskState for Resume and Ready to read. Nothing is erased while ticking_ is set, since Tick
 * walks the list by index.
 */
#include "platform/time/scheduler.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace keystride {
namespace {
// Frame times add up with rounding errors (and 0.1f is a little above 0.1): a wait that is due
// within this margin is due, so that 0.1 s lasts six frames at 60 frames a second, not seven.
constexpr double kDueMargin = 1e-6;

}  // namespace

// Holds the engine's main scheduler as a service, so that it lives and goes with the engine.
class MainScheduler : public EngineService {
 public:
  explicit MainScheduler(Engine& engine) : scheduler(engine, Scheduler::MainTag{}) {}
  bool RunsPerFrame() const override { return false; }  // the engine ticks it as a ticker
  Scheduler scheduler;
};

Scheduler& Scheduler::Main(Engine& engine) {
  return engine.Service<MainScheduler>().scheduler;
}

Scheduler::Scheduler(Engine& engine, double slowTickSeconds)
    : engine_(engine), slowTickSeconds_(slowTickSeconds) {
  Main(engine);
  nextSlowTick_ = RealTime() + slowTickSeconds_;
  engine_.RegisterTicker(this);
}

// Does not call Main, which would ask for the service still being built.
Scheduler::Scheduler(Engine& engine, MainTag) : engine_(engine), slowTickSeconds_(0) {
  nextSlowTick_ = RealTime();
  engine_.RegisterTicker(this);
}

Scheduler::~Scheduler() {
  engine_.UnregisterTicker(this);
  for (auto& state : tasks_) {
    if (state->root) state->root.destroy();
  }
}

uint64_t Scheduler::TickOf(Segment segment) const {
  // Slow tasks count slow ticks, so NextFrame there means the next slow tick.
  return segment == Segment::Slow ? slowTicks_ : engine_.time().frameCount;
}

double Scheduler::GameTime() const {
  return engine_.time().time;
}
double Scheduler::RealTime() const {
  return engine_.time().realtimeSinceStartup;
}

TaskHandle Scheduler::Start(Task task, const Component* owner, Segment segment) {
  if (!task.valid()) return {};
  auto state = std::make_unique<TaskState>();
  state->id = nextId_++;
  state->scheduler = this;
  state->root = task.release();
  state->root.promise().state = state.get();
  state->leaf = state->root;
  state->owner = owner;
  state->segment = segment;
  TaskState* raw = state.get();
  const TaskHandle handle{raw->id};  // a task that ends in its first step is swept at once
  tasks_.push_back(std::move(state));
  Resume(*raw);
  // Erasing during a tick would shift the list under Tick's loop, which sweeps at its own end.
  if (!ticking_) Sweep();
  return handle;
}

void Scheduler::Stop(TaskHandle handle) {
  for (auto& state : tasks_) {
    if (state->id != handle.id) continue;
    state->stopped = true;
    // A running coroutine cannot be destroyed from within its own step; Resume does it once
    // control is back.
    if (!state->running && state->root) {
      state->root.destroy();
      state->root = {};
    }
  }
  if (!ticking_) Sweep();
}

// Stop() may sweep the task list, so the handles are collected before any is stopped.
void Scheduler::StopOwnedBy(const Component* owner) {
  if (owner == nullptr) return;
  std::vector<TaskHandle> owned;
  for (auto& state : tasks_) {
    if (state->owner == owner) owned.push_back(TaskHandle{state->id});
  }
  for (TaskHandle handle : owned) Stop(handle);
}

void Scheduler::StopAll() {
  std::vector<TaskHandle> all;
  for (auto& state : tasks_) all.push_back(TaskHandle{state->id});
  for (TaskHandle handle : all) Stop(handle);
}

bool Scheduler::IsRunning(TaskHandle handle) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& state) {
    return state->id == handle.id && !state->stopped && state->root && !state->root.done();
  });
}

size_t Scheduler::Count() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& state) {
    return !state->stopped && state->root && !state->root.done();
  }));
}

bool Scheduler::Ready(const TaskState& state) const {
  const Wait& wait = state.wait;
  if (TickOf(state.segment) <= wait.tick) return false;  // never in the tick that suspended it
  switch (wait.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Seconds:
      return GameTime() + kDueMargin >= wait.until;
    case WaitKind::RealSeconds:
      return RealTime() + kDueMargin >= wait.until;
    case WaitKind::Until:
      // An empty predicate counts as met, as calling it would throw.
      return !wait.predicate || wait.predicate();
  }
  return true;
}

void Scheduler::Resume(TaskState& state) {
  // Cleared first, since the awaiters fill in the next wait during resume().
  state.wait = Wait{};
  state.running = true;
  do {
    // A task that awaits another, or ends and returns to its parent, sets leaf and handedOff.
    // Looping here, not resuming from inside the coroutine, keeps the stack from growing along the
    // chain. A plain wait leaves handedOff false and ends the loop.
    state.handedOff = false;
    state.leaf.resume();
  } while (state.handedOff);
  state.running = false;
  // An awaited task's error is rethrown in its parent, so just what the root lets through is
  // logged.
  if (state.root.done() && state.root.promise().error) {
    try {
      std::rethrow_exception(state.root.promise().error);
    } catch (const std::exception& e) {
      Log::Error(std::string("Task failed: ") + e.what());
    } catch (...) {
      Log::Error("Task failed with an unknown error");
    }
  }
  if (state.stopped && state.root) {
    state.root.destroy();
    state.root = {};
  }
}

void Scheduler::Tick() {
  bool slowDue = false;
  if (slowTickSeconds_ > 0 && RealTime() >= nextSlowTick_) {
    slowDue = true;
    ++slowTicks_;
    // With a period of 0.5 and a tick due at 1.0, a frame at 1.1 sets 1.5. A frame at 1.8 sets
    // 1.8, so one more tick follows on the next frame instead of a burst for the missed ones.
    nextSlowTick_ = std::max(nextSlowTick_ + slowTickSeconds_, RealTime());
  }
  ticking_ = true;
  // By index, since a resumed task may start others and grow the vector; the states stay put
  // behind their unique_ptr. Tasks added now are visited too, but Ready holds them until a later
  // tick.
  for (size_t i = 0; i < tasks_.size(); ++i) {
    TaskState& state = *tasks_[i];
    if (state.stopped || !state.root || state.root.done()) continue;
    if (state.segment == Segment::Slow && !slowDue) continue;
    if (Ready(state)) Resume(state);
  }
  ticking_ = false;
  Sweep();
}

void Scheduler::Sweep() {
  std::erase_if(tasks_, [](const std::unique_ptr<TaskState>& state) {
    // A Start or Stop called from a task's first step can sweep while that task is still on the
    // stack.
    if (state->running) return false;
    if (state->root && !state->root.done() && !state->stopped) return false;
    if (state->root) state->root.destroy();
    return true;
  });
}

}  // namespace keystride
