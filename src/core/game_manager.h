#pragma once

#include <string>
#include <string_view>

#include "core/store_data_model.h"

namespace keystride {

// Owner of the game's data sets for the whole life of the application.
class GameManager {
 public:
  // Fills `storeData`'s three lists from a catalogue text; false for an empty or invalid text,
  // which leaves the record unchanged. `reason`, when given, says why a text is invalid.
  static bool ParseStoreData(std::string_view csv, StoreDataModel& storeData,
                             std::string* reason = nullptr);
};

}  // namespace keystride
