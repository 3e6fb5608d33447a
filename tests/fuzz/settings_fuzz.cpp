// The settings file, read at every start. A file that reads is saved, read and saved again, and
// must give the same file.
#include <cstdlib>

#include "fuzz_target.h"
#include "platform/io/settings.h"
#include "platform/io/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static keystride::ScratchFolder folder("keystride-fuzz-");
  const std::string path = (folder.path() / "settings.json").string();
  if (!keystride::Storage::WriteFileAtomic(path, std::span(data, size))) std::abort();
  keystride::Settings settings(path);
  settings.GetInt("DailyReward");
  settings.GetFloat("SoundVolume");
  settings.GetString("Language");
  if (!settings.Save()) std::abort();
  const auto first = keystride::Storage::ReadFile(path);
  if (!keystride::Settings(path).Save() || keystride::Storage::ReadFile(path) != first) {
    std::abort();
  }
  return 0;
}
