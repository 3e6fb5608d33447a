#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "song/note_data.h"
#include "song/song_data_model.h"

namespace keystride {

// The level being played: the song's catalogue record and the notes of its two tracks.
struct LevelDataModel {
  std::shared_ptr<SongDataModel> songData;
  std::vector<NoteData> playbackData;  // track 0: everything that sounds
  std::vector<NoteData> noteData;      // track 1: the notes that become tiles
  float BPM = 0;
  int32_t tickPerQuarterNote = 0;
  int32_t denominator = 0;
};

}  // namespace keystride
