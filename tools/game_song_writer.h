#pragma once

#include "imported_song.h"
#include "platform/core/bytes.h"

namespace keystride::tool {

// Writes a game song as a format 1 Standard MIDI File: track 0 with the tempo, the time
// signature and every sounding note, track 1 with the tile notes.
class GameSongWriter {
 public:
  static Bytes Write(const ImportedSong& song);
};

}  // namespace keystride::tool
