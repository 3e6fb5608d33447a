#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/time/behaviour.h"

namespace keystride {

class SplashScreenController;

// The startup steps, in the order of their flags.
enum class InitializeState {
  GameStarted = 0,
  GameVersions = 1,
  GameConfigs = 2,
  GameLocalization = 3,
  UserData = 4,
  AchievementData = 5,
  GameStates = 6,
  GameStoreData = 7,
};

// Brings the game from launch to the home screen: creates the long-lived managers in order,
// runs the eight loading steps (two one after the other, then the rest side by side), shows
// their progress on the splash screen, and enters the game once every step is done and the
// piano is ready. A step that fails shows its message and waits for a retry.
class GameInitializer : public Behaviour {
 public:
  static constexpr int NUM_INITIALIZE_STEP = 8;
  static constexpr double POLL_SECONDS = 0.3;
  static constexpr double PIANO_POLL_SECONDS = 0.2;
  using Done = std::function<void(bool ok)>;

  // Hides the splash message and runs the steps that are not done yet again.
  void RetryLastInitialization();
  bool IsDone(InitializeState step) const { return gamestepInitialized[Index(step)]; }
  int CountDone() const;

  std::array<bool, NUM_INITIALIZE_STEP> gamestepInitialized{};
  SplashScreenController* splashScreen = nullptr;
  // Loads the profile; the profile helper by default. Replaceable to exercise a failed load.
  std::function<void(const Done&)> loadUserData;

 protected:
  void Start() override;

 private:
  static size_t Index(InitializeState step) { return static_cast<size_t>(step); }
  void InitializeGame();
  void MarkDone(InitializeState step) { gamestepInitialized[Index(step)] = true; }
  // Starts the step's task unless the step is done.
  void Launch(InitializeState step, Task (GameInitializer::*run)());
  Task WaitFor(InitializeState step);
  Task C_InitializeGameSteps();
  Task C_EnterGameWhenReady();
  Task InitializeVersions();
  Task InitializeConfigs();
  Task InitializeLocalization();
  Task InitializeUserData();
  Task InitializeAchievements();
  Task InitializeGameStates();
  Task InitializeStoreData();
  void Fail(const std::string& logged, const char* messageKey);
  void RestoreAchievements();
};

}  // namespace keystride
