/*
 * Routes typed messages to the handlers subscribed for their type. A message is either dispatched
 * inside the sender's call or put in a queue that the Deliver task drains in order, frame by
 * frame. Initialize has to run before queued messages can arrive, because it starts that task;
 * immediate dispatch works without it.
 */
#include "base/message_bus.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace keystride {

void MessageBus::Initialize() {
  listeners.reserve(50);
  normalMSGs.clear();
  timer = std::make_unique<Scheduler>(engine());
  timer->Start(Deliver(), this);
}

void MessageBus::Subscribe(MessageBusType type, const Handler& handler) {
  auto& list = listeners[type];
  if (list.capacity() == 0) list.reserve(20);
  list.push_back(handler);
}

void MessageBus::Unsubscribe(MessageBusType type, const Handler& handler) {
  auto it = listeners.find(type);
  if (it == listeners.end()) return;
  auto& list = it->second;
  auto found = std::find(list.begin(), list.end(), handler);
  // Removes one entry, so a handler subscribed twice needs two calls.
  if (found != list.end()) list.erase(found);
}

void MessageBus::SendMessage(std::shared_ptr<Message> message, bool immidiately) {
  if (!message) return;
  if (immidiately) {
    DispatchMessage(*message);
  } else {
    normalMSGs.push_back(std::move(message));
  }
}

void MessageBus::DispatchMessage(const Message& message) {
  auto it = listeners.find(message.messageType);
  if (it == listeners.end()) return;
  // The length is read at every step: handlers added during the walk are called in it.
  for (size_t i = 0; i < it->second.size(); ++i) {
    Handler handler = it->second[i];  // a copy, as the list may grow under the call
    if (handler) handler(message);
  }
}

void MessageBus::Annouce(std::shared_ptr<Message> message) {
  Instance().SendMessage(std::move(message), false);
}

void MessageBus::AnnouceHighPriorityMessage(const Message& message) {
  Instance().DispatchMessage(message);
}

Task MessageBus::Deliver() {
  Clock& clock = engine().clock();
  while (true) {
    lastBreakTime = clock.Now();
    while (!normalMSGs.empty()) {
      // Tested before each message: one slow handler can overrun the budget, and the messages
      // behind it wait for the next frame.
      if (clock.Now() - lastBreakTime >= MAX_FRAME_TIME) break;
      // Taken off the queue before dispatch, so a handler may queue further messages; they are
      // delivered in this frame if time remains.
      std::shared_ptr<Message> message = std::move(normalMSGs.front());
      normalMSGs.pop_front();
      DispatchMessage(*message);
    }
    co_await NextFrame();
  }
}

}  // namespace keystride
