// keystride-tool prepare-tiles: prepares a song's tiles as the game does and prints the tile
// cache file that results.
#include <iostream>

#include "backends/sdl/sdl_paths.h"
#include "gameplay/keystride_game_play.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/scratch_folder.h"
#include "platform/io/storage.h"
#include "song/level_loader.h"
#include "song/save_binary_song_data_system.h"
#include "tool_command.h"

namespace keystride::tool {
namespace {

std::shared_ptr<SongDataModel> SongFromFlags(const std::vector<std::string>& args) {
  auto song = std::make_shared<SongDataModel>();
  song->tickPerTile = ParseInt(FlagValue(args, "--tick-per-tile"), "--tick-per-tile");
  song->storeID = FlagValue(args, "--store-id", "song");
  song->version = ParseInt(FlagValue(args, "--version", "0"), "--version");
  if (!Storage::IsSafeName(song->storeID)) {
    throw UsageError("--store-id \"" + song->storeID + "\" is not a plain file name");
  }
  return song;
}

int PrepareTiles(const std::vector<std::string>& args) {
  auto files = Positionals(args, {"--tick-per-tile", "--store-id", "--version"});
  if (files.size() != 1) throw UsageError("give exactly one MIDI file");
  if (!HasFlag(args, "--tick-per-tile")) throw UsageError("--tick-per-tile N is required");
  auto song = SongFromFlags(args);
  auto bytes = Storage::ReadFile(files[0]);
  if (!bytes) throw UsageError("cannot read " + files[0]);
  std::string reason;
  auto level = LevelLoader::ParseLevel(*bytes, song, &reason);
  if (!level) throw UsageError(files[0] + ": " + reason);
  LevelLoader::SortNotes(*level);

  ScratchFolder scratch("keystride-tool-");
  EngineOptions options;
  options.writableDir = scratch.path();
  options.resourcesDir = SdlPaths::ResourcesDir();
  options.targetFrameRate = 0;
  Engine engine(std::move(options));
  auto& game = engine.CreateGameObject("game").AddComponent<KeystrideGamePlay>();
  game.SetLevelData(level);
  bool done = false;
  std::string error;
  game.PrepareTileData(
      nullptr, [&] { done = true; }, [&](const std::string& e) { error = e; });
  while (!done && error.empty()) engine.Frame();
  if (!error.empty()) throw UsageError(error);
  auto file = Storage::ReadFile(SaveBinarySongDataSystem::GetSavePath(song->storeID));
  if (!file) throw UsageError("the tiles could not be stored");
  std::cout.write(reinterpret_cast<const char*>(file->data()),
                  static_cast<std::streamsize>(file->size()));
  std::cout << "\n";
  return 0;
}

const Registration registration(
    {"prepare-tiles", "FILE.mid --tick-per-tile N [--store-id ID] [--version V]",
     "Prepares the tiles of a song file (track 1 tiles, track 0 sound) and prints the tile "
     "cache record.",
     PrepareTiles});

}  // namespace
}  // namespace keystride::tool
