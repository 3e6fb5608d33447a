#pragma once

#include <memory>

#include "base/message.h"
#include "base/message_bus.h"
#include "platform/core/single_instance.h"
#include "platform/time/scheduler.h"

namespace keystride {

// Recharges lives over time: one per secondsPerLife of the configuration, up to the profile's
// capacity. At start it credits the lives that recharged while the game was closed, from the
// recharge start kept in the profile; while the game runs it counts down once a second and
// announces the seconds left. Back from the background it credits the time spent there the same
// way.
class LivesManager : public SingleInstance<LivesManager> {
 public:
  static constexpr const char* kObjectName = "LivesManager";
  static constexpr int DEFAULT_SECONDS_PER_LIFE = 300;
  static constexpr double TICK_SECONDS = 1;

  void Initialize();
  void SetupCountdown();
  void StartCountDown(int totalSeconds);
  void OnUserLifeChanged(const Message& message);

  bool CanPlaySong() const;
  void SuggestRechargeLives();
  bool ReduceLife();
  bool AddLife();
  bool IncreaseLife(int value, bool limitbreak);
  void SetLife(int value);

  int CurrentLife() const;
  int MaxLife() const;
  bool isCountingDown() const { return isCountingDown_; }
  int secondsRemaining() const { return secondsRemaining_; }

  std::shared_ptr<Message> timeCountDownMessage =
      std::make_shared<Message>(Message{MessageBusType::TimeLifeCountDown, 0});

 protected:
  void OnApplicationPause(bool paused) override;

 private:
  Task Countdown();
  int SecondsPerLife() const;
  void StopPeriod();

  std::unique_ptr<Scheduler> timingInstance;
  TaskHandle countdownTask_;
  bool isCountingDown_ = false;
  int secondsRemaining_ = 0;
  bool subscribed_ = false;
  MessageBus::Handler onLifeChanged_;
};

}  // namespace keystride
