/*
 * Exercises AchievementManager, in which a write to a property evaluates the conditions that watch
 * it, and the write that completes the last condition unlocks the achievement and announces it.
 * Small builders make the records in memory, so no table text is involved. Watched collects the
 * announced IDs, and the tests compare them with the flags in the records, which the manager
 * shares with its caller. Wrong input is checked by its exact log line and by values that stay as
 * they were.
 */
#include "achievements/achievement_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/log_capture.h"

namespace keystride {
namespace {

using testing::LogCapture;

// The start value fills both the initial and the current value, so a reset by tag goes back to
// `init`, not to zero.
std::shared_ptr<PropertyModel> Prop(std::string id, int32_t init = 0, std::string tag = "") {
  return std::make_shared<PropertyModel>(PropertyModel{std::move(id), init, init, std::move(tag)});
}

// The first field, the ID, is left empty: the manager fills it in from the property, the
// expression and the target, as in "songFinish=10".
std::shared_ptr<OperatorModel> Cond(std::string property, std::string expression, int32_t target,
                                    bool solo = false) {
  return std::make_shared<OperatorModel>(
      OperatorModel{"", std::move(property), std::move(expression), target, solo});
}

// The title is built from the record's ID, because `id` has been moved from by then and must not
// be read.
std::shared_ptr<AchievementModel> Ach(std::string id,
                                      std::vector<std::shared_ptr<OperatorModel>> conditions,
                                      std::string tag = "") {
  auto record = std::make_shared<AchievementModel>();
  record->ID = std::move(id);
  record->title = record->ID + "_title";
  record->listConditions = std::move(conditions);
  record->tag = std::move(tag);
  return record;
}

// A manager that records the IDs it announces as unlocked.
struct Watched {
  explicit Watched(const std::vector<std::shared_ptr<PropertyModel>>& properties,
                   const std::vector<std::shared_ptr<AchievementModel>>& achievements) {
    // Subscribes before Initialize, so that no unlock can be missed. The callback keeps `this`, so
    // a Watched must stay where it was built.
    manager.OnAchievementUnlocked.Subscribe(
        [this](Achievement& achievement) { unlocked.push_back(achievement.ID()); });
    manager.Initialize(properties, achievements);
  }
  AchievementManager manager;
  std::vector<std::string> unlocked;
};

// Each case makes one write and judges the value after it. With target 10, "=" accepts 9 + 2 = 11
// as well as 9 + 1 = 10. ">" is strict: 9 + 1 = 10 stays locked and 10 + 1 = 11 unlocks. "<"
// unlocks at 10 - 1 = 9 but not at 9 + 1 = 10.
TEST(AchievementManagerTest, ExpressionsCompareTheWrittenValueWithTheTarget) {
  struct Case {
    const char* expression;
    int32_t start, increase;
    bool done;
  };
  // Target 10 throughout; "=" means the target is reached.
  const Case cases[] = {
      {"=", 9, 2, true},  {"=", 9, 1, true},   {"=", 8, 1, false}, {">", 9, 1, false},
      {">", 10, 1, true}, {"<", 10, -1, true}, {"<", 9, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " from " + std::to_string(c.start));
    Watched engine({Prop("songFinish", c.start)},
                   {Ach("a", {Cond("songFinish", c.expression, 10)})});
    engine.manager.IncreaseAchievementProperty("songFinish", c.increase);
    EXPECT_EQ(engine.manager.GetPropertyValue("songFinish"), c.start + c.increase);
    EXPECT_EQ(engine.manager.GetAchievement("a")->IsUnlocked(), c.done);
    EXPECT_EQ(engine.unlocked.size(), c.done ? 1u : 0u);
  }
}

TEST(AchievementManagerTest, WritingTheSameValueAgainReevaluates) {
  // The counter starts at the target, but nothing is evaluated before the first write.
  Watched engine({Prop("songFinish", 5)}, {Ach("a", {Cond("songFinish", "=", 5)})});
  EXPECT_FALSE(engine.manager.GetAchievement("a")->IsUnlocked());
  // The value goes from 5 to 5. Evaluation follows the write and not a change of value, so
  // skipping equal writes would leave this achievement locked.
  engine.manager.SetPropertyValue("songFinish", 5);
  EXPECT_EQ(engine.unlocked, std::vector<std::string>{"a"});
}

TEST(AchievementManagerTest, SameConditionSharesOneOperatorAndSoloServesOnlyTheFirst) {
  for (bool solo : {false, true}) {
    SCOPED_TRACE(solo ? "solo" : "shared");
    LogCapture log;
    auto first = Cond("songFinish", "=", 10, solo);
    // The two achievements have separate condition records with the same property, expression and
    // target, hence the same ID and one operator between them.
    Watched engine({Prop("songFinish")},
                   {Ach("a", {first}), Ach("b", {Cond("songFinish", "=", 10)})});
    EXPECT_EQ(first->ID, "songFinish=10");
    Operator* shared = engine.manager.AddOperator(first);
    // Even a new record with an equal condition gets the existing operator back. When that
    // operator is solo, asking again must not free it for others.
    EXPECT_EQ(engine.manager.AddOperator(Cond("songFinish", "=", 10)), shared);
    EXPECT_EQ(log.Has("You are trying to set another call back for a Solo Operator "
                      "(songFinish=10), skipping..."),
              solo);
    engine.manager.IncreaseAchievementProperty("songFinish", 10);
    // With a solo operator only the first achievement is told of the completion. "b" stays locked
    // although its condition holds, so a solo condition must not be repeated in another
    // achievement.
    const std::vector<std::string> expected =
        solo ? std::vector<std::string>{"a"} : std::vector<std::string>{"a", "b"};
    EXPECT_EQ(engine.unlocked, expected);
  }
}

TEST(AchievementManagerTest, MultiConditionUnlocksAtTheWriteThatCompletesTheLast) {
  Watched engine({Prop("songFinish"), Prop("totalNoteHit")},
                 {Ach("a", {Cond("songFinish", "=", 2), Cond("totalNoteHit", "=", 10)})});
  Achievement& a = *engine.manager.GetAchievement("a");
  // Completes one of the two conditions; the achievement has to wait for the other.
  engine.manager.IncreaseAchievementProperty("totalNoteHit", 10);
  engine.manager.IncreaseAchievementProperty("songFinish", 1);
  EXPECT_EQ(a.NumOperatorCompleted(), 1);
  EXPECT_FALSE(a.IsUnlocked());
  // Progress is the mean over the conditions: totalNoteHit is done and gives 0.5 * 1, songFinish
  // is at 1 of 2 and gives 0.5 * 0.5, together 0.75.
  EXPECT_FLOAT_EQ(engine.manager.GetAchievementProgress("a"), 0.5f + 0.5f * 0.5f);
  engine.manager.IncreaseAchievementProperty("songFinish", 1);
  EXPECT_EQ(a.NumOperatorCompleted(), 2);
  EXPECT_TRUE(a.IsUnlocked());
  EXPECT_EQ(engine.unlocked, std::vector<std::string>{"a"});
  EXPECT_FLOAT_EQ(engine.manager.GetAchievementProgress("a"), 1.0f);
}

TEST(AchievementManagerTest, ProgressOfATargetOfZeroIsANumber) {
  // Neither condition holds at 0, so progress cannot come from completion, and dividing the value
  // by the target would be 0 / 0, which is not a number. The expected result is plain 0.
  Watched engine({Prop("c", 0)}, {Ach("a", {Cond("c", ">", 0), Cond("c", "<", 0)})});
  engine.manager.SetPropertyValue("c", 0);
  EXPECT_FLOAT_EQ(engine.manager.GetAchievementProgress("a"), 0.0f);
  // An ID that is not registered has a progress of 0 too.
  EXPECT_FLOAT_EQ(engine.manager.GetAchievementProgress("missing"), 0.0f);
}

TEST(AchievementManagerTest, WithoutWorkingConditionsNothingUnlocksButMarkingDoes) {
  LogCapture log;
  auto alreadyUnlocked = Ach("done", {Cond("c", "=", 1)});
  // Set before Initialize, as for a record restored from a save. Such a record gets no operator,
  // so its condition cannot announce it again.
  alreadyUnlocked->isUnlocked = true;
  Watched engine({Prop("c")}, {Ach("empty", {}), Ach("noProperty", {Cond("missing", "=", 1)}),
                               Ach("badExpression", {Cond("c", ">=", 1)}), alreadyUnlocked});
  EXPECT_TRUE(
      log.Has("List condition for achievement empty is null, achievement will be created "
              "without any logic"));
  EXPECT_TRUE(log.Has("Could not find property: missing, can't add operator...missing=1"));
  EXPECT_TRUE(
      log.Has("Can NOT find suitable operator, creating Achievement failed for noProperty"));
  EXPECT_TRUE(
      log.Has("Trying to initialize an Achievement Operator with an invalid expression "
              "string of >=. Skipping..."));
  // 100 would satisfy "c=1" of the record that is already unlocked, so an operator made for it
  // would show up in the list of announced IDs.
  engine.manager.SetPropertyValue("c", 100);
  EXPECT_TRUE(engine.unlocked.empty());  // the unlocked record has no operator either
  // A record whose conditions could not be set up is still registered and can be looked up, listed
  // and marked.
  EXPECT_EQ(engine.manager.GetAllAchievementsData().size(), 4u);
  // Marking sets the flags by ID without looking at conditions, which is the one way to unlock a
  // record that has none.
  engine.manager.MarkAchievementAsUnlocked("empty");
  engine.manager.MarkAchievementAsClaimed("empty");
  // An ID that is not registered must be ignored here.
  engine.manager.MarkAchievementAsClaimed("not registered");
  EXPECT_TRUE(engine.manager.GetAchievement("empty")->IsUnlocked());
  EXPECT_TRUE(engine.manager.GetAchievement("empty")->Data()->isClaimed);
}

TEST(AchievementManagerTest, ResetByTagTouchesExactlyThatTagAndUnlocksAgain) {
  // "daily_extra" begins with "daily", so a reset that compared only the beginning of the tag
  // would catch the second record as well.
  std::vector<std::shared_ptr<AchievementModel>> achievements = {
      Ach("daily", {Cond("d", "=", 1)}, "daily"), Ach("extra", {Cond("e", "=", 1)}, "daily_extra"),
      Ach("life", {Cond("l", "=", 1)})};
  Watched engine(
      {Prop("d", 0, "daily"), Prop("e", 0, "daily_extra"), Prop("l"), Prop("p", 3, "daily")},
      achievements);
  // One step unlocks all three achievements and takes "p" from 3 to 4, so that each reset has
  // something to undo.
  for (const char* id : {"d", "e", "l", "p"}) engine.manager.IncreaseAchievementProperty(id, 1);
  for (const auto& record : achievements) engine.manager.MarkAchievementAsClaimed(record->ID);

  // Clears both flags of the matching achievements and resets the properties that their conditions
  // watch. It goes by the achievement's tag, which is why "p", tagged daily but watched by none of
  // them, keeps its 4.
  engine.manager.ResetAchievementsByTag("daily");
  EXPECT_FALSE(achievements[0]->isUnlocked);
  EXPECT_FALSE(achievements[0]->isClaimed);
  EXPECT_TRUE(achievements[1]->isUnlocked && achievements[1]->isClaimed);
  EXPECT_TRUE(achievements[2]->isUnlocked && achievements[2]->isClaimed);
  EXPECT_EQ(engine.manager.GetPropertyValue("d"), 0);
  EXPECT_EQ(engine.manager.GetPropertyValue("e"), 1);
  EXPECT_EQ(engine.manager.GetPropertyValue("p"), 4);  // not watched by a daily achievement

  engine.manager.ResetPropertiesByTag("daily");
  // This reset goes by the property's own tag and returns to the initial value, here 3 and not 0.
  EXPECT_EQ(engine.manager.GetPropertyValue("p"), 3);
  EXPECT_EQ(engine.manager.GetPropertyValue("e"), 1);

  engine.unlocked.clear();
  // After the reset the condition works as it did at first: "d" goes from 0 to 1 and the unlock is
  // announced anew.
  engine.manager.IncreaseAchievementProperty("d", 1);
  EXPECT_EQ(engine.unlocked, std::vector<std::string>{"daily"});
}

TEST(AchievementManagerTest, UnknownIDsAndMismatchedListsAreLoggedAndChangeNothing) {
  LogCapture log;
  // For a repeated ID the first record wins, so "a" starts at 1 and not at 7. Null entries are
  // skipped and do not end the load.
  Watched engine({Prop("a", 1), Prop("a", 7), nullptr}, {Ach("x", {}), Ach("x", {}), nullptr});
  EXPECT_EQ(engine.manager.GetPropertyValue("a"), 1);
  EXPECT_EQ(engine.manager.GetAllPropertiesData().size(), 1u);
  EXPECT_EQ(engine.manager.GetAllAchievementsData().size(), 1u);
  engine.manager.IncreaseAchievementProperty("nope", 1);
  engine.manager.SetPropertyValue("nope", 1);
  // A property may really hold -1, so only the log line tells an unknown ID from such a value.
  EXPECT_EQ(engine.manager.GetPropertyValue("nope"), -1);
  // Two IDs meet one value. The sizes are compared before anything is written, so not even the
  // first pair takes effect and "a" keeps its 1.
  engine.manager.SetPropertyValue(std::vector<std::string>{"a", "a"}, std::vector<int32_t>{5});
  EXPECT_EQ(engine.manager.GetPropertyValue("a"), 1);
  EXPECT_EQ(engine.manager.GetAchievement("nope"), nullptr);
  // A null condition is refused with a null operator, which a caller has to check for.
  EXPECT_EQ(engine.manager.AddOperator(nullptr), nullptr);
  for (const char* line : {
           "Trying to add new achievement property, but the collection already contains the same "
           "property: a, returning existed one.",
           "Trying to add new achievement property with NULL data, returning NULL",
           "Trying to add new achievement, but the collection already contains the same property: "
           "x",
           "Trying to add new achievement with NULL data, skipping...",
           "Trying to increase value of not-existing property: nope, skipping...",
           "Trying to set value of not-existing property: nope, skipping...",
           "Trying to get value of not-existing property: nope returning -1",
           "Size mismatched: List of properties (2) and list of values (1) are not identical in "
           "size, skipping...",
           "Could NOT found achievement: nope, returning null...",
           "Trying to add new operator with NULL data, returning NULL...",
       }) {
    EXPECT_TRUE(log.Has(line)) << line;
  }
  engine.manager.SetPropertyValue("a", std::numeric_limits<int32_t>::max());
  engine.manager.IncreaseAchievementProperty("a", 1);  // saturates rather than wrapping
  EXPECT_EQ(engine.manager.GetPropertyValue("a"), std::numeric_limits<int32_t>::max());
}

// Before Initialize the manager holds nothing: lists are empty, a lookup gives -1 as for an
// unknown ID, and a reset just returns.
TEST(AchievementManagerTest, UninitializedManagerAnswersEmpty) {
  AchievementManager manager;
  EXPECT_FALSE(manager.IsInitialized());
  EXPECT_TRUE(manager.GetAllAchievementsData().empty());
  EXPECT_TRUE(manager.GetAllPropertiesData().empty());
  EXPECT_EQ(manager.GetPropertyValue("songFinish"), -1);
  manager.ResetAchievementsByTag("daily");
}

}  // namespace
}  // namespace keystride
