// A tile cache file found in the data folder.
#include <memory>

#include "fuzz_target.h"
#include "platform/core/engine.h"
#include "platform/io/scratch_folder.h"
#include "platform/io/storage.h"
#include "song/save_binary_song_data_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static keystride::ScratchFolder folder("keystride-fuzz-");
  static std::unique_ptr<keystride::Engine> engine = [] {
    keystride::EngineOptions options;
    options.writableDir = folder.path();
    return std::make_unique<keystride::Engine>(std::move(options));
  }();
  const std::string path = keystride::SaveBinarySongDataSystem::GetSavePath("song");
  keystride::Storage::WriteFileAtomic(path, {data, size});
  keystride::SaveBinarySongDataSystem::LoadTileData("song");
  return 0;
}
