#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imported_song.h"

namespace keystride::tool {

// Turns any Standard MIDI File (format 0 or 1, any tempo map) into a game song: the melody on
// the tile grid in track 1, every pitched note of the input in track 0.
class SongImporter {
 public:
  struct Options {
    int melodyTrack = -1;  // -1: the busiest track
    int tickPerTile = 0;   // 0: chosen from the melody's rhythm
  };

  // The song, or nothing with a one-line reason in `error`.
  static std::optional<ImportedSong> Import(std::span<const uint8_t> bytes, const Options& options,
                                            std::string& error);

  // The shortest tile a note can make, as the game's tile preparation measures it.
  static uint32_t MinTileTicks(int tickPerTile);

 private:
  struct SourceNote {
    int track = 0;
    uint32_t tick = 0;
    uint32_t length = 0;
    uint8_t key = 0;
    uint8_t velocity = 0;
  };
  // Notes of the melody starting together (within a small tolerance), highest first.
  struct Row {
    uint32_t tick = 0;
    std::vector<SourceNote> notes;
  };

  static int MelodyTrack(const std::vector<SourceNote>& notes);
  static std::vector<Row> MelodyRows(const std::vector<SourceNote>& melody, uint32_t tolerance,
                                     ImportedSong& song);
  static int ChooseTickPerTile(const std::vector<SourceNote>& melody, uint16_t division,
                               uint32_t microsPerQuarter);
  static void PlaceTiles(const std::vector<Row>& rows, ImportedSong& song);
};

}  // namespace keystride::tool
