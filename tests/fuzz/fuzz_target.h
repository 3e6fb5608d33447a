#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/scratch_folder.h"

// Each fuzz target defines the entry point libFuzzer calls with one input. The normal build
// links the same entry point into a replay program that runs it over the target's corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace keystride::fuzz {

// Readers log a warning for most inputs they refuse; written to the terminal those lines would
// cost more than the reading. Errors still show.
inline const bool kQuietLog = (Log::SetTerminalLevel(LogLevel::Error), true);

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// One engine on a scratch folder for every input of a target, for readers that need a world.
inline Engine& FuzzEngine() {
  static ScratchFolder folder("keystride-fuzz-");
  static std::unique_ptr<Engine> engine = [] {
    EngineOptions options;
    options.writableDir = folder.path();
    return std::make_unique<Engine>(std::move(options));
  }();
  return *engine;
}

}  // namespace keystride::fuzz
