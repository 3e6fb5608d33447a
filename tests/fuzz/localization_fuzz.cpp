// A localisation table, read into an engine's table and looked up.
#include "fuzz_target.h"
#include "platform/io/localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keystride::Engine& engine = keystride::fuzz::FuzzEngine();
  // Each input starts the table over, then merges into itself, so no state builds up between
  // inputs.
  auto& table = engine.Service<keystride::Localization>();
  const std::string_view text = keystride::fuzz::Text(data, size);
  table.LoadCSV(text, false);
  table.LoadCSV(text, true);
  table.Get("Key");
  return 0;
}
