#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gameplay/game_state.h"
#include "platform/time/behaviour.h"
#include "platform/time/task.h"

namespace keystride {

class Behaviour;
struct GameConfigModel;
struct LevelDataModel;
struct SongDataModel;

// The speed of a run. The board scrolls at a speed derived from the song's tempo and tile
// length, scaled by the song's speed modifier and by a speed table whose entries are factors of
// the base speed: entry 0 at the start, entries 1 to 4 after the third star and each crown, the
// last one feeding the endless climb after the third crown. Every change is smooth: a task
// raises the speed in small steps and advances only while the run is Playing, so a change
// always takes its duration of play. Speeds are in scene units per second.
class SpeedControl {
 public:
  static constexpr std::array<float, 6> DEFAULT_SPEED_TABLE = {1.0f, 1.1f, 1.25f, 1.5f, 1.8f, 2.5f};
  // Entries a table needs; a shorter one is extended with its last entry.
  static constexpr size_t SPEED_TABLE_ENTRIES = 5;
  static constexpr float STEP_DURATION = 3;  // seconds of play of a start ramp or a step
  static constexpr float CONTINUE_CLIMB_DURATION = 5;
  static constexpr float TIME_STEP = 0.1f;

  // Changes run as tasks of `owner` and advance only while `state` is Playing.
  SpeedControl(Behaviour& owner, const GameState& state) : owner_(owner), state_(state) {}

  // Chooses the table: the song's own, else the configuration's default table (which the song
  // record then takes), else DEFAULT_SPEED_TABLE.
  void PrepareSpeedTableNotes(SongDataModel& song, const GameConfigModel* config);
  // At every reset: speeds from the level's tempo, its song's speed modifier and the run's tile
  // length, the start ramp
  // (a run whose speed is at least speedAfterContinue starts at that speed and climbs to its
  // own), and the tile count used by the endless climb.
  void SetUp(const LevelDataModel& level, int32_t ticksPerTile, int32_t denominator,
             int32_t tileRowHeight, size_t tileCount);
  // After every score change. `awarded` tells whether the star check just gave star or crown
  // number `numStar`; from the third on the speed steps up to its table entry. After the third
  // crown the speed climbs at every further third of the song. An award's step starts from the
  // current speed and replaces a change that runs (the climb after a continue, the start ramp);
  // the climb of the thirds waits for a running change. Nothing happens at the maximum speed.
  void TryIncreaseSpeed(int32_t numStar, bool awarded, int32_t numTileConsumed);
  // Starts a smooth change from `startSpeed` to `goal` (at most maxRunSpeed) in steps of
  // `timeStep` seconds, replacing a running one. A change that would not raise the speed above
  // `startSpeed` does nothing; unusable timings are refused with a warning.
  void IncreaseGameSpeed(float startSpeed, float goal, float duration, float timeStep);
  // After a paid continue: back to speedAfterContinue, climbing to the last target.
  void DropAfterContinue();
  // Listen mode skips the start ramp.
  void JumpToTarget() { currentRunSpeed = targetSpeed; }
  // Practice: the speed stays at `factor` of the start speed until the next call or reset,
  // with no ramp and no climb.
  void HoldAt(float factor);
  // The speed stays at `speed` and the ratio at `ratio` until the next call or reset.
  void Hold(float speed, float ratio);
  // Ends a running change.
  void Stop();

  // The scene length of one normal tile, as the board's marks measure it.
  void SetTileLength(float length) { _tileLengthInUnit = length; }
  float TileLength() const { return _tileLengthInUnit; }

  float GetCurrentSpeed() const { return currentRunSpeed; }
  float GetSpeedRatio() const { return speedRatio; }
  float ConvertTilePerSec2Speed(float tilesPerSecond) const {
    return _tileLengthInUnit * tilesPerSecond * speedModifier;
  }
  float BaseRunSpeed() const { return baseRunSpeed; }
  float MaxRunSpeed() const { return maxRunSpeed; }
  float BaseLocalRunSpeed() const { return baseLocalRunSpeed; }
  float TargetSpeed() const { return targetSpeed; }
  float SpeedModifier() const { return speedModifier; }
  bool IsIncreasingSpeed() const { return isIncreasingSpeed; }
  const std::vector<float>& SpeedTableNotes() const { return speedTableNotes; }
  int32_t DataCountUsedInSpeedCalculating() const { return dataCountUsedInSpeedCalculating; }

 private:
  Task RunSpeedChange(float startSpeed, float target, float duration, float timeStep);

  float _tileLengthInUnit = 480;  // scene length of one normal tile
  float baseRunSpeed = 0.75f;
  float currentRunSpeed = 0.75f;
  float maxRunSpeed = 3;
  float speedAfterContinue = 2;  // a continue restarts from it; the threshold of the start ramp
  float baseLocalRunSpeed = 0;   // base speed in board units per second
  float targetSpeed = 0;
  float speedModifier = 1;
  float speedRatio = 1;  // current speed relative to the base, times speedModifier
  bool isIncreasingSpeed = false;
  std::vector<float> speedTableNotes;
  int32_t dataCountUsedInSpeedCalculating = 0;  // tile count rounded to a multiple of 3

  Behaviour& owner_;
  const GameState& state_;
  TaskHandle change_;
};

}  // namespace keystride
