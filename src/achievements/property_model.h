#pragma once

#include <cstdint>
#include <string>

namespace keystride {

// One named achievement counter.
struct PropertyModel {
  std::string ID;
  int32_t initValue = 0;  // at creation and after a reset
  int32_t currentValue = 0;
  std::string tag;  // optional group; counters are reset by group
};

}  // namespace keystride
