/*
 * Covers the two ways a message reaches its subscribers. Annouce puts a shared message in a queue
 * that is worked off when the world steps, within a time budget per frame, while
 * AnnouceHighPriorityMessage and DispatchMessage call the handlers before they return. Handlers
 * are registered per message type, and the tests count their calls to pin down order, duplicates
 * and what happens when a handler uses the bus itself.
 */
#include "base/message_bus.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace keystride {
namespace {

class MessageBusTest : public ::testing::Test {
 protected:
  void SetUp() override { bus().Initialize(); }
  MessageBus& bus() { return MessageBus::Instance(); }
  static std::shared_ptr<Message> Make(MessageBusType type, std::any data = {}) {
    return std::make_shared<Message>(Message{type, std::move(data)});
  }
  testing::TestWorld world;
};

TEST_F(MessageBusTest, QueuedMessagesArriveNextFrameInOrderWithDataAtDelivery) {
  std::vector<int> seen;
  MessageBus::Handler handler(
      [&](const Message& m) { seen.push_back(std::any_cast<int>(m.data)); });
  bus().Subscribe(MessageBusType::TimeLifeCountDown, handler);
  // The queue holds the pointer, not a snapshot, so the 1 set here is never seen: it is replaced
  // by 3 before the frame runs, giving 3, 2, 3.
  auto message = Make(MessageBusType::TimeLifeCountDown, 1);
  MessageBus::Annouce(message);
  MessageBus::Annouce(Make(MessageBusType::TimeLifeCountDown, 2));
  MessageBus::Annouce(message);
  message->data = 3;  // both deliveries of the shared message see its data then
  MessageBus::Annouce(Make(MessageBusType::DiamondChanged));  // nobody listens: dropped
  EXPECT_TRUE(seen.empty());
  world.Step();
  EXPECT_EQ(seen, (std::vector<int>{3, 2, 3}));
  EXPECT_EQ(bus().queuedCount(), 0u);
}

TEST_F(MessageBusTest, HighPriorityIsDeliveredAtOnce) {
  int calls = 0;
  MessageBus::Handler handler([&](const Message&) { ++calls; });
  bus().Subscribe(MessageBusType::LifeChanged, handler);
  MessageBus::AnnouceHighPriorityMessage(Message{MessageBusType::LifeChanged, {}});
  EXPECT_EQ(calls, 1);
}

TEST_F(MessageBusTest, DuplicateSubscriptionsAndSingleUnsubscribe) {
  int calls = 0;
  MessageBus::Handler handler([&](const Message&) { ++calls; });
  bus().Subscribe(MessageBusType::LifeChanged, handler);
  bus().Subscribe(MessageBusType::LifeChanged, handler);
  bus().DispatchMessage(Message{MessageBusType::LifeChanged, {}});
  EXPECT_EQ(calls, 2);
  // Removes one of the two registrations, so the next dispatch adds a single call and the count
  // goes from 2 to 3.
  bus().Unsubscribe(MessageBusType::LifeChanged, handler);
  bus().DispatchMessage(Message{MessageBusType::LifeChanged, {}});
  EXPECT_EQ(calls, 3);
}

TEST_F(MessageBusTest, BudgetOfOneSixtiethDeliversFourSlowHandlersPerFrame) {
  int calls = 0;
  MessageBus::Handler slow([&](const Message&) {
    ++calls;
    // Moves the test clock by hand, so the result does not depend on the speed of the machine. The
    // budget is about 0.0167 s: after three calls 0.015 has passed and a fourth still starts,
    // after it 0.020 has passed and the rest waits for the next frame.
    world.clock().Advance(0.005);
  });
  bus().Subscribe(MessageBusType::UserDataChanged, slow);
  for (int i = 0; i < 100; ++i) MessageBus::Annouce(Make(MessageBusType::UserDataChanged));
  world.Step();
  EXPECT_EQ(calls, 4);
  world.Step();
  EXPECT_EQ(calls, 8);
}

TEST_F(MessageBusTest, HandlerAnnouncingItsOwnTypeIsCalledAgainLaterNotRecursively) {
  int depth = 0, maxDepth = 0, calls = 0;
  auto again = Make(MessageBusType::GameDataChanged);
  MessageBus::Handler handler([&](const Message&) {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    // Announcing from inside a handler only queues, so the current call finishes first and depth
    // stays at 1. The limit of 3 ends the chain, which would otherwise feed itself.
    if (++calls < 3) MessageBus::Annouce(again);
    --depth;
  });
  bus().Subscribe(MessageBusType::GameDataChanged, handler);
  MessageBus::Annouce(again);
  world.Step();
  EXPECT_EQ(calls, 3);  // later announcements join the queue and fit this frame's budget
  EXPECT_EQ(maxDepth, 1);
}

TEST_F(MessageBusTest, HandlerAddedDuringDispatchIsCalledInTheSameWalk) {
  int lateCalls = 0;
  MessageBus::Handler late([&](const Message&) { ++lateCalls; });
  MessageBus::Handler adder([&](const Message&) {
    // The handler list grows while it is being walked, so the walk must survive that and reach the
    // new entry. A walk over a copy taken beforehand would leave lateCalls at 0.
    if (lateCalls == 0) bus().Subscribe(MessageBusType::LifeChanged, late);
  });
  bus().Subscribe(MessageBusType::LifeChanged, adder);
  bus().DispatchMessage(Message{MessageBusType::LifeChanged, {}});
  EXPECT_EQ(lateCalls, 1);
}

}  // namespace
}  // namespace keystride
