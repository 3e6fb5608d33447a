#include "core/lives_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/time_helper.h"
#include "core/game_manager.h"
#include "core/profile_helper.h"

namespace keystride {

void LivesManager::Initialize() {
  if (!timingInstance) timingInstance = std::make_unique<Scheduler>(engine(), TICK_SECONDS);
  SetupCountdown();
  if (subscribed_) return;
  subscribed_ = true;
  onLifeChanged_ =
      MessageBus::Handler([this](const Message& message) { OnUserLifeChanged(message); });
  MessageBus::Instance().Subscribe(MessageBusType::LifeChanged, onLifeChanged_);
}

void LivesManager::OnApplicationPause(bool paused) {
  // The countdown stands still while the game is away; the stored period start does not.
  if (!paused && subscribed_) SetupCountdown();
}

int LivesManager::SecondsPerLife() const {
  const auto& config = GameManager::Instance().GameConfigs();
  return config && config->secondsPerLife > 0 ? config->secondsPerLife : DEFAULT_SECONDS_PER_LIFE;
}

void LivesManager::StopPeriod() {
  isCountingDown_ = false;
  secondsRemaining_ = 0;
  if (timingInstance && countdownTask_) timingInstance->Stop(countdownTask_);
  countdownTask_ = {};
}

void LivesManager::SetupCountdown() {
  StopPeriod();
  if (const auto& config = GameManager::Instance().GameConfigs(); config) {
    config->secondsPerLife = SecondsPerLife();
  }
  const int secondsPerLife = SecondsPerLife();
  DateTime start = TimeHelper::UnixTimeStampToDateTime(
      ProfileHelper::Instance().LastLifeCountdownUnixTimeStamp());
  double elapsed = std::chrono::duration<double>(TimeHelper::UtcNow() - start).count();
  elapsed = std::max(elapsed, 0.0);
  if (elapsed > 0) {
    // In doubles: a damaged time stamp can make the gain far larger than any int.
    const double gained = std::floor(elapsed / secondsPerLife);
    if (gained >= 1) {
      const int lives = CurrentLife();
      const int capacity = MaxLife();
      if (gained > static_cast<double>(capacity) - lives) {
        if (lives < capacity) SetLife(capacity);
      } else {
        IncreaseLife(static_cast<int>(gained), false);
        // The credited periods are over: the one that goes on began after them, so a later
        // catch-up (a return from the background, the next start) does not credit them again.
        ProfileHelper& profile = ProfileHelper::Instance();
        profile.SetLastLifeCountdownUnixTimeStamp(profile.LastLifeCountdownUnixTimeStamp() +
                                                  secondsPerLife * gained);
      }
      elapsed -= secondsPerLife * gained;
    }
  }
  if (CurrentLife() < MaxLife()) StartCountDown(static_cast<int>(secondsPerLife - elapsed));
}

void LivesManager::StartCountDown(int totalSeconds) {
  // One countdown at a time: a period that starts while the last one's task still waits for
  // its tick must not be counted down twice.
  StopPeriod();
  secondsRemaining_ = totalSeconds;
  isCountingDown_ = true;
  if (totalSeconds == SecondsPerLife()) {
    ProfileHelper::Instance().SetLastLifeCountdownUnixTimeStamp(
        TimeHelper::DateTimeToUnixTimeStamp(TimeHelper::UtcNow()));
  }
  if (!timingInstance) timingInstance = std::make_unique<Scheduler>(engine(), TICK_SECONDS);
  countdownTask_ = timingInstance->Start(Countdown(), this, Segment::Slow);
}

Task LivesManager::Countdown() {
  while (isCountingDown_) {
    secondsRemaining_ -= 1;
    bool granted = secondsRemaining_ <= 0;
    if (granted) {
      isCountingDown_ = false;
      secondsRemaining_ = 0;
      // As at the start: a recharge fills up to the capacity, never past it.
      if (CurrentLife() < MaxLife()) IncreaseLife(1, false);
    }
    timeCountDownMessage->data = secondsRemaining_;
    MessageBus::Annouce(timeCountDownMessage);
    if (granted) co_return;
    co_await NextFrame();
  }
}

void LivesManager::OnUserLifeChanged(const Message& /*message*/) {
  if (CurrentLife() >= MaxLife()) {
    // Filled by a gift or a pack: no period runs at capacity, as none starts there.
    if (isCountingDown_) StopPeriod();
  } else if (!isCountingDown_) {
    StartCountDown(SecondsPerLife());
  }
}

bool LivesManager::CanPlaySong() const {
  return CurrentLife() > 0;
}

void LivesManager::SuggestRechargeLives() {
  if (SceneHost* scenes = GameManager::Instance().sceneHost()) scenes->OpenPopup("LivesPopup");
}

// The life spent on a song's start is written at once: quitting or crashing mid-run must not
// give it back.
bool LivesManager::ReduceLife() {
  IncreaseLife(-1, false);
  ProfileHelper::Instance().SaveLocalUserData();
  return true;
}
bool LivesManager::AddLife() {
  return IncreaseLife(1, false);
}

bool LivesManager::IncreaseLife(int value, bool /*limitbreak*/) {
  // Saturating, never below none: a saved count near the int range must not wrap.
  const int64_t sum = static_cast<int64_t>(CurrentLife()) + value;
  SetLife(static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max())));
  return true;
}

void LivesManager::SetLife(int value) {
  ProfileHelper::Instance().SetCurrentLife(value);
}

int LivesManager::CurrentLife() const {
  return ProfileHelper::Instance().CurrentLife();
}
int LivesManager::MaxLife() const {
  return ProfileHelper::Instance().MaxLife();
}

}  // namespace keystride
