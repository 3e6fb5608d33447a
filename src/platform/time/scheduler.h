#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/time/task.h"

namespace keystride {

class Engine;
class Component;

struct TaskHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TaskHandle&) const = default;
};

// Where a task runs: every frame, or only on the scheduler's slow tick.
enum class Segment { PerFrame, Slow };

struct TaskState {
  uint64_t id = 0;
  Scheduler* scheduler = nullptr;
  Task::Handle root;
  std::coroutine_handle<> leaf;  // the innermost suspended task of the chain
  Wait wait;
  const Component* owner = nullptr;
  Segment segment = Segment::PerFrame;
  bool running = false;
  bool stopped = false;
  bool handedOff = false;  // `leaf` is to be resumed at once, not after a wait

  void HandOff(std::coroutine_handle<> next) {
    leaf = next;
    handedOff = true;
  }
};

// Runs resumable tasks from the frame loop. A task's first step runs at once when it is
// started; afterwards it resumes when its wait is over, checked once per tick of its segment.
// The engine ticks every scheduler once per frame, in the order they were made; the engine's main
// scheduler is made before any other, so it ticks first.
class Scheduler : public FrameTicker {
 public:
  // `slowTickSeconds` > 0 gives the scheduler a slow segment ticking at that real-time period.
  explicit Scheduler(Engine& engine, double slowTickSeconds = 0);
  ~Scheduler() override;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  TaskHandle Start(Task task, const Component* owner = nullptr,
                   Segment segment = Segment::PerFrame);
  // Stops the task; its frame is destroyed at once, or when it next suspends if it is running.
  void Stop(TaskHandle handle);
  void StopOwnedBy(const Component* owner);
  void StopAll();
  bool IsRunning(TaskHandle handle) const;
  size_t Count() const;

  // The engine's own scheduler, made on first use.
  static Scheduler& Main(Engine& engine);

  void Tick() override;
  void ForgetOwner(const Component* owner) override { StopOwnedBy(owner); }

  // Used by the awaitables.
  uint64_t TickOf(Segment segment) const;
  double GameTime() const;
  double RealTime() const;

 private:
  struct MainTag {};
  Scheduler(Engine& engine, MainTag);
  friend class MainScheduler;

  bool Ready(const TaskState& state) const;
  void Resume(TaskState& state);
  void Sweep();

  Engine& engine_;
  double slowTickSeconds_;
  double nextSlowTick_ = 0;
  uint64_t slowTicks_ = 0;
  uint64_t nextId_ = 1;
  bool ticking_ = false;
  std::vector<std::unique_ptr<TaskState>> tasks_;
};

}  // namespace keystride
