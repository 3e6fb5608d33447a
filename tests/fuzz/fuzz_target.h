#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Each fuzz target defines the entry point libFuzzer calls with one input. The normal build
// links the same entry point into a replay program that runs it over the target's corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace keystride::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace keystride::fuzz
