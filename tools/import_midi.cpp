// keystride-tool import-midi: makes a game song of any Standard MIDI File.
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <iostream>
#include <optional>
#include <utility>

#include "game_song_writer.h"
#include "platform/io/json_record.h"
#include "platform/io/midi_file.h"
#include "platform/io/storage.h"
#include "song/level_loader.h"
#include "song/tile_preparer.h"
#include "song_importer.h"
#include "tool_command.h"

namespace keystride::tool {
namespace {

// The tiles the game makes of the written song: the song is read back as the game reads it.
size_t GameTiles(const Bytes& midi, int tickPerTile, float& beatsPerMinute, float& seconds) {
  // Works on the bytes just made, not on the ImportedSong, so the tile count, tempo and duration
  // reported are those the loader finds in the file. The two float parameters are results.
  std::string reason;
  auto level = LevelLoader::ParseLevel(midi, std::make_shared<SongDataModel>(), &reason);
  if (!level) throw UsageError("the written song cannot be read back: " + reason);
  LevelLoader::SortNotes(*level);
  beatsPerMinute = level->BPM;
  seconds = 0;
  // The note that starts last need not end last, so the end of each note is compared.
  for (const NoteData& note : level->playbackData) {
    seconds = std::max(seconds, note.timeAppear + note.duration);
  }
  // The two limits are the shortest tile and 1.125 tiles, rounded up: 480 ticks per tile gives 420
  // and 540.
  TilePreparer preparer(level->noteData, level->playbackData,
                        static_cast<int32_t>(SongImporter::MinTileTicks(tickPerTile)),
                        static_cast<int32_t>(std::ceil(1.125 * tickPerTile)));
  preparer.RunToEnd();
  return preparer.TakeTiles().size();
}

// Hands the pages of freed blocks back to the system: the allocator keeps them while a live block
// sits above them, and the read-back would otherwise come on top of the import's working memory.
void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// The song made of the file at `path`; the file's bytes are gone once it is made.
ImportedSong ReadSong(const std::string& path, const SongImporter::Options& options) {
  auto bytes = Storage::ReadFile(path, MidiFile::kMaxFileBytes);
  if (!bytes) throw UsageError("cannot read " + path);
  std::string error;
  auto song = SongImporter::Import(*bytes, options, error);
  if (!song) throw UsageError(path + ": " + error);
  return std::move(*song);
}

int ImportMidi(const std::vector<std::string>& args) {
  auto files = Positionals(args, {"--out", "--melody-track", "--tick-per-tile"});
  if (files.size() != 1) throw UsageError("needs exactly one IN.mid");
  const std::string out = FlagValue(args, "--out");
  if (out.empty()) throw UsageError("needs --out OUT.mid");
  SongImporter::Options options;
  options.melodyTrack = ParseInt(FlagValue(args, "--melody-track", "-1"), "--melody-track");
  options.tickPerTile = ParseInt(FlagValue(args, "--tick-per-tile", "0"), "--tick-per-tile");
  if (HasFlag(args, "--melody-track") && options.melodyTrack < 0) {
    throw UsageError("--melody-track must be 0 or more");
  }
  if (HasFlag(args, "--tick-per-tile") && options.tickPerTile <= 0) {
    throw UsageError("--tick-per-tile must be positive");
  }

  std::optional<ImportedSong> song = ReadSong(files[0], options);
  const Bytes midi = GameSongWriter::Write(*song);
  const int tickPerTile = song->tickPerTile;
  // The tiles and the tempo come from reading the written song back, below.
  Json report = {{"out", out},
                 {"tiles", 0},
                 {"tickPerTile", tickPerTile},
                 {"ticksPerQuarterNote", song->division},
                 {"BPM", 0},
                 {"duration", 0},
                 {"melodyTrack", song->melodyTrack},
                 {"notesKept", song->notesKept},
                 {"notesMerged", song->notesMerged},
                 {"notesDropped", song->notesDropped},
                 {"soundingNotes", song->sound.size()},
                 {"warnings", song->warnings}};
  // The written song holds the notes now; reading it back as the game does needs their room.
  song.reset();
  ReturnFreedMemory();
  float beatsPerMinute = 0;
  float seconds = 0;
  report["tiles"] = GameTiles(midi, tickPerTile, beatsPerMinute, seconds);
  report["BPM"] = beatsPerMinute;
  report["duration"] = seconds;
  std::string error;
  if (!Storage::WriteFileAtomic(out, midi, &error)) {
    throw UsageError("cannot write " + out + ": " + error);
  }
  std::cout << report.dump() << "\n";
  return 0;
}

// main takes the accepted options from this usage text, so a flag that ImportMidi reads must be
// named here too or it is refused as unknown.
const Registration registration(
    {"import-midi", "IN.mid --out OUT.mid [--melody-track N] [--tick-per-tile N]",
     "Makes a game song of any MIDI file: the melody on the tile grid in track 1, every note "
     "that sounds in track 0; prints a summary.",
     ImportMidi});

}  // namespace
}  // namespace keystride::tool
