/*
 * Follows the news dots of the menu bar through one long session, from none to both and back to
 * none. Two flags in the session data decide which dot is shown, and opening the matching screen
 * clears its flag. The steps build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include "achievements/achievement_helper.h"
#include "core/game_manager.h"
#include "core/newly_unlocked_song_model.h"
#include "platform/ui/scene_controller.h"
#include "screens_fixture.h"

namespace keystride {
namespace {

class MenuNewsTest : public testing::ScreensTest {
 protected:
  SessionDataModel& session() { return *GameManager::Instance().SessionData(); }
  // A dot that is not shown is not found either, so each call looks it up again and no pointer is
  // kept.
  bool SongsDot() { return Find("MenuSongsNews") != nullptr; }
  bool AchievementsDot() { return Find("MenuAchievementsNews") != nullptr; }
};

TEST_F(MenuNewsTest, EachEntryShowsItsDotWhileItsNewsAreRaisedAndItsScreenClearsThem) {
  Launch();
  EXPECT_FALSE(SongsDot());
  EXPECT_FALSE(AchievementsDot());

  // An achievement unlocked on the home screen shows at once, with no screen change.
  AchievementHelper::Instance().LogAchievement("numTurnPlayed", 1);
  world().Step(2);
  EXPECT_TRUE(session().needAttentionAchievement);
  EXPECT_TRUE(AchievementsDot());
  EXPECT_FALSE(SongsDot());

  // Unlocked songs come with their popup, as after a run.
  const auto& songs = GameManager::Instance().StoreData()->listAllSongs;
  // The flag is raised by hand, because no run has been played here to raise it.
  session().needAttentionSongList = true;
  scenes().OpenPopup(Scenes::SongUnlockedPopup, NewlyUnlockedSongModel{{songs.at(1)}});
  world().StepSeconds(0.5);
  EXPECT_TRUE(SongsDot());
  // Closed without an animation to wait for, since the menu under the popup is tapped next.
  manager().topPopup()->Close(true);
  world().Step();

  Tap("MenuSongs");
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("SongList"); }, 120));
  EXPECT_FALSE(session().needAttentionSongList);
  EXPECT_FALSE(SongsDot());
  // Opening the songs clears their own news and must leave the achievements' dot alone.
  EXPECT_TRUE(AchievementsDot());

  world().StepSeconds(0.5);
  Tap("MenuAchievements");
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("AchievementListUI"); }, 120));
  EXPECT_FALSE(session().needAttentionAchievement);
  EXPECT_FALSE(AchievementsDot());
}

}  // namespace
}  // namespace keystride
