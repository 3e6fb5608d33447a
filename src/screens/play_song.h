#pragma once

#include <memory>

#include "gameplay/practice_plan.h"
#include "song/level_data_model.h"
#include "song/song_data_model.h"

namespace keystride {

// Where a song is started from; it decides the checks and what the game screen is told.
enum class SongOrigin {
  SongList,  // a song's row (the lists, the unlock popup, home's last played song)
  Home,      // home's replay of the level last played, notes and all
  Splash,    // a song file given at startup: it plays at once, lives or not
  Result,    // the result screen's replay of the song just played
};

// The one way onto the game screen: unless started from the splash, a player without lives
// is offered a recharge and nothing opens (false). Otherwise `level` becomes the session's
// current level and the game screen opens on it (a replay from the result screen tells it so).
bool PlaySong(std::shared_ptr<LevelDataModel> level, SongOrigin origin);
// The same for a catalogue song, on a fresh level that the game screen fills.
bool PlaySong(std::shared_ptr<SongDataModel> song, SongOrigin origin);
// A practice of `level` on the game screen: it needs no life, so nothing is checked. The plan
// is remembered as the song's practice options.
void PlayPractice(std::shared_ptr<LevelDataModel> level, const PracticePlan& plan);

}  // namespace keystride
