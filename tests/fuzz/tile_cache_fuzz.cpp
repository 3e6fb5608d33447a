// A tile cache file found in the data folder.
#include "fuzz_target.h"
#include "platform/io/storage.h"
#include "song/save_binary_song_data_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keystride::fuzz::FuzzEngine();  // the world whose data folder holds the file
  const std::string path = keystride::SaveBinarySongDataSystem::GetSavePath("song");
  keystride::Storage::WriteFileAtomic(path, {data, size});
  keystride::SaveBinarySongDataSystem::LoadTileData("song");
  return 0;
}
