/*
 * Adds to and reads the tallies of the current engine's Counter service; reading an absent key
 * gives 0 without creating it, while adding starts it from 0.
 */
#include "gameplay/counter.h"

namespace keystride {

int32_t Counter::Count(const std::string& key, int32_t value) {
  return Instance().tallies_[key] += value;
}

int32_t Counter::GetQuantity(const std::string& key) {
  const auto& tallies = Instance().tallies_;
  auto found = tallies.find(key);
  return found == tallies.end() ? 0 : found->second;
}

void Counter::Clear() {
  Counter& counter = Instance();
  counter.tallies_.clear();
  ++counter.run_;
}

uint64_t Counter::RunNumber() {
  return Instance().run_;
}

}  // namespace keystride
