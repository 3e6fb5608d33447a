#include "gameplay/counter.h"

#include <unordered_map>

namespace keystride {
namespace {

std::unordered_map<std::string, int32_t>& Tallies() {
  static std::unordered_map<std::string, int32_t> tallies = [] {
    std::unordered_map<std::string, int32_t> made;
    made.reserve(10);
    return made;
  }();
  return tallies;
}

}  // namespace

int32_t Counter::Count(const std::string& key, int32_t value) {
  return Tallies()[key] += value;
}

int32_t Counter::GetQuantity(const std::string& key) {
  auto found = Tallies().find(key);
  return found == Tallies().end() ? 0 : found->second;
}

void Counter::Clear() {
  Tallies().clear();
}

}  // namespace keystride
