#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imported_song.h"

namespace keystride {
struct MidiChunks;
}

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

  struct TempoChange {
    uint32_t tick = 0;
    uint32_t microsPerQuarter = 0;
  };

 private:
  struct SourceNote {
    int track = 0;
    uint32_t tick = 0;
    uint32_t length = 0;
    uint8_t key = 0;
    uint8_t velocity = 0;
  };
  // What the file holds, in time order.
  struct Source {
    std::vector<SourceNote> notes;  // pitched notes of every track
    std::vector<TempoChange> tempos;
    size_t percussion = 0;  // notes of the drum channel, left out
  };
  // Notes of the melody starting together (within a small tolerance), highest first.
  struct Row {
    uint32_t tick = 0;
    std::vector<SourceNote> notes;
  };

  // Reads the notes and tempos; the first time signature goes to `song`.
  // Nothing, with the damage in `error`, for a damaged track. The events are read one at a time,
  // never all held: a long song's would take over a hundred bytes a note.
  static std::optional<Source> ReadSource(const MidiChunks& file, ImportedSong& song,
                                          std::string& error);
  // The tempo the song plays at throughout, with a warning when the file changes tempo.
  static void ChooseTempo(const Source& source, ImportedSong& song);
  static int MelodyTrack(const std::vector<SourceNote>& notes);
  static std::vector<Row> MelodyRows(const std::vector<SourceNote>& melody, uint32_t tolerance,
                                     ImportedSong& song);
  static int ChooseTickPerTile(const std::vector<SourceNote>& melody, uint16_t division,
                               uint32_t microsPerQuarter);
  // The rows that start a tile; the others are counted as merged into the tile before.
  static std::vector<size_t> TileStarts(const std::vector<Row>& rows, ImportedSong& song);
  // The length of the tile made of rows [from, to).
  static uint32_t TileLength(const std::vector<Row>& rows, size_t from, size_t to, int tickPerTile);
  static void PlaceTiles(const std::vector<Row>& rows, ImportedSong& song);
};

}  // namespace keystride::tool
