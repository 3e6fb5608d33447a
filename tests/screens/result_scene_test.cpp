#include <gtest/gtest.h>

#include "achievements/achievement_helper.h"
#include "core/analytics_helper.h"
#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "core/lives_manager.h"
#include "core/newly_unlocked_song_model.h"
#include "gameplay/counter.h"
#include "gameplay/run_result.h"
#include "screens/result_scene_controller.h"
#include "screens/song_item_view.h"
#include "screens/unlock_song_popup_controller.h"
#include "screens_fixture.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

using testing::LogCapture;

// Long enough for the count-up, a new best's badge and the buttons (5.35 s after a new best).
constexpr double kSettled = 6.0;

class ResultSceneTest : public testing::ScreensTest {
 protected:
  const std::shared_ptr<SongDataModel>& Song(size_t index) {
    return GameManager::Instance().StoreData()->listAllSongs.at(index);
  }
  // A run of the song with that tally, as the board leaves it.
  void Tally(size_t song, int score, int stars) {
    auto level = std::make_shared<LevelDataModel>();
    level->songData = Song(song);
    GameManager::Instance().SessionData()->currentLevel = level;
    Counter::Clear();
    Counter::Count(Counter::KeyScore, score);
    Counter::Count(Counter::KeyStar, stars);
  }
  ResultSceneController& OpenResult() {
    scenes().OpenScene(Scenes::ResultUI, {}, false);
    world().Step();
    return result();
  }
  // Shows the result of a run of the song with that tally.
  ResultSceneController& ShowResult(size_t song, int score, int stars) {
    Tally(song, score, stars);
    return OpenResult();
  }
  ResultSceneController& result() {
    return *dynamic_cast<ResultSceneController*>(manager().topScreen());
  }
  // Leaves the result screen for home, so that the next one opens afresh.
  void GoHome() {
    scenes().OpenScene(Scenes::HomeUI, {}, false);
    world().Step(2);
  }
  int Counted(const std::string& counter) {
    return AchievementHelper::Instance().AchievementManager().GetPropertyValue(counter);
  }
  int Best(size_t song, ScoreType type) {
    return HighScoreManager::Instance().GetHighScore(Song(song)->storeID, type);
  }
  SongItemView& Row(size_t song) { return *Find(Song(song)->name)->GetComponent<SongItemView>(); }
  bool ButtonsIn() {
    GameObject* menu = Find("Menu");
    return menu && menu->transform().localPosition.x == -250;
  }
};

TEST_F(ResultSceneTest, TheStarCountSplitsIntoStarsAndCrownsOnTheRow) {
  struct Case {
    int stars, star, crown, shownStars, shownCrowns;
  };
  Launch();
  // Up to three count as stars and the rest as crowns: 4 gives 3 and 1, 6 gives 3 and 3. The row
  // has three places of one kind, stars until the first crown and crowns from then on.
  for (Case c :
       {Case{0, 0, 0, 3, 0}, Case{2, 2, 0, 3, 0}, Case{4, 3, 1, 0, 3}, Case{6, 3, 3, 0, 3}}) {
    SCOPED_TRACE(c.stars);
    ResultSceneController& screen = ShowResult(1, 100, c.stars);
    EXPECT_EQ(screen.star(), c.star);
    EXPECT_EQ(screen.crown(), c.crown);
    SongItemView& row = Row(1);
    EXPECT_EQ(row.ShownStars(), c.shownStars);
    EXPECT_EQ(row.ShownCrowns(), c.shownCrowns);
    EXPECT_EQ(c.crown > 0 ? row.FilledCrowns() : row.FilledStars(), c.crown > 0 ? c.crown : c.star);
    GoHome();
  }
}

TEST_F(ResultSceneTest, ANewBestCountsUpShowsTheBadgeAndRecordsStarsAndCrowns) {
  Launch();
  ResultSceneController& screen = ShowResult(0, 480, 6);
  EXPECT_EQ(MenuValue("Score"), "0");
  world().StepSeconds(0.9);
  // The value at this moment depends on the curve of the count-up, so it is only held between the
  // two ends.
  const int midway = std::stoi(MenuValue("Score"));
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 480);
  world().StepSeconds(0.7);
  EXPECT_EQ(MenuValue("Score"), "480");
  EXPECT_TRUE(screen.isNewBest());
  EXPECT_TRUE(screen.isSettled());
  // The score is final at 1.6 s but the badge follows later, and is there by 2.1 s. A new best
  // shows no line with the old one.
  EXPECT_FALSE(Find("NewBestBadge"));
  EXPECT_FALSE(Find("HighScore"));
  world().StepSeconds(0.5);
  EXPECT_TRUE(Find("NewBestBadge"));
  EXPECT_EQ(Best(0, ScoreType::Score), 480);
  EXPECT_EQ(Best(0, ScoreType::Star), 3);
  EXPECT_EQ(Best(0, ScoreType::Crown), 3);
  // Six stars also meet the three-star goal, so all four counters rise, two counting runs and two
  // counting songs.
  for (const char* counter : {"turn6Stars", "turn3Stars", "song6Stars", "song3Stars"}) {
    EXPECT_EQ(Counted(counter), 1) << counter;
  }
  EXPECT_EQ(Counted("songFinish"), 1);
  EXPECT_EQ(GameManager::Instance().GameData()->lastPlaySongID, Song(0)->storeID);

  // The same six stars again with a lower score: counted per run, not as a song's record.
  GoHome();
  ResultSceneController& again = ShowResult(0, 300, 6);
  world().StepSeconds(kSettled);
  EXPECT_FALSE(again.isNewBest());
  EXPECT_EQ(MenuValue("HighScore"), "Best: 480");
  EXPECT_FALSE(Find("NewBestBadge"));
  EXPECT_EQ(Counted("turn6Stars"), 2);
  EXPECT_EQ(Counted("turn3Stars"), 2);
  EXPECT_EQ(Counted("song6Stars"), 1);
  EXPECT_EQ(Counted("song3Stars"), 1);
}

TEST_F(ResultSceneTest, ARunThatScoredNothingGivesItsLifeBackWithoutABadge) {
  Launch();
  const int lives = profile().CurrentLife();
  // The song's first run: nothing scored is still no new best.
  EXPECT_FALSE(ShowResult(0, 0, 0).isNewBest());
  EXPECT_EQ(profile().CurrentLife(), lives + 1);
  world().StepSeconds(kSettled);
  EXPECT_FALSE(Find("NewBestBadge"));
  EXPECT_EQ(MenuValue("Score"), "0");

  GoHome();
  ShowResult(0, 1, 0);  // a single point costs the life
  EXPECT_EQ(profile().CurrentLife(), lives + 1);
}

TEST_F(ResultSceneTest, MoreStarsWithoutABetterScoreAreNotRecorded) {
  Launch();
  ShowResult(0, 1000, 1);
  GoHome();
  // More stars but half the score: the stored record stays whole at 1000 points and one star. The
  // counter per run still rises, while the one per song does not.
  ResultSceneController& screen = ShowResult(0, 500, 3);
  EXPECT_FALSE(screen.isNewBest());
  EXPECT_EQ(Best(0, ScoreType::Star), 1);
  EXPECT_EQ(Best(0, ScoreType::Score), 1000);
  EXPECT_EQ(MenuValue("HighScore"), "Best: 1000");
  EXPECT_EQ(Counted("song3Stars"), 0);
  EXPECT_EQ(Counted("turn3Stars"), 1);
}

class UnlockTest : public ResultSceneTest {
 protected:
  // The thresholds surround the step from 9 to 12 stars that a three-star run makes. Nine is
  // already open before it and Thirteen still shut after it. The base fixture has to be set up
  // first.
  void SetUp() override {
    ResultSceneTest::SetUp();
    UseCatalogue({{"Played"},
                  {"Nine", "Traditional", 9},
                  {"Ten", "Traditional", 10},
                  {"Eleven", "Traditional", 11},
                  {"Twelve bought", "Traditional", 12},
                  {"Twelve", "Traditional", 12},
                  {"Thirteen", "Traditional", 13},
                  {"Bought only", "Traditional", -1}});
    Launch();
    // Nine stars from other songs, and one song of the threshold already bought.
    HighScoreManager& scores = HighScoreManager::Instance();
    for (const char* other : {"other1", "other2", "other3"}) {
      scores.UpdateHighScore(other, 3, ScoreType::Star);
    }
    ASSERT_EQ(scores.TotalStars(), 9);
    // The song at index 4 is marked as bought, so it must not be announced although its threshold
    // of 12 is reached.
    profile().ListBoughtSongs()->push_back(Song(4)->storeID);
  }
};

TEST_F(UnlockTest, StarsFromNineToTwelveListTheSongsInBetweenThatAreNotBought) {
  ResultSceneController& screen = ShowResult(0, 200, 3);
  world().StepSeconds(2.4);
  EXPECT_EQ(TopPopup(), "");
  EXPECT_FALSE(screen.isSettled());
  EXPECT_TRUE(GameManager::Instance().SessionData()->needAttentionSongList);
  EXPECT_EQ(Counted("numSongPlayed"), 3);  // already, so that leaving during the wait keeps it
  world().StepSeconds(0.2);
  ASSERT_EQ(TopPopup(), "SongUnlockedPopup");
  EXPECT_TRUE(screen.isSettled());
  EXPECT_EQ(screen.unlockedSongs(),
            (std::vector<std::string>{Song(2)->storeID, Song(3)->storeID, Song(5)->storeID}));
  EXPECT_EQ(Counted("numSongPlayed"), 3);
  auto& popup = *dynamic_cast<UnlockSongPopupController*>(manager().topPopup());
  ASSERT_EQ(popup.rows().size(), 3u);
  EXPECT_EQ(popup.rows()[0]->Model()->name, "Ten");
  EXPECT_EQ(popup.rows()[0]->Index(), 1);
  EXPECT_EQ(popup.rows()[0]->ShownStars(), 3);
  EXPECT_EQ(popup.rows()[0]->ShownCrowns(), 0);
  EXPECT_EQ(popup.rows()[2]->Model()->name, "Twelve");
  EXPECT_EQ(popup.rows()[2]->Index(), 3);
  EXPECT_FLOAT_EQ(popup.rows()[1]->transform().localScale.x, 0.9f);

  // The buttons wait for the popup to close, then 0.8 s and their own 2.35 s.
  world().StepSeconds(5);
  EXPECT_FALSE(ButtonsIn());
  Tap("Close");
  world().StepSeconds(2.5);
  EXPECT_FALSE(ButtonsIn());
  world().StepSeconds(1.5);
  EXPECT_TRUE(ButtonsIn());
  Tap("Menu");
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 120));
  EXPECT_TRUE(Find("MenuSongsNews"));  // the menu bar's songs entry has news
}

TEST_F(UnlockTest, NoPopupOpensOnceThePlayerHasLeftDuringTheWait) {
  LogCapture log;
  // Each way of leaving takes the screen as an argument, because the buttons are not in yet at
  // that time and their methods are called directly.
  struct Exit {
    const char* name;
    std::function<void(ResultSceneController&)> leave;
    const char* screen;
  };
  const std::vector<Exit> exits{
      {"back", [&](ResultSceneController&) { Back(); }, "HomeUI"},
      {"menu", [](ResultSceneController& s) { s.Menu(); }, "HomeUI"},
      {"replay", [](ResultSceneController& s) { s.Replay(); }, "MainGame"},
  };
  for (const Exit& exit : exits) {
    SCOPED_TRACE(exit.name);
    ResultSceneController& screen = ShowResult(0, 200, 3);
    world().StepSeconds(2.35);  // the check has found the songs; the popup is 0.15 s away
    ASSERT_TRUE(GameManager::Instance().SessionData()->needAttentionSongList);
    exit.leave(screen);
    // Well past the 0.15 s that were left, so a popup still on its way would have opened by now.
    world().StepSeconds(1);
    EXPECT_TRUE(OnScreen(exit.screen));
    EXPECT_EQ(TopPopup(), "");
    // The log is checked as well, since a popup that opened and closed again would not be on top
    // any more.
    EXPECT_FALSE(log.Has("OpenPopup SongUnlockedPopup"));
    // Undo this run's stars so that the next one unlocks the same songs.
    HighScoreManager::Instance().GetCurrentHighScoreList().clear();
    for (const char* other : {"other1", "other2", "other3"}) {
      HighScoreManager::Instance().UpdateHighScore(other, 3, ScoreType::Star);
    }
    GoHome();
  }
}

TEST_F(UnlockTest, ALaterVisitDoesNotOpenTheSongsOfAnEarlierOne) {
  ResultSceneController& screen = ShowResult(0, 200, 3);
  // Left before the check for unlocked songs, which is over by 2.35 s in the other tests, so that
  // it is still pending when the screen goes.
  world().StepSeconds(1);
  screen.Replay();
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("MainGame"); }, 60));
  ShowResult(0, 10, 0);  // a short run: the same screen again, with nothing unlocked
  // Long enough for both the check and the popup of the first visit to have come, had they
  // survived.
  world().StepSeconds(3);
  EXPECT_TRUE(OnScreen("ResultUI"));
  EXPECT_EQ(TopPopup(), "");
  // The screen is used again for the second visit, so the list has to be emptied and not just left
  // unshown.
  EXPECT_TRUE(result().unlockedSongs().empty());
}

// The game went to the background twice during the run, which kept its bests; then the offer
// was finished, and the game quit on the result screen.
TEST_F(UnlockTest, ARunKeptOnTheWayIsANewBestAtItsEndAndIsRecordedOnce) {
  RunResult& runs = world().engine().Service<RunResult>();
  const int lives = profile().CurrentLife();
  Tally(0, 150, 2);
  runs.Keep(*Song(0));
  Counter::Count(Counter::KeyScore, 50);
  Counter::Count(Counter::KeyStar, 1);
  runs.Keep(*Song(0));
  EXPECT_EQ(Best(0, ScoreType::Score), 200);
  EXPECT_EQ(Best(0, ScoreType::Star), 3);
  EXPECT_EQ(Counted("songFinish"), 0);  // counted at the run's end only

  ResultSceneController& screen = OpenResult();
  world().StepSeconds(2.6);
  EXPECT_TRUE(screen.isNewBest());
  EXPECT_EQ(screen.unlockedSongs(),
            (std::vector<std::string>{Song(2)->storeID, Song(3)->storeID, Song(5)->storeID}));
  runs.Record(Song(0).get());
  Tap("Close");
  GoHome();
  OpenResult();  // the same run's result shown again
  world().StepSeconds(3);
  EXPECT_EQ(TopPopup(), "");
  for (auto [counter, count] :
       {std::pair{"songFinish", 1}, {"song3Stars", 1}, {"turn3Stars", 1}, {"numSongPlayed", 3}}) {
    EXPECT_EQ(Counted(counter), count) << counter;
  }
  EXPECT_EQ(profile().CurrentLife(), lives);
}

// The game quitting with a run open records it with no result screen: what it unlocked still
// counts, once.
TEST_F(UnlockTest, ARunRecordedWithoutItsResultScreenCountsTheSongsItUnlocksOnce) {
  Tally(0, 200, 3);
  RunResult& runs = world().engine().Service<RunResult>();
  const RunResult::Outcome& outcome = runs.Record(Song(0).get());
  EXPECT_EQ(outcome.unlocked.size(), 3u);
  EXPECT_EQ(Counted("numSongPlayed"), 3);
  runs.Record(Song(0).get());
  EXPECT_EQ(Counted("numSongPlayed"), 3);
}

class UnlockPopupTest : public ResultSceneTest {
 protected:
  void OpenPopup() {
    scenes().OpenPopup(Scenes::SongUnlockedPopup, NewlyUnlockedSongModel{{Song(1), Song(4)}});
    world().StepSeconds(0.5);
  }
  // Taps the popup's row of the song (the home screen below has one of that name too).
  void TapRow(const std::string& name) {
    // Searching the popup's own scene, and active objects alone, keeps the row of the same name on
    // the home screen out of it.
    for (const auto& object : manager().topPopup()->gameObject().scene().objects()) {
      if (object->name() != name || !object->activeInHierarchy()) continue;
      Vector2 centre = UIRect::Of(*object).WorldRect().center();
      // The rectangle's centre is shifted by 540 and 960 to turn it into the position the input
      // expects.
      input_->Tap(1, {540 + centre.x, 960 + centre.y});
      world().Step(2);
      return;
    }
    // Reached only when no active row had that name, as a tap returns from the loop.
    ADD_FAILURE() << name;
  }
};

TEST_F(UnlockPopupTest, ARowPlaysItsSongAtOnceWhenALifeIsLeft) {
  Launch();
  OpenPopup();
  TapRow("Greensleeves");
  const AnalyticsParameters& click = AnalyticsHelper::Instance().parameters();
  // front() needs an element, so the list is asserted not to be empty before its first parameter
  // is read.
  ASSERT_FALSE(click.empty());
  EXPECT_EQ(std::get<std::string>(click.front().second), "Play song in UNLOCKED POPUP");
  TapRow("Frere Jacques");  // a second tap during the opening is ignored
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("MainGame"); }, 60));
  EXPECT_EQ(GameManager::Instance().SessionData()->currentLevel->songData->name, "Greensleeves");
  EXPECT_EQ(TopPopup(), "");
}

TEST_F(UnlockPopupTest, WithoutALifeARowOffersLivesAndTheGameStaysShut) {
  Launch();
  // The lives go before the popup opens, so its rows are tapped with none left.
  LivesManager::Instance().SetLife(0);
  OpenPopup();
  TapRow("Greensleeves");
  world().StepSeconds(0.5);
  EXPECT_EQ(TopPopup(), "LivesPopup");
  manager().topPopup()->Close(true);
  world().Step();
  EXPECT_TRUE(OnScreen("HomeUI"));
  // The lives popup lay on top of the unlocked songs, and closing it uncovers them for another
  // try.
  EXPECT_EQ(TopPopup(), "SongUnlockedPopup");
}

TEST_F(UnlockPopupTest, WithoutItsSongsThePopupSaysSoAndCloses) {
  LogCapture log;
  Launch();
  // The popup expects a NewlyUnlockedSongModel; a string stands for data of the wrong type.
  scenes().OpenPopup(Scenes::SongUnlockedPopup, std::string("songs"));
  world().StepSeconds(0.5);
  EXPECT_TRUE(log.Has("Trying to show new unlocked songs without any data. Closing scene"));
  EXPECT_EQ(TopPopup(), "");
}

TEST_F(ResultSceneTest, TheButtonsLeadHomeOrReplayTheSameSong) {
  Launch();
  ShowResult(1, 50, 1);
  // Without an unlock the buttons come on their own: still out at 3.5 s and in by 5.5 s.
  world().StepSeconds(3.5);
  EXPECT_FALSE(ButtonsIn());  // not before the counting is long over
  world().StepSeconds(2);
  ASSERT_TRUE(ButtonsIn());
  Tap("Menu");
  EXPECT_TRUE(OnScreen("HomeUI"));

  ShowResult(1, 50, 1);
  world().StepSeconds(kSettled);
  LivesManager::Instance().SetLife(0);
  Tap("Replay");
  EXPECT_EQ(TopPopup(), "LivesPopup");
  EXPECT_TRUE(OnScreen("ResultUI"));
  manager().topPopup()->Close(true);
  world().Step();

  // The same tap that just opened the lives popup now starts the song, so the lives are all that
  // made the difference.
  LivesManager::Instance().SetLife(3);
  Tap("Replay");
  const AnalyticsParameters& click = AnalyticsHelper::Instance().parameters();
  ASSERT_FALSE(click.empty());
  EXPECT_EQ(std::get<std::string>(click.front().second), "Try replay song in RESULT");
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("MainGame"); }, 60));
  EXPECT_EQ(GameManager::Instance().SessionData()->currentLevel->songData->name, "Frere Jacques");
}

}  // namespace
}  // namespace keystride
