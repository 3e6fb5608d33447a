/*
 * Drives the home screen as a player would, by taps and the back key, against small catalogues
 * written for the test. It covers how songs unlock and are bought, what a row and the last-played
 * card show, and how a tap leads to the board, to an error page or to the lives popup. Records and
 * saved data are often changed directly through the managers, and the screen is then refreshed or
 * the game started again to show that it picks them up. UseCatalogue and other prepared files come
 * before Launch, which reads them.
 */
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "core/lives_manager.h"
#include "gameplay/board_scene.h"
#include "gameplay/keystride_game_play.h"
#include "platform/io/localization.h"
#include "platform/io/storage.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/scroll_list.h"
#include "screens/home_scene_controller.h"
#include "screens/last_play_item.h"
#include "screens/main_game_scene_controller.h"
#include "screens/song_item_view.h"
#include "screens/song_list_view.h"
#include "screens_fixture.h"
#include "song/save_binary_song_data_system.h"
#include "support/log_capture.h"

namespace keystride {
namespace {

using testing::LogCapture;

class HomeSceneTest : public testing::ScreensTest {
 protected:
  // Valid only while home is the top screen, since the result of the cast is used without a check.
  HomeSceneController& home() { return *dynamic_cast<HomeSceneController*>(manager().topScreen()); }
  // The index counts in catalogue order from 0; at() throws if the catalogue is shorter.
  const std::shared_ptr<SongDataModel>& Song(size_t index) {
    return GameManager::Instance().StoreData()->listAllSongs.at(index);
  }
  // Rows are found by song name. A missing row is reported by name first, but EXPECT does not stop
  // the test, so the name must exist in the list.
  SongItemView& Row(const std::string& name) {
    GameObject* row = Find(name);
    EXPECT_TRUE(row) << name;
    return *row->GetComponent<SongItemView>();
  }
  // Gives the song that many stars (and crowns), as a finished run would.
  void Record(size_t song, int stars, int crowns = 0) {
    HighScoreManager& scores = HighScoreManager::Instance();
    scores.UpdateHighScore(Song(song)->storeID, stars, ScoreType::Star);
    if (crowns > 0) scores.UpdateHighScore(Song(song)->storeID, crowns, ScoreType::Crown);
    // Comes after both updates, so that what is worked out from the records takes in the stars and
    // the crowns together.
    scores.RefreshMetric();
  }
  // Records are written behind the screen's back, so the list is told to read them again before a
  // test looks at its rows.
  void Refresh() {
    home().songList().RefreshListItemRecord();
    world().Step();
  }
  // The board of the game screen once a song plays on it, else null.
  BoardScene* PlayingBoard() {
    auto* screen = dynamic_cast<MainGameSceneController*>(manager().topScreen());
    // All three are needed: the screen can already be on top while the song is still loading, and
    // then its board is not yet playing.
    const bool playing = screen && OnScreen("MainGame") &&
                         screen->currentState() == UIState::TransitioningToGamePlay;
    return playing ? screen->board() : nullptr;
  }
  // Presses the buy button of the song's locked row.
  void TapBuy(const std::string& name) {
    // The same button plays an unlocked song, so tapping it on an unlocked row would start a run
    // and not buy anything.
    ASSERT_TRUE(Row(name).isLocked()) << name;
    const Vector2 centre =
        UIRect::Of(Row(name).PlayOrBuyButton().gameObject()).WorldRect().center();
    // The rect's centre is shifted by (540, 960) to get the point to tap, so a button centred on
    // (0, 0) is tapped at (540, 960).
    input_->Tap(1, {540 + centre.x, 960 + centre.y});
    world().Step(2);
  }
  // The localized words that follow the number of missing stars on a locked row, so the tests do
  // not depend on the wording.
  std::string Missing() { return engine().Service<Localization>().Get("deficientstarunlocksongs"); }
};

TEST_F(HomeSceneTest, SongsUnlockByStarsOrByBeingBought) {
  // After name and author come the stars needed and the price in diamonds. With -1 no number of
  // stars unlocks the song, so its row shows no missing stars, just the price.
  UseCatalogue({{"Free", "Traditional", 0},
                {"Ten", "Traditional", 10, 30},
                {"Bought only", "Traditional", -1, 20},
                {"Six", "Traditional", 6, 5}});
  Launch();
  EXPECT_FALSE(Row("Free").isLocked());
  EXPECT_TRUE(Row("Ten").isLocked());
  EXPECT_EQ(Row("Ten").deficientStars().text, "10" + Missing());
  EXPECT_EQ(Row("Ten").price().text, "x 30");
  EXPECT_TRUE(Row("Bought only").isLocked());
  EXPECT_EQ(Row("Bought only").deficientStars().text, "");

  Record(0, 3);
  Record(3, 3);
  // 3 + 3 + 3 = 9 stars. "Ten" is still one short, while "Six" needs 6 and opens. Stars count
  // towards the total whichever song they come from, even a locked one.
  Record(1, 3);  // nine stars in all
  Refresh();
  EXPECT_EQ(Row("Ten").deficientStars().text, "1" + Missing());
  EXPECT_FALSE(Row("Six").isLocked());
}

TEST_F(HomeSceneTest, BuyingTakesTheExactPriceAndShortDiamondsOnlyExplain) {
  // Priced around the 20 diamonds a new profile has: "Cheap" takes exactly all of them, and "Dear"
  // is one diamond out of reach.
  UseCatalogue({{"Cheap", "Traditional", -1, 20}, {"Dear", "Traditional", -1, 21}});
  Launch();
  ASSERT_EQ(profile().CurrentDiamond(), 20);
  Tap("Cheap");  // a tap on the row beside its buy button buys nothing
  EXPECT_EQ(profile().CurrentDiamond(), 20);
  EXPECT_TRUE(Row("Cheap").isLocked());
  EXPECT_EQ(Row("Dear").PlayOrBuyButton().gameObject().name(), "Buy Dear");  // for scripts
  TapBuy("Dear");
  EXPECT_EQ(TopPopup(), "MessageBoxPopup");
  EXPECT_EQ(profile().CurrentDiamond(), 20);
  EXPECT_TRUE(Row("Dear").isLocked());
  Tap("Yes");
  // Lets the message box finish closing, so that it does not take the next tap.
  world().StepSeconds(0.3);

  TapBuy("Cheap");
  EXPECT_EQ(profile().CurrentDiamond(), 0);
  EXPECT_FALSE(Row("Cheap").isLocked());
  // ShownStars counts the visible icons whether filled or empty; FilledStars would be the one to
  // tell a record.
  EXPECT_EQ(Row("Cheap").ShownStars(), SongItemView::kIcons);  // its empty stars, no crowns
  EXPECT_EQ(Row("Cheap").ShownCrowns(), 0);
  EXPECT_EQ(MenuValue("MenuDiamonds"), "0");

  // Ending the game and starting it again leaves just what was saved, so both the unlocked song
  // and the spent diamonds must have been written.
  world_.reset();  // a later start keeps the purchase
  Launch();
  EXPECT_FALSE(Row("Cheap").isLocked());
  EXPECT_EQ(profile().CurrentDiamond(), 0);
}

// The mark follows the catalogue's measured difficulty; a catalogue without one shows none.
TEST_F(HomeSceneTest, ARowMarksItsSongsDifficultyFromOneToFive) {
  Launch();
  SongItemView& row = Row("Ode to Joy");
  EXPECT_EQ(row.ShownDifficulty(), 0);  // the fixture's catalogue has no difficulty column
  const struct {
    float difficulty;
    int mark;
  } cases[] = {{0.7f, 1}, {1.29f, 1}, {1.3f, 2}, {2.0f, 3}, {2.7f, 4}, {3.4f, 5}, {9, 5}};
  // 1.29 and 1.3 pin the border between marks 1 and 2, and 9 shows that the mark stays at 5
  // however hard the song is.
  for (const auto& c : cases) {
    // A copy, because the row's model is shared with the catalogue, and changing it in place would
    // change the song for everyone who holds it.
    auto song = std::make_shared<SongDataModel>(*row.Model());
    song->difficulty = c.difficulty;
    row.SetModel(song);
    EXPECT_EQ(row.ShownDifficulty(), c.mark) << c.difficulty;
  }
}

TEST_F(HomeSceneTest, ARowShowsStarsUntilItsFirstCrownAndItsBestScore) {
  Launch();
  HighScoreManager::Instance().UpdateHighScore(Song(0)->storeID, 1234, ScoreType::Score);
  Record(0, 2);
  Refresh();
  SongItemView& row = Row("Ode to Joy");
  EXPECT_EQ(row.FilledStars(), 2);
  EXPECT_EQ(row.ShownCrowns(), 0);
  EXPECT_EQ(row.highScore().text, "Best: 1234");
  EXPECT_EQ(Row("Frere Jacques").highScore().text, "Best: --");

  // One crown switches the row over: the stars are hidden altogether, even though three were just
  // recorded. The row object is the same one as before the refresh, so the reference stays usable.
  Record(0, 3, 1);
  Refresh();
  EXPECT_EQ(row.FilledCrowns(), 1);
  EXPECT_EQ(row.ShownStars(), 0);
  EXPECT_TRUE(Row("Rondo").hotBadge().activeSelf());
  EXPECT_TRUE(Row("Greensleeves").newBadge().activeSelf());
  EXPECT_FALSE(row.hotBadge().activeSelf());
}

TEST_F(HomeSceneTest, ATapStartsTheSongOnTheBoardForALife) {
  Launch();
  // Read before the taps, so the check below proves that one life was taken for the two taps, not
  // two.
  const int lives = profile().CurrentLife();
  Tap("Frere Jacques");
  Tap("Ode to Joy");  // a second tap while the board opens is ignored
  ASSERT_TRUE(world().StepUntil([&] { return PlayingBoard() != nullptr; }, 120));
  EXPECT_EQ(profile().CurrentLife(), lives - 1);
  EXPECT_EQ(GameManager::Instance().SessionData()->currentLevel->songData->name, "Frere Jacques");

  Back();  // the board's back key leads home, and the card shows the song just played
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("HomeUI"); }, 60));
  EXPECT_EQ(home().lastPlayItem().Model()->name, "Frere Jacques");
  // Going home also has to unload the board's scene, or it would linger behind the home screen.
  EXPECT_FALSE(engine().FindScene("Board"));
}

TEST_F(HomeSceneTest, ABundledSongPlaysFromItsReadyMadeTilesWithoutItsFile) {
  Launch();
  Tap("Ode to Joy");  // played once from the file, which leaves its tiles in the cache
  ASSERT_TRUE(world().StepUntil([&] { return PlayingBoard() != nullptr; }, 120));
  const auto tiles = SaveBinarySongDataSystem::GetSavePath("song1");
  // The game is ended before its files are moved about, so that it neither holds nor rewrites
  // them.
  world_.reset();
  // The fixture links the repository's own songs folder; this test gets one of its own.
  const auto songs = resources_.path() / "songs";
  // Takes away the link itself; the folder it points to is untouched. Writing without this step
  // would put the test's file into the repository.
  std::filesystem::remove(songs);
  std::filesystem::create_directory(songs);
  std::filesystem::copy_file(tiles, songs / "song1.bytes");
  // With the cached copy gone and an address that leads nowhere, the bundled song1.bytes is the
  // one source left for the tiles.
  std::filesystem::remove(tiles);
  UseCatalogue({{"Ode to Joy", "Ludwig van Beethoven"}}, "file:///no/such/song.mid");

  Launch();
  const int lives = profile().CurrentLife();
  Tap("Ode to Joy");
  ASSERT_TRUE(world().StepUntil([&] { return PlayingBoard() != nullptr; }, 120));
  // An empty board could also reach the playing state, so the tiles themselves are counted.
  EXPECT_GT(PlayingBoard()->run().GetTotalTitles(), 0);
  EXPECT_EQ(profile().CurrentLife(), lives - 1);
}

TEST_F(HomeSceneTest, ASongThatCannotBeFetchedSaysSoAndLeadsBackHome) {
  UseCatalogue({{"Lost"}}, "file:///no/such/song.mid");
  Launch();
  const int lives = profile().CurrentLife();
  Tap("Lost");
  ASSERT_TRUE(world().StepUntil([&] { return Find("Back") != nullptr; }, 120));
  EXPECT_EQ(Find("Message")->GetComponent<Label>()->key, "er_download_song_failed");
  // A life is taken for a song that plays, not for the attempt to load one.
  EXPECT_EQ(profile().CurrentLife(), lives);
  Tap("Back");
  EXPECT_TRUE(OnScreen("HomeUI"));
}

TEST_F(HomeSceneTest, WithNoLifeLeftNoSongStartsNotEvenTheLastPlayedOne) {
  Launch();
  LivesManager::Instance().SetLife(0);
  world().Step();
  Tap("Frere Jacques");
  EXPECT_EQ(TopPopup(), "LivesPopup");
  Back();
  world().StepSeconds(0.5);
  // The card starts songs by a way of its own, so it needs the same check for lives as the rows.
  Tap("ReplayLastSong");
  EXPECT_EQ(TopPopup(), "LivesPopup");
  // Leaves time for a wrongly started song to change the screen before home is checked.
  world().StepSeconds(0.5);
  EXPECT_TRUE(OnScreen("HomeUI"));
  EXPECT_EQ(profile().CurrentLife(), 0);
}

TEST_F(HomeSceneTest, TheCardShowsTheLastPlayedSongOfTheSavedGameData) {
  Launch();
  EXPECT_EQ(home().lastPlayItem().Model()->name, "Ode to Joy");  // none yet: the first
  // Changed in the game data, saved, then read by a new start: the card has to find the song from
  // the file, not from memory.
  GameManager::Instance().GameData()->lastPlaySongID = Song(3)->storeID;
  GameManager::Instance().SaveGameData();
  world_.reset();
  Launch();
  EXPECT_EQ(home().lastPlayItem().Model()->name, "Rondo");
  Tap("ReplayLastSong");
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("MainGame"); }, 60));
  EXPECT_EQ(GameManager::Instance().SessionData()->currentLevel->songData->name, "Rondo");
}

TEST_F(HomeSceneTest, TheCardMatchesTheLastPlayedStoreIDWholeNotAPrefixOfIt) {
  std::vector<testing::FixtureSong> songs;
  // Ten songs are the fewest that give one storeID as the beginning of another: a match by prefix
  // would stop at "song1" and show "Song 1".
  for (int i = 1; i <= 10; ++i) songs.push_back({"Song " + std::to_string(i)});
  UseCatalogue(songs);  // storeIDs song1 ... song10
  // Written before the launch, in place of the file an earlier session would have left.
  ASSERT_TRUE(Storage::WriteFileAtomic(data_.path() / GameManager::GAME_STATE_DATA_FILE,
                                       R"({"numStart":3,"lastPlaySongID":"song10"})"));
  Launch();
  EXPECT_EQ(home().lastPlayItem().Model()->name, "Song 10");
}

TEST_F(HomeSceneTest, CategoriesFilterByAuthorAndAllShowsEverySongAgain) {
  Launch();
  // Asks the list anew at each call, so every count is the one after the latest tap.
  auto shown = [&] { return home().songList().songs().size(); };
  Tap("CategoryBeethoven");
  EXPECT_EQ(shown(), 2u);
  EXPECT_TRUE(Find("Moonlight"));
  EXPECT_FALSE(Find("Frere Jacques"));
  Tap("CategoryMozart");
  EXPECT_EQ(shown(), 1u);
  Tap("CategoryAll");
  EXPECT_EQ(shown(), DefaultSongs().size());
  EXPECT_TRUE(Find("Frere Jacques"));
}

TEST_F(HomeSceneTest, AnEmptyCatalogueSaysSoAndOffersNothingToPlay) {
  // Opened before the launch, because the message is logged while the home screen is being set up.
  LogCapture log;
  UseCatalogue({});
  Launch();
  EXPECT_TRUE(Find("NoSongs"));
  EXPECT_FALSE(Find("ReplayLastSong"));
  EXPECT_TRUE(log.Has("Can't get song list from store data, can't display last play item"));
}

}  // namespace
}  // namespace keystride
