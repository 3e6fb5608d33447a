#pragma once

#include <cstdint>
#include <string>

namespace keystride {

// The tallies of the last run, kept for the whole process so that the continue popup and the
// result screen can read them after the run. Cleared at every reset of a run.
class Counter {
 public:
  static constexpr const char* KeyScore = "Score";
  static constexpr const char* KeyStar = "Star";  // stars and crowns together
  static constexpr const char* KeyHeart = "Heart";
  static constexpr const char* KeyBonus = "Bonus";
  static constexpr const char* KeyCrown = "Crown";

  // Adds `value` to the key's total, creating the key when absent; returns the new total.
  static int32_t Count(const std::string& key, int32_t value);
  // The key's total, 0 for an absent key.
  static int32_t GetQuantity(const std::string& key);
  static void Clear();
};

}  // namespace keystride
