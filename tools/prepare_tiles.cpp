// keystride-tool prepare-tiles: prepares a song's tiles as the game does and prints the tile
// cache file that results.
#include <iostream>
#include <string>
#include <utility>

#include "core/catalogue.h"
#include "platform/io/csv_reader.h"
#include "platform/io/midi_file.h"
#include "platform/io/storage.h"
#include "song/level_loader.h"
#include "song/save_binary_song_data_system.h"
#include "song/song_tiles.h"
#include "tool_command.h"

namespace keystride::tool {
namespace {

// Scans the songs in table order and returns the first whose storeID matches, so a later duplicate
// is not reached. The row is returned by value because the store that holds it is gone when this
// returns.
SongDataModel CatalogueRow(const std::string& file, const std::string& storeID) {
  auto bytes = Storage::ReadFile(file, CSVReader::kMaxTableBytes);
  if (!bytes) throw UsageError("cannot read " + file);
  StoreDataModel store;
  std::string reason;
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!Catalogue::ParseStoreData(text, store, &reason)) {
    throw UsageError(file + ": invalid catalogue: " + reason);
  }
  for (const auto& song : store.listAllSongs) {
    if (song->storeID == storeID) return *song;
  }
  throw UsageError(file + " has no song with storeID \"" + storeID + "\"");
}

// The song's record: its row of --catalogue when given, else made of the flags; explicit
// flags win over the row.
std::shared_ptr<SongDataModel> SongFromFlags(const std::vector<std::string>& args) {
  auto song = std::make_shared<SongDataModel>();
  // Set before the catalogue is consulted, because this ID is the key that picks the row.
  song->storeID = FlagValue(args, "--store-id", "song");
  // The row replaces the whole record, so the flags below must be applied after it. A row with
  // tickPerTile 240 and --tick-per-tile 120 gives 120.
  if (HasFlag(args, "--catalogue")) {
    *song = CatalogueRow(FlagValue(args, "--catalogue"), song->storeID);
  } else if (!HasFlag(args, "--tick-per-tile")) {
    throw UsageError("--tick-per-tile N (or --catalogue FILE.csv --store-id ID) is required");
  }
  if (HasFlag(args, "--tick-per-tile")) {
    song->tickPerTile = ParseInt(FlagValue(args, "--tick-per-tile"), "--tick-per-tile");
  }
  if (HasFlag(args, "--version")) {
    song->version = ParseInt(FlagValue(args, "--version"), "--version");
  }
  // Checked last, so that the ID the record finally carries is the one tested, wherever it came
  // from.
  if (!Storage::IsSafeName(song->storeID)) {
    throw UsageError("--store-id \"" + song->storeID + "\" is not a plain file name");
  }
  return song;
}

int PrepareTiles(const std::vector<std::string>& args) {
  // The list names the flags that are followed by a value, so that the value is not counted as a
  // file. --resource takes none and is therefore absent.
  auto files = Positionals(args, {"--tick-per-tile", "--store-id", "--version", "--catalogue"});
  if (files.size() != 1) throw UsageError("give exactly one MIDI file");
  auto song = SongFromFlags(args);
  auto bytes = Storage::ReadFile(files[0], MidiFile::kMaxFileBytes);
  if (!bytes) throw UsageError("cannot read " + files[0]);
  std::string reason;
  auto level = LevelLoader::ParseLevel(*bytes, song, &reason);
  if (!level) throw UsageError(files[0] + ": " + reason);
  LevelLoader::SortNotes(*level);

  // Tested here and not with the flags, because the value may also come from a catalogue row. It
  // must hold before Limits is built from it.
  if (song->tickPerTile <= 0) {
    // A run measures long tiles in tiles of this length.
    throw UsageError("tickPerTile must be positive, the song gives " +
                     std::to_string(song->tickPerTile));
  }
  SongTiles::Outcome outcome = SongTiles::PrepareNow(*level, SongTiles::Limits(song->tickPerTile));
  if (!outcome.error.empty()) throw UsageError(outcome.error);
  SongTileData tiles;
  tiles.songDataModel = song;
  // The tiles are moved out, so outcome.tiles must not be read after this.
  tiles.titledata = std::move(outcome.tiles);
  if (HasFlag(args, "--resource")) {
    // A ready-made resource carries the song's tempo too: the game installs it without reading
    // the song file.
    tiles.BPM = level->BPM;
    tiles.tickPerQuarterNote = level->tickPerQuarterNote;
    tiles.denominator = level->denominator;
  }
  // Reached once every check has passed, so a failed preparation prints no partial record.
  SaveBinarySongDataSystem::WriteFileText(std::cout, tiles);
  std::cout << "\n";
  return 0;
}

// main collects the accepted options from the usage text, so a new flag must be named there or it
// is refused before PrepareTiles runs.
const Registration registration(
    {"prepare-tiles",
     "FILE.mid (--tick-per-tile N | --catalogue FILE.csv) [--store-id ID] [--version V] "
     "[--resource]",
     "Prepares the tiles of a song file (track 1 tiles, track 0 sound) and prints the tile "
     "cache record; --resource prints the ready-made resource \"songs/<storeID>\" instead.",
     PrepareTiles});

}  // namespace
}  // namespace keystride::tool
