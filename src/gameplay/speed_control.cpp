/*
 * Derives a run's scroll speeds from the song and raises them through one task at a time.
 * PrepareSpeedTableNotes must run before SetUp, which reads the table's first entry and sets the
 * base, target and maximum speeds. Later changes go through IncreaseGameSpeed, which caps the goal
 * and replaces the running RunSpeedChange.
 */
#include "gameplay/speed_control.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "core/game_config_model.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "song/level_data_model.h"

namespace keystride {
namespace {

// Shortest form, as the warning has always shown its numbers ("3", "0.1").

std::string Text(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

void SpeedControl::PrepareSpeedTableNotes(SongDataModel& song, const GameConfigModel* config) {
  if (song.speedPerStar.empty() && config && !config->defaultSpeedTable.empty()) {
    song.speedPerStar = config->defaultSpeedTable;
  }
  if (song.speedPerStar.empty()) {
    speedTableNotes.assign(DEFAULT_SPEED_TABLE.begin(), DEFAULT_SPEED_TABLE.end());
  } else {
    speedTableNotes.assign(song.speedPerStar.begin(), song.speedPerStar.end());
  }
  // The steps read entries 1 to 4.
  if (speedTableNotes.size() < SPEED_TABLE_ENTRIES) {
    // Both branches above leave at least one entry, so back() is valid. A table of 1 and 1.2
    // becomes 1, 1.2, 1.2, 1.2, 1.2.
    speedTableNotes.resize(SPEED_TABLE_ENTRIES, speedTableNotes.back());
  }
}

void SpeedControl::SetUp(const LevelDataModel& level, int32_t ticksPerTile, int32_t denominator,
                         int32_t tileRowHeight, size_t tileCount) {
  // The denominator is an exponent of two, 2 meaning quarter notes. At 120 BPM with 480 ticks per
  // quarter and 480 per tile, denominator 2 gives 2 tiles per second and 3 gives 1.
  const float tilesPerSecond = level.BPM / 60.0f * static_cast<float>(level.tickPerQuarterNote) *
                               4.0f / std::exp2(static_cast<float>(denominator)) /
                               static_cast<float>(ticksPerTile);
  speedModifier = level.songData->speedModifier;
  baseRunSpeed = speedModifier * _tileLengthInUnit * tilesPerSecond;
  currentRunSpeed = baseRunSpeed * speedTableNotes[0];
  baseLocalRunSpeed = speedModifier * tilesPerSecond * static_cast<float>(tileRowHeight);
  targetSpeed = currentRunSpeed;
  // Must be set before the ramp below, because IncreaseGameSpeed caps its goal at this value.
  maxRunSpeed = baseRunSpeed * (level.songData->maxBPM / level.BPM);
  if (currentRunSpeed >= speedAfterContinue) {
    IncreaseGameSpeed(speedAfterContinue, currentRunSpeed, STEP_DURATION, TIME_STEP);
  }
  speedRatio = speedModifier;
  const auto n = static_cast<int32_t>(tileCount);
  // Rounds to the nearest multiple of 3, so that a third is a whole number of tiles: 100 becomes
  // 99 and 101 becomes 102. A single tile becomes 0, which TryIncreaseSpeed has to guard against.
  switch (n % 3) {
    case 0:
      dataCountUsedInSpeedCalculating = n;
      break;
    case 1:
      dataCountUsedInSpeedCalculating = n - 1;
      break;
    default:
      dataCountUsedInSpeedCalculating = n + 1;
      break;
  }
}

void SpeedControl::TryIncreaseSpeed(int32_t numStar, bool awarded, int32_t numTileConsumed) {
  if (currentRunSpeed >= maxRunSpeed) return;
  if (awarded) {
    // An award always starts its own step from the current speed, replacing a change that
    // runs (the climb after a continue, or the start ramp).
    if (numStar < 3) return;
    // The third star reads entry 1 and the third crown, number 6, entry 4.
    targetSpeed = baseRunSpeed * speedTableNotes[numStar - 2];
    IncreaseGameSpeed(currentRunSpeed, targetSpeed, STEP_DURATION, TIME_STEP);
    return;
  }
  if (isIncreasingSpeed) return;
  const int32_t thirds = dataCountUsedInSpeedCalculating;
  // True at each whole third: with a count of 99, at 330 and 363 tiles. The test for a positive
  // count comes first to avoid a modulo by zero.
  if (numStar == 6 && thirds > 0 && (numTileConsumed - thirds) * 3 % thirds == 0) {
    // Here the last entry is an increment, not a factor of the base: 0.2 asks for a fifth more
    // than the current speed.
    targetSpeed = currentRunSpeed * (speedTableNotes.back() + 1);
    IncreaseGameSpeed(currentRunSpeed, targetSpeed, STEP_DURATION, TIME_STEP);
  }
}

void SpeedControl::IncreaseGameSpeed(float startSpeed, float goal, float duration, float timeStep) {
  // A zero duration is refused as well, since any positive timeStep exceeds it; RunSpeedChange
  // therefore never divides by zero.
  if (timeStep > duration || timeStep <= 0 || duration < 0) {
    Log::Warning("Invalid arguments when trying to increase game speed. Duration: " +
                 Text(duration) + ", TimeStep: " + Text(timeStep));
    return;
  }
  const float target = std::min(goal, maxRunSpeed);
  if (target <= startSpeed) {
    if (!change_) isIncreasingSpeed = false;  // a change that runs goes on
    return;
  }
  Stop();
  change_ = owner_.StartTask(RunSpeedChange(startSpeed, target, duration, timeStep));
}

Task SpeedControl::RunSpeedChange(float startSpeed, float target, float duration, float timeStep) {
  isIncreasingSpeed = true;
  // From 2 to 3 in 3 seconds with steps of 0.1, each step adds about 0.033.
  const float step = (target - startSpeed) / duration * timeStep;
  currentRunSpeed = startSpeed;
  while (currentRunSpeed < target) {
    co_await Seconds(timeStep);
    if (state_ != GameState::Playing) continue;
    // Rounding must not leave the last step short of the target and add one more past it.
    currentRunSpeed = std::min(currentRunSpeed + step, target);
    speedRatio = currentRunSpeed / baseRunSpeed * speedModifier;
  }
  isIncreasingSpeed = false;
  // Tells IncreaseGameSpeed that no change runs and keeps Stop from stopping a finished task.
  change_ = {};
}

void SpeedControl::DropAfterContinue() {
  // At or below speedAfterContinue the speed stays as it is, and a climb in progress goes on.
  if (currentRunSpeed > speedAfterContinue) {
    IncreaseGameSpeed(speedAfterContinue, targetSpeed, CONTINUE_CLIMB_DURATION, TIME_STEP);
  }
}

void SpeedControl::HoldAt(float factor) {
  Hold(baseRunSpeed * speedTableNotes[0] * factor, factor * speedModifier);
}

// With the maximum lowered to the current speed, TryIncreaseSpeed returns at its first test. The
// next SetUp computes the maximum afresh.
void SpeedControl::Hold(float speed, float ratio) {
  Stop();
  currentRunSpeed = speed;
  // The top speed is the held one: nothing climbs past it.
  targetSpeed = maxRunSpeed = currentRunSpeed;
  speedRatio = ratio;
}

// A task stopped midway does not reach its own closing lines, so the handle and the flag are
// cleared here.
void SpeedControl::Stop() {
  if (change_) owner_.StopTask(change_);
  change_ = {};
  isIncreasingSpeed = false;
}

}  // namespace keystride
