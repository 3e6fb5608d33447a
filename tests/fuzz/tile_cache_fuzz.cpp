// A tile cache file found in the data folder.
#include <fstream>

#include "fuzz_target.h"
#include "song/save_binary_song_data_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keystride::fuzz::FuzzEngine();  // the world whose data folder holds the file
  // A plain write: the game's atomic replace syncs the disk, which would take most of each run.
  std::ofstream(keystride::SaveBinarySongDataSystem::GetSavePath("song"),
                std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  keystride::SaveBinarySongDataSystem::LoadTileData("song");
  return 0;
}
