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
  // Each input starts the table over, then merges into itself, so no state builds up between
  // inputs.
  auto& table = engine->Service<keystride::Localization>();
  const std::string_view text = keystride::fuzz::Text(data, size);
  table.LoadCSV(text, false);
  table.LoadCSV(text, true);
  table.Get("Key");
  return 0;
}
