/*
 * Covers the text forms of the achievement data: the cells for conditions and rewards, the two
 * tables, and the two dumps that carry progress from one run to the next. Parsed cells are turned
 * back into one short string, so that a long list of inputs can be compared by plain equality. A
 * malformed row must be skipped and logged with its number while its neighbours are kept. The last
 * test loads the game's own tables from the source tree into a manager, so a mistake in that data
 * fails here.
 */
#include "achievements/achievement_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "achievements/achievement_manager.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

using testing::LogCapture;

// "solo name op target" entries joined by "|", or "malformed".
std::string Describe(std::string_view cell) {
  std::string error;
  auto conditions = AchievementTables::ParseConditions(cell, error);
  // A refusal has to give its reason. One that leaves `error` empty reads "no reason", which
  // matches no expected text and fails the case.
  if (!conditions) return error.empty() ? "no reason" : "malformed";
  std::string text;
  for (const auto& c : *conditions) {
    if (!text.empty()) text += "|";
    text += (c->isSoloUse ? "solo " : "") + c->propertyID + " " + c->expressionString + " " +
            std::to_string(c->targetValue);
  }
  return text;
}

// The same for rewards, as "type value" entries joined by "|". An empty result is a valid list
// without entries and differs from "malformed".
std::string DescribeRewards(std::string_view cell) {
  std::string error;
  auto rewards = AchievementTables::ParseRewards(cell, error);
  if (!rewards) return error.empty() ? "no reason" : "malformed";
  std::string text;
  for (const auto& r : *rewards)
    text += (text.empty() ? "" : "|") + r.type + " " + std::to_string(r.value);
  return text;
}

TEST(AchievementTablesTest, ConditionAndRewardCells) {
  // Spaces around names, signs and bars are dropped, but a space inside a name is refused. "solo"
  // is a prefix only as a word of its own, so "soloist" is a property. Every bar needs a condition
  // on both sides, and 99999999999 is refused because it does not fit into 32 bits.
  const std::pair<const char*, const char*> conditions[] = {
      {"songFinish=10", "songFinish = 10"},
      {" songFinish > 10 | totalNoteHit<5 ", "songFinish > 10|totalNoteHit < 5"},
      {"solo songFinish=10", "solo songFinish = 10"},
      {"soloist=3", "soloist = 3"},
      {"songFinish.daily=-2", "songFinish.daily = -2"},
      {"", ""},
      {"   ", ""},
      {"songFinish", "malformed"},
      {"songFinish>=10", "malformed"},
      {"=10", "malformed"},
      {"song Finish=1", "malformed"},
      {"a=1||b=2", "malformed"},
      {"a=1|", "malformed"},
      {"a=99999999999", "malformed"},
      {"a=1x", "malformed"},
      {"a=", "malformed"},
  };
  for (const auto& [cell, expected] : conditions) EXPECT_EQ(Describe(cell), expected) << cell;

  // Types are kept as written, since finding the kind is left to the code that pays. A negative
  // amount is refused here, while a condition may have a negative target.
  const std::pair<const char*, const char*> rewards[] = {
      {"diamond:5|life:1", "diamond 5|life 1"},
      {" superdiamonds : 3 ", "superdiamonds 3"},
      {"", ""},
      {"diamond", "malformed"},
      {"diamond:", "malformed"},
      {":5", "malformed"},
      {"diamond:-1", "malformed"},
      {"diamond:5|", "malformed"},
  };
  for (const auto& [cell, expected] : rewards) EXPECT_EQ(DescribeRewards(cell), expected) << cell;
}

TEST(AchievementTablesTest, TablesReadColumnsAndSkipMalformedRowsWithTheirNumber) {
  LogCapture log;
  // The header counts as row 1, so "turns,x" is row 3 and the row without an ID is row 4. The
  // first data row leaves out its tag and has a space before the number; both are accepted.
  auto properties = AchievementTables::ReadProperties(
      "ID,initValue,tag\n"
      "songFinish, 2\n"
      "turns,x\n"
      ",4\n"
      "\n"
      "songFinish.daily,0,daily\n");
  ASSERT_EQ(properties.size(), 2u);
  EXPECT_EQ(properties[0]->ID, "songFinish");
  EXPECT_EQ(properties[0]->initValue, 2);
  // The current value starts out equal to the initial one.
  EXPECT_EQ(properties[0]->currentValue, 2);
  EXPECT_EQ(properties[1]->tag, "daily");
  EXPECT_TRUE(log.Has(
      "Achievement property table row 3: initial value \"x\" is not an integer, skipping the row"));
  EXPECT_TRUE(log.Has("Achievement property table row 4: no ID, skipping the row"));
  EXPECT_EQ(log.lines.size(), 2u);  // the blank row is not reported

  auto achievements = AchievementTables::ReadAchievements(
      "ID,title,description,icon,conditions,rewards,active,hidden,tag\n"
      "a,t_a,d_a,icon_a,songFinish=1|turns>2,\"diamond:5|life:1\",1,,daily\n"
      "b,t_b,d_b,icon_b,songFinish>>1,diamond:1,1,,\n"
      "c,t_c,d_c,icon_c,songFinish=1,diamond,1,,\n"
      "short,t_s\n"
      "flags,,,,,,false,0\n");
  // Rows "b" and "c" are dropped whole for one bad cell each, leaving "a", "short" and "flags".
  ASSERT_EQ(achievements.size(), 3u);
  const AchievementModel& a = *achievements[0];
  EXPECT_EQ(a.ID, "a");
  EXPECT_EQ(a.title, "t_a");
  EXPECT_EQ(a.description, "d_a");
  EXPECT_EQ(a.icon, "icon_a");
  ASSERT_EQ(a.listConditions.size(), 2u);
  EXPECT_EQ(a.listConditions[1]->propertyID, "turns");
  ASSERT_EQ(a.listReward.size(), 2u);
  EXPECT_EQ(a.listReward[1].type, "life");
  EXPECT_TRUE(a.isActive);
  EXPECT_FALSE(a.isHidden);
  EXPECT_EQ(a.tag, "daily");
  // Cells missing at the end of a row read as empty, so this row has no conditions and is not
  // active.
  EXPECT_EQ(achievements[1]->ID, "short");
  EXPECT_TRUE(achievements[1]->listConditions.empty());
  EXPECT_FALSE(achievements[1]->isActive);
  EXPECT_TRUE(achievements[2]->isActive && achievements[2]->isHidden);  // any text is true
  EXPECT_TRUE(log.HasContaining("Achievement table row 3: condition \"songFinish>>1\""));
  EXPECT_TRUE(log.HasContaining("Achievement table row 4: reward \"diamond\""));
}

TEST(AchievementTablesTest, DumpsRoundTrip) {
  auto property = [](std::string id, int32_t value) {
    // The initial value is 0 throughout, so the values read back below can only come from the
    // current one.
    return std::make_shared<PropertyModel>(PropertyModel{std::move(id), 0, value, ""});
  };
  auto achievement = [](std::string id, bool unlocked, bool claimed) {
    auto record = std::make_shared<AchievementModel>();
    record->ID = std::move(id);
    record->isUnlocked = unlocked;
    record->isClaimed = claimed;
    return record;
  };
  // The comma and the quotes in the second ID would split the row if the writer did not quote and
  // escape the cell.
  const std::string properties = AchievementTables::WritePropertyDump(
      {property("songFinish", 12), property("odd, \"name\"", -3), property("zero", 0)});
  auto values = AchievementTables::ReadPropertyDump(properties);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[1].ID, "odd, \"name\"");
  EXPECT_EQ(values[1].value, -3);
  EXPECT_EQ(values[0].value, 12);

  const std::string achievements = AchievementTables::WriteAchievementDump(
      {achievement("locked", false, false), achievement("open", true, false),
       achievement("done", true, true)});
  auto states = AchievementTables::ReadAchievementDump(achievements);
  ASSERT_EQ(states.size(), 3u);
  // The records come back in the order written, locked, open and done, so unlocked holds from
  // index 1 and claimed at index 2 alone.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(states[i].unlocked, i > 0);
    EXPECT_EQ(states[i].claimed, i == 2);
  }
  // With no records the dump is empty text without a header row, and reading empty text gives an
  // empty list again.
  EXPECT_EQ(AchievementTables::WritePropertyDump({}), "");
  EXPECT_EQ(AchievementTables::WriteAchievementDump({}), "");

  LogCapture log;
  // "a" is row 2 and "c" is row 5, which counts although no newline follows it. Row 3 has no value
  // and row 4 no ID, so two entries remain.
  EXPECT_EQ(AchievementTables::ReadPropertyDump("ID,value\na,1\nb,\n,3\nc,2").size(), 2u);
  EXPECT_TRUE(
      log.Has("Achievement property dump row 3: value \"\" is not an integer, skipping the row"));
  EXPECT_TRUE(AchievementTables::ReadAchievementDump("").empty());
}

std::string ReadShipped(const char* name) {
  std::ifstream file(std::filesystem::path(KEYSTRIDE_SOURCE_DIR) / "resources" / "Configs" / name);
  // A failed EXPECT goes on, so a missing file gives empty text. ASSERT cannot be used here, as it
  // needs a function that returns void.
  EXPECT_TRUE(file.good()) << name;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(AchievementTablesTest, ShippedTablesLoadCleanlyOverTheReportedCounters) {
  LogCapture log;
  auto properties = AchievementTables::ReadProperties(ReadShipped("achievementProperties.csv"));
  auto achievements = AchievementTables::ReadAchievements(ReadShipped("achievement.csv"));
  AchievementManager manager;
  manager.Initialize(properties, achievements);
  // The message after `<<` is evaluated only on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();

  std::map<std::string, std::string> tagOf;
  // The loop over conditions below looks properties up with at(), which throws for a name that the
  // property table lacks.
  for (const auto& p : properties) tagOf[p->ID] = p->tag;
  for (const char* counter :
       {"totalNoteHit", "pickDiamondInGame", "totalMiss", "numTurnPlayed", "numTimeReplay",
        "numTimeContinue", "songFinish", "song3Stars", "song6Stars", "turn3Stars", "turn6Stars",
        "numSongPlayed", "watchVideoAds", "checkNewGame"}) {
    // A counter without a row would only be logged and skipped during play, so its achievements
    // could never advance.
    EXPECT_EQ(tagOf.count(counter), 1u) << counter;
  }
  int daily = 0;
  std::set<std::string> keys;
  for (const auto& a : achievements) {
    SCOPED_TRACE(a->ID);
    daily += a->tag == "daily";
    EXPECT_FALSE(a->listConditions.empty());
    EXPECT_FALSE(a->listReward.empty());
    EXPECT_TRUE(a->isActive);
    // Titles and descriptions share one set, so a text may not appear twice in either column or
    // once in both.
    EXPECT_TRUE(keys.insert(a->title).second && keys.insert(a->description).second);
    // A daily reset resets the watched counters: daily achievements watch only daily counters.
    for (const auto& c : a->listConditions) EXPECT_EQ(tagOf.at(c->propertyID), a->tag);
  }
  EXPECT_GE(daily, 3);
}

}  // namespace
}  // namespace keystride
