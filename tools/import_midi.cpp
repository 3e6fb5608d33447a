// keystride-tool import-midi: makes a game song of any Standard MIDI File.
#include <cmath>
#include <iostream>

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
  std::string reason;
  auto level = LevelLoader::ParseLevel(midi, std::make_shared<SongDataModel>(), &reason);
  if (!level) throw UsageError("the written song cannot be read back: " + reason);
  LevelLoader::SortNotes(*level);
  beatsPerMinute = level->BPM;
  seconds = 0;
  for (const NoteData& note : level->playbackData) {
    seconds = std::max(seconds, note.timeAppear + note.duration);
  }
  TilePreparer preparer(level->noteData, level->playbackData,
                        static_cast<int32_t>(SongImporter::MinTileTicks(tickPerTile)),
                        static_cast<int32_t>(std::ceil(1.125 * tickPerTile)));
  preparer.RunToEnd();
  return preparer.TakeTiles().size();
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

  auto bytes = Storage::ReadFile(files[0], MidiFile::kMaxFileBytes);
  if (!bytes) throw UsageError("cannot read " + files[0]);
  std::string error;
  auto song = SongImporter::Import(*bytes, options, error);
  if (!song) throw UsageError(files[0] + ": " + error);
  const Bytes midi = GameSongWriter::Write(*song);
  float beatsPerMinute = 0;
  float seconds = 0;
  const size_t tiles = GameTiles(midi, song->tickPerTile, beatsPerMinute, seconds);
  if (!Storage::WriteFileAtomic(out, midi, &error)) {
    throw UsageError("cannot write " + out + ": " + error);
  }

  Json report = {{"out", out},
                 {"tiles", tiles},
                 {"tickPerTile", song->tickPerTile},
                 {"ticksPerQuarterNote", song->division},
                 {"BPM", beatsPerMinute},
                 {"duration", seconds},
                 {"melodyTrack", song->melodyTrack},
                 {"notesKept", song->notesKept},
                 {"notesMerged", song->notesMerged},
                 {"notesDropped", song->notesDropped},
                 {"soundingNotes", song->sound.size()},
                 {"warnings", song->warnings}};
  std::cout << report.dump() << "\n";
  return 0;
}

const Registration registration(
    {"import-midi", "IN.mid --out OUT.mid [--melody-track N] [--tick-per-tile N]",
     "Makes a game song of any MIDI file: the melody on the tile grid in track 1, every note "
     "that sounds in track 0; prints a summary.",
     ImportMidi});

}  // namespace
}  // namespace keystride::tool
