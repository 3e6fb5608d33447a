#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "achievements/achievement_model.h"
#include "achievements/property_model.h"

namespace keystride {

// The text forms of the achievement tables and of the two value dumps: comma-separated, one
// header row, read with the catalogue's dialect. A row that cannot be read is logged with its
// row number (the header is row 1) and skipped; blank rows are skipped silently.
//
// Cells of the achievement table:
//   conditions  "songFinish=10|totalNoteHit>500": conditions joined by "|", each a counter name,
//               one of "=" (reached: at least), ">" or "<", and a decimal target; a leading
//               "solo " marks a condition that may serve one achievement only.
//   rewards     "diamond:5|life:1": rewards joined by "|", each a kind, ":" and an amount >= 0.
//   active, hidden  true when the cell holds any text.
class AchievementTables {
 public:
  struct PropertyValue {
    std::string ID;
    int32_t value = 0;
  };
  struct AchievementState {
    std::string ID;
    bool unlocked = false;
    bool claimed = false;
  };

  // Property table: ID, initial value, tag.
  static std::vector<std::shared_ptr<PropertyModel>> ReadProperties(std::string_view text);
  // Achievement table: ID, title, description, icon, conditions, rewards, active, hidden, tag.
  static std::vector<std::shared_ptr<AchievementModel>> ReadAchievements(std::string_view text);

  // Nothing, with the reason in `error`, when a cell is malformed. An empty cell is an empty
  // list.
  static std::optional<std::vector<std::shared_ptr<OperatorModel>>> ParseConditions(
      std::string_view cell, std::string& error);
  static std::optional<std::vector<AchievementRewardModel>> ParseRewards(std::string_view cell,
                                                                         std::string& error);

  // Property dump: ID, value. Achievement dump: ID, unlocked, claimed (a flag is any text).
  // Both are "" when there is nothing to save.
  static std::string WritePropertyDump(const std::vector<std::shared_ptr<PropertyModel>>& records);
  static std::string WriteAchievementDump(
      const std::vector<std::shared_ptr<AchievementModel>>& records);
  static std::vector<PropertyValue> ReadPropertyDump(std::string_view text);
  static std::vector<AchievementState> ReadAchievementDump(std::string_view text);
};

}  // namespace keystride
