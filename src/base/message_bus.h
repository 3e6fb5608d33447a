#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/message.h"
#include "platform/core/single_instance.h"
#include "platform/time/scheduler.h"

namespace keystride {

// Decouples the managers from the screens. Queued announcements are delivered from a
// per-frame task within a real-time budget per frame; high-priority ones at once.
class MessageBus : public SingleInstance<MessageBus> {
 public:
  static constexpr const char* kObjectName = "MessageBus";
  static constexpr float MAX_FRAME_TIME = 1.0f / 60.0f;

  // A subscription. Copies are the same handler, so the copy given to Subscribe can be given to
  // Unsubscribe.
  class Handler {
   public:
    Handler() = default;
    explicit Handler(std::function<void(const Message&)> call)
        : call_(std::make_shared<std::function<void(const Message&)>>(std::move(call))) {}
    explicit operator bool() const { return call_ && *call_; }
    void operator()(const Message& message) const { (*call_)(message); }
    bool operator==(const Handler& other) const { return call_ == other.call_; }

   private:
    std::shared_ptr<std::function<void(const Message&)>> call_;
  };

  void Initialize();
  void Subscribe(MessageBusType type, const Handler& handler);
  void Unsubscribe(MessageBusType type, const Handler& handler);
  void SendMessage(std::shared_ptr<Message> message, bool immidiately);
  void DispatchMessage(const Message& message);

  static void Annouce(std::shared_ptr<Message> message);
  static void AnnouceHighPriorityMessage(const Message& message);

  size_t queuedCount() const { return normalMSGs.size(); }

 private:
  Task Deliver();

  std::unordered_map<MessageBusType, std::vector<Handler>> listeners;
  std::deque<std::shared_ptr<Message>> normalMSGs;
  std::unique_ptr<Scheduler> timer;
  double lastBreakTime = 0;
};

}  // namespace keystride
