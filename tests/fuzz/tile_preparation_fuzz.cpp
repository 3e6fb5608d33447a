// A song file all the way to its tiles: extraction, sorting and tile preparation. The first two
// bytes choose the tile length, so short and odd lengths are tried too.
#include <memory>

#include "fuzz_target.h"
#include "song/level_loader.h"
#include "song/tile_preparer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t tickPerTile = 1 + (data[0] << 8 | data[1]);
  auto level = keystride::LevelLoader::ParseLevel({data + 2, size - 2},
                                                  std::make_shared<keystride::SongDataModel>());
  if (!level) return 0;
  keystride::LevelLoader::SortNotes(*level);
  keystride::TilePreparer preparer(level->noteData, level->playbackData, tickPerTile,
                                   tickPerTile * 2);
  preparer.RunToEnd();
  preparer.TakeTiles();
  return 0;
}
