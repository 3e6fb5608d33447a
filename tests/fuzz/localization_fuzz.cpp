// A localisation table, read into an engine's table and looked up.
#include <memory>

#include "fuzz_target.h"
#include "platform/core/engine.h"
#include "platform/io/localization.h"
#include "platform/io/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static keystride::ScratchFolder folder("keystride-fuzz-");
  static std::unique_ptr<keystride::Engine> engine = [] {
    keystride::EngineOptions options;
    options.writableDir = folder.path();
    return std::make_unique<keystride::Engine>(std::move(options));
  }();
  auto& table = engine->Service<keystride::Localization>();
  table.LoadCSV(keystride::fuzz::Text(data, size), size % 2 == 0);
  table.Get("Key");
  return 0;
}
