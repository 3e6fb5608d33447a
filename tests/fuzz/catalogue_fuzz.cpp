// A downloaded song catalogue.
#include "core/game_manager.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each input gets a new record, so nothing carries over from one run to the next.
  keystride::StoreDataModel store;
  std::string reason;
  keystride::GameManager::ParseStoreData(keystride::fuzz::Text(data, size), store, &reason);
  return 0;
}
