#pragma once

#include "platform/core/component.h"
#include "platform/time/scheduler.h"
#include "platform/time/task.h"

namespace keystride {

// A component that runs tasks on the engine's main scheduler; they end when it is destroyed.
class Behaviour : public Component {
 public:
  TaskHandle StartTask(Task task) { return Scheduler::Main(engine()).Start(std::move(task), this); }
  void StopTask(TaskHandle handle) { Scheduler::Main(engine()).Stop(handle); }
  void StopAllTasks() { Scheduler::Main(engine()).StopOwnedBy(this); }

 protected:
  Behaviour() = default;
};

}  // namespace keystride
