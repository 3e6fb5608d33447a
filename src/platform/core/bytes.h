#pragma once

#include <cstdint>
#include <vector>

namespace keystride {

// Raw file and network contents.
using Bytes = std::vector<uint8_t>;

}  // namespace keystride
