#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/core/engine.h"

namespace keystride {

// The tallies of the last run, kept by the current engine's world so that the continue popup
// and the result screen can read them after the run. Cleared at every reset of a run.
class Counter : public EngineService {
 public:
  explicit Counter(Engine& /*engine*/) {}
  bool RunsPerFrame() const override { return false; }

  static constexpr const char* KeyScore = "Score";
  static constexpr const char* KeyStar = "Star";  // stars and crowns together
  static constexpr const char* KeyHeart = "Heart";
  static constexpr const char* KeyBonus = "Bonus";
  static constexpr const char* KeyCrown = "Crown";

  // Adds `value` to the key's total, creating the key when absent; returns the new total.
  static int32_t Count(const std::string& key, int32_t value);
  // The key's total, 0 for an absent key.
  static int32_t GetQuantity(const std::string& key);
  // Clears the tallies for a new run.
  static void Clear();
  // Which run the tallies are of: a new number at every clear.
  static uint64_t RunNumber();

 private:
  static Counter& Instance() { return Engine::Current().Service<Counter>(); }

  std::unordered_map<std::string, int32_t> tallies_;
  uint64_t run_ = 0;
};

}  // namespace keystride
