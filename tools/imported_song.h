#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace keystride::tool {

// One note of a game song being written, in ticks of the file's division.
struct SongNote {
  uint32_t tick = 0;
  uint32_t length = 0;
  uint8_t key = 0;
  uint8_t velocity = 0;
};

// A game song made from another MIDI file: one tempo, track 0 every note that sounds, track 1
// the tile notes; and what was done to get there.
struct ImportedSong {
  uint16_t division = 480;
  uint32_t microsPerQuarter = 500000;
  bool hasTimeSignature = false;
  uint8_t numerator = 4;
  uint8_t denominatorExponent = 2;

  std::vector<SongNote> sound;  // track 0
  std::vector<SongNote> tiles;  // track 1

  int tickPerTile = 0;
  int melodyTrack = 0;
  int notesKept = 0;     // melody notes that start a tile
  int notesMerged = 0;   // melody notes sounded by the tile before them, too short for their own
  int notesDropped = 0;  // melody notes with no tile: inner voices, a fourth note of a row
  std::vector<std::string> warnings;
};

}  // namespace keystride::tool
