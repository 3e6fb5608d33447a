// The achievement tables and the player's saved achievement values.
#include "achievements/achievement_tables.h"
#include "fuzz_target.h"

// All four readers get the same text whatever its format. Their results are dropped, so an input
// fails only by crashing or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = keystride::fuzz::Text(data, size);
  keystride::AchievementTables::ReadProperties(text);
  keystride::AchievementTables::ReadAchievements(text);
  keystride::AchievementTables::ReadPropertyDump(text);
  keystride::AchievementTables::ReadAchievementDump(text);
  return 0;
}
