/*
 * Runs small coroutines on the scheduler and checks in which frame each one resumes. Start runs a
 * task up to its first wait; later steps of the test world resume it once that wait is over. Cases
 * record progress in local variables that the tasks reach by reference, and use the returned
 * handle to stop a task or ask whether it still runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/time/behaviour.h"
#include "platform/time/scheduler.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// The vector is held by reference across the wait, so it must outlive the task.
Task Count(std::vector<int>& out, int id) {
  out.push_back(id);
  co_await NextFrame();
  out.push_back(id);
}

TEST(SchedulerTest, FirstStepRunsAtOnceAndWaitsResumeInLaterFrames) {
  testing::TestWorld world;
  std::vector<int> steps;
  Scheduler::Main(world.engine()).Start(Count(steps, 1));
  EXPECT_EQ(steps, std::vector<int>{1});
  world.Step();
  EXPECT_EQ(steps, (std::vector<int>{1, 1}));
  EXPECT_EQ(Scheduler::Main(world.engine()).Count(), 0u);
}

TEST(SchedulerTest, SecondsFollowGameTimeAndRealSecondsIgnoreTimeScale) {
  testing::TestWorld world;
  double gameDone = -1, realDone = -1;
  // A coroutine reaches its captures through the lambda object, so the lambda is named to keep it
  // alive over the steps below.
  auto game = [&]() -> Task {
    co_await Seconds(0.5);
    gameDone = world.clock().Now();
  };
  auto real = [&]() -> Task {
    co_await RealSeconds(0.5);
    realDone = world.clock().Now();
  };
  // At half speed, 0.5 game seconds take 0.5 / 0.5 = 1.0 on the clock, while the real wait ends at
  // 0.5.
  world.engine().SetTimeScale(0.5);
  Scheduler::Main(world.engine()).Start(game());
  Scheduler::Main(world.engine()).Start(real());
  world.StepSeconds(2.0, 0.125);  // steps exact in binary
  EXPECT_DOUBLE_EQ(realDone, 0.5);
  EXPECT_DOUBLE_EQ(gameDone, 1.0);
}

TEST(SchedulerTest, WaitOfATenthLastsSixFramesDespiteRounding) {
  testing::TestWorld world;
  int frames = -1;
  auto wait = [&]() -> Task {
    uint64_t start = world.engine().time().frameCount;
    // 0.1f lies slightly above 0.1, so six frames of a sixtieth fall just short of it; a strict
    // comparison would wait for a seventh.
    co_await Seconds(0.1f);
    frames = static_cast<int>(world.engine().time().frameCount - start);
  };
  Scheduler::Main(world.engine()).Start(wait());
  world.Step(10);
  EXPECT_EQ(frames, 6);
}

TEST(SchedulerTest, NestedTasksUntilAndStop) {
  testing::TestWorld world;
  bool flag = false;
  std::vector<int> steps;
  auto inner = [&]() -> Task {
    co_await Until([&] { return flag; });
    steps.push_back(2);
  };
  auto outer = [&]() -> Task {
    steps.push_back(1);
    co_await inner();
    steps.push_back(3);
    co_await NextFrame();
    steps.push_back(4);
  };
  Scheduler& scheduler = Scheduler::Main(world.engine());
  TaskHandle handle = scheduler.Start(outer());
  world.Step(3);
  EXPECT_EQ(steps, std::vector<int>{1});
  flag = true;
  // One step carries the whole chain: inner sees the flag and logs 2, then outer goes on, logs 3
  // and waits again. Stopping it there keeps 4 out.
  world.Step();
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  scheduler.Stop(handle);
  world.Step(2);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(scheduler.IsRunning(handle));
}

// Control passes between a task and the tasks it awaits through the scheduler's loop: a million
// awaited tasks that end without waiting must not deepen the stack, and what one throws reaches
// the task awaiting it.
TEST(SchedulerTest, AwaitedTasksHandBackWithoutDeepeningTheStack) {
  testing::TestWorld world;
  auto quick = [](int& count) -> Task {
    ++count;
    co_return;
  };
  auto failing = []() -> Task {
    co_await NextFrame();
    throw std::runtime_error("inner");
  };
  int count = 0;
  std::string caught;
  auto outer = [&]() -> Task {
    // None of these tasks waits, so all the rounds finish inside Start and the count is full
    // before the first step.
    for (int i = 0; i < 1000000; ++i) co_await quick(count);
    try {
      // The throw comes after a wait, so it happens during the later step, and outer is still
      // running when Start returns.
      co_await failing();
    } catch (const std::exception& e) {
      caught = e.what();
    }
  };
  Scheduler& scheduler = Scheduler::Main(world.engine());
  TaskHandle handle = scheduler.Start(outer());
  EXPECT_EQ(count, 1000000);
  EXPECT_TRUE(scheduler.IsRunning(handle));
  world.Step();
  EXPECT_EQ(caught, "inner");
  EXPECT_FALSE(scheduler.IsRunning(handle));
}

TEST(SchedulerTest, TasksOfAComponentEndWithIt) {
  testing::TestWorld world;
  int ticks = 0;
  struct Holder : Behaviour {};
  GameObject& object = world.engine().CreateGameObject("holder");
  Holder& holder = object.AddComponent<Holder>();
  auto loop = [&]() -> Task {
    while (true) {
      ++ticks;
      co_await NextFrame();
    }
  };
  TaskHandle handle = holder.StartTask(loop());
  // A second task on the same component shows that its end stops both, not just one.
  TaskHandle second = holder.StartTask(loop());
  world.Step(2);
  world.engine().Destroy(object);
  world.Step();
  // Sampled a frame after Destroy, so the case does not depend on whether the loops tick once more
  // in that frame.
  int atDestroy = ticks;
  world.Step(3);
  EXPECT_EQ(ticks, atDestroy);
  EXPECT_FALSE(Scheduler::Main(world.engine()).IsRunning(handle));
  EXPECT_FALSE(Scheduler::Main(world.engine()).IsRunning(second));
}

TEST(SchedulerTest, SlowSegmentTicksAtItsOwnPeriod) {
  testing::TestWorld world;
  Scheduler slow(world.engine(), 1.0);
  int ticks = 0;
  auto loop = [&]() -> Task {
    while (true) {
      // Waiting before counting keeps the first run inside Start out of the total.
      co_await NextFrame();
      ++ticks;
    }
  };
  slow.Start(loop(), nullptr, Segment::Slow);
  // Ticks fall due at 1, 2 and 3 seconds; the extra 0.05 is one spare step in case the summed
  // steps fall just short of 3.
  world.StepSeconds(3.05, 0.05);
  EXPECT_EQ(ticks, 3);
}

// The task is gone before Start returns; its handle must still be the right one (a sanitizer
// build catches a read of the freed task).
TEST(SchedulerTest, ATaskThatEndsInItsFirstStepStillGetsItsHandle) {
  testing::TestWorld world;
  Scheduler& scheduler = Scheduler::Main(world.engine());
  std::vector<int> steps;
  TaskHandle waiting = scheduler.Start(Count(steps, 1));
  bool ran = false;
  // This lambda may be a temporary: it lives to the end of the statement, and the task is over
  // before Start returns.
  TaskHandle done = scheduler.Start([&]() -> Task {
    ran = true;
    co_return;
  }());
  EXPECT_TRUE(ran);
  EXPECT_EQ(done.id, waiting.id + 1);
  EXPECT_FALSE(scheduler.IsRunning(done));
}

}  // namespace
}  // namespace keystride
