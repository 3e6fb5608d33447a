/*
 * Plays songs on the game screen and follows a run from loading to the result screen. The fixture
 * replaces two things before home opens: analytics, with a recorder whose events can be counted,
 * and the result screen, with a stub that keeps the data it was given. Most tests then put a song
 * on the board with PlaySong, end the run with Fail and look at the continue offer that follows.
 * The rest stop earlier, at songs that cannot be downloaded or parsed, and check the error page,
 * its two buttons and that Retry loads the song afresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <variant>

#include "achievements/achievement_helper.h"
#include "core/game_manager.h"
#include "core/high_score_manager.h"
#include "core/session_data_model.h"
#include "gameplay/board_scene.h"
#include "gameplay/counter.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/record_view.h"
#include "platform/analytics/analytics_recorder.h"
#include "platform/io/storage.h"
#include "screens/continue_pop_up_controller.h"
#include "screens/countdown_view.h"
#include "screens/main_game_scene_controller.h"
#include "screens/message_box_data_model.h"
#include "screens_fixture.h"
#include "support/http_test_server.h"
#include "support/midi_writer.h"

namespace keystride {
namespace {

using testing::MidiTrackWriter;
using testing::MidiWriter;

// Stands in for the result screen: keeps what it was given.
class ResultStub : public SceneController {
 public:
  // The pointer form of any_cast gives null for any other type and does not throw, so a result
  // screen opened with the wrong data leaves null behind and fails the test's check.
  void OnDataSet(const std::any& data) override {
    const auto* game = std::any_cast<MainGameSceneController*>(&data);
    *given = game ? *game : nullptr;
  }
  // Points at a field of the fixture, so the value can still be read after the stub and its world
  // are gone. It must be set before the scene gets its data.
  MainGameSceneController** given = nullptr;
};

class MainGameSceneTest : public testing::ScreensTest {
 protected:
  // The game up to the first run of the song on the board, its start tile waiting.
  void PlaySong(const std::string& name = "Ode to Joy") {
    OpenWorld();
    // The engine owns the recorder, so recorder_ is valid until the world is reset; the next
    // PlaySong sets it to a new, empty one. It is put in place before home opens, so no event of
    // the song is missed.
    recorder_ = &engine().SetService<Analytics>(std::make_unique<AnalyticsRecorder>());
    manager().RegisterScene("ResultUI", [this](GameObject& root) -> SceneController& {
      auto& stub = root.AddComponent<ResultStub>();
      stub.given = &resultData_;
      return stub;
    });
    EnterHome();
    Tap(name);
    ASSERT_TRUE(world().StepUntil([&] { return Playing(); }, 300));
  }
  // Being on top is not enough: the game screen also stands there while it loads or shows an
  // error.
  bool Playing() {
    MainGameSceneController* game = Game();
    return game && OnScreen("MainGame") && game->currentState() == UIState::TransitioningToGamePlay;
  }
  MainGameSceneController* Game() {
    SceneController* top = manager().topScreen();
    // The scene name is checked first, which is what makes the plain static_cast correct. Null
    // means that another screen is on top.
    return top && top->sceneName() == "MainGame" ? static_cast<MainGameSceneController*>(top)
                                                 : nullptr;
  }
  // Needs the game screen on top; once the result screen has opened, Game() is null and this must
  // not be called.
  KeystrideGamePlay& Run() { return *Game()->GameLogic(); }
  // The run fails, as at the end of a game-over sequence; the offer, if any, is open after.
  void Fail() {
    // Goes through the states directly, without waiting for a real miss and its animation.
    // Starting first matters, since the run may still be waiting for its first touch. The half
    // second at the end lets the offer open and counts towards its countdown.
    Run().StartGame();
    Run().ChangeStatusToGameOver();
    Run().ProcessGameOverEvent();
    world().StepSeconds(0.5);
  }
  ContinuePopUpController* Popup() {
    return dynamic_cast<ContinuePopUpController*>(manager().topPopup());
  }
  // Counts events of this name with at least one text parameter equal to the value, whatever the
  // parameter's key. The first match ends the search, so an event counts once even if two
  // parameters fit, and values of other types are passed over.
  int Logged(const std::string& name, const std::string& value) {
    return static_cast<int>(std::count_if(
        recorder_->events.begin(), recorder_->events.end(), [&](const AnalyticsEvent& event) {
          if (event.name != name) return false;
          for (const auto& [key, text] : event.parameters) {
            if (const auto* shown = std::get_if<std::string>(&text); shown && *shown == value) {
              return true;
            }
          }
          return false;
        }));
  }

  AnalyticsRecorder* recorder_ = nullptr;
  MainGameSceneController* resultData_ = nullptr;
};

TEST_F(MainGameSceneTest, AContinueCostsItsPriceAndTheRunWaitsForATouch) {
  PlaySong();
  EXPECT_EQ(Logged("Start Level", "Ode to Joy"), 1);
  world().StepSeconds(1);  // the start tile loads
  input_->StrokeKey(Key::Space);
  world().Step(2);
  EXPECT_EQ(Run().CurrentGameStage(), GameState::Playing);
  EXPECT_EQ(Logged("Song start", "Ode to Joy"), 1);

  Fail();
  ASSERT_TRUE(Popup());
  EXPECT_EQ(Popup()->_txtPriceToContinue->text, "x2");
  // While the offer is open, taps must reach the popup and not the tiles behind it.
  EXPECT_FALSE(Game()->board()->board().Touchable());
  ASSERT_EQ(profile().CurrentDiamond(), 20);
  Tap("Continue");
  world().StepSeconds(0.6);
  EXPECT_EQ(TopPopup(), "");
  // 20 diamonds less the price of 2 shown on the offer.
  EXPECT_EQ(profile().CurrentDiamond(), 18);
  EXPECT_EQ(Logged("Click", "Continue Game"), 1);
  EXPECT_TRUE(Game()->board()->board().Touchable());
  // Paying does not set the board moving at once: the run stays in Continue until the player
  // touches it, and StartGame below stands for that touch.
  EXPECT_EQ(Run().CurrentGameStage(), GameState::Continue);
  EXPECT_EQ(Run().Continues(), 1);
  // The still board says what it waits for, until the touch that plays on.
  EXPECT_TRUE(Find("ContinueHint"));

  // Coming back from the background waits in the same way, with the same hint.
  Run().StartGame();
  EXPECT_FALSE(Find("ContinueHint"));
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(false);
  world().StepSeconds(0.6);
  EXPECT_EQ(Run().CurrentGameStage(), GameState::Continue);
  EXPECT_TRUE(Find("ContinueHint"));
  Run().StartGame();

  Fail();
  ASSERT_TRUE(Popup());
  EXPECT_EQ(Popup()->_txtPriceToContinue->text, "x4");  // the price of the second continue
}

TEST_F(MainGameSceneTest, WithTooFewDiamondsTheCountdownStopsAndTheOfferStaysOpen) {
  PlaySong();
  // One diamond against a price of 2, which is where the "1 more" in the message comes from.
  profile().SetCurrentDiamond(1);
  Fail();
  Tap("Continue");
  EXPECT_EQ(profile().CurrentDiamond(), 1);
  ASSERT_EQ(TopPopup(), "MessageBoxPopup");  // the player is told, not left with a dead button
  EXPECT_EQ(MenuValue("Message"), "You need 1 more diamonds to continue.");
  Tap("Yes");
  world().StepSeconds(10);  // the countdown would have finished by now
  EXPECT_EQ(TopPopup(), "ContinuePopup");
  // A stopped countdown gives the player time to get diamonds; if it ran on, the offer would close
  // by itself and the run would be lost.
  EXPECT_FALSE(Popup()->_countdown->IsCounting());
  EXPECT_EQ(Run().Continues(), 0);
}

TEST_F(MainGameSceneTest, TheOffersCountdownWaitsWhileSomethingCoversIt) {
  PlaySong();
  Fail();
  ASSERT_TRUE(Popup());
  // Kept now, because Game() gives null once the result screen is on top.
  MainGameSceneController* game = Game();
  world().StepSeconds(2);
  const std::string shown = Popup()->_countdown->_txtCountdown->text;
  scenes().OpenPopup(Scenes::MessageBoxPopup, MessageBoxDataModel("Wait", [] {}));
  // Longer than the whole countdown, so had it kept running under the message box, the result
  // screen would have opened by now.
  world().StepSeconds(12);
  EXPECT_EQ(TopPopup(), "MessageBoxPopup");
  manager().Close(true);
  world().Step();
  ASSERT_EQ(TopPopup(), "ContinuePopup");
  // The same number as before the box opened: the covered time did not count at all.
  EXPECT_EQ(Popup()->_countdown->_txtCountdown->text, shown);
  EXPECT_EQ(resultData_, nullptr);
  // About 2.5 s had run before the box covered it, and the whole takes some 8 s, so 7 s are enough
  // for the rest.
  world().StepSeconds(7);
  EXPECT_EQ(resultData_, game);  // the rest of its time ran once it was uncovered
}

TEST_F(MainGameSceneTest, TheCountdownFinishAndTheBackKeyAllOpenTheResultScreenWithTheGame) {
  // All three ways must end alike, down to the same "Finish Game" event, even when no button was
  // pressed.
  for (const std::string way : {"countdown", "finish", "back"}) {
    SCOPED_TRACE(way);
    PlaySong();
    Fail();
    ASSERT_TRUE(Popup());
    if (way == "countdown") {
      world().StepSeconds(7);  // 7.5 s after the offer opened
      ASSERT_TRUE(Popup());
      EXPECT_EQ(Popup()->_countdown->_txtCountdown->text, "1");
      // Brings the time to 8.1 s after the offer opened, just past the countdown's end.
      world().StepSeconds(0.6);
    } else if (way == "finish") {
      Tap("Finish");
    } else {
      Back();
    }
    world().StepSeconds(0.5);
    EXPECT_EQ(TopPopup(), "");
    EXPECT_EQ(scenes().CurrentScene, Scenes::ResultUI);
    EXPECT_TRUE(OnScreen("ResultUI"));
    EXPECT_NE(resultData_, nullptr);
    EXPECT_EQ(Logged("Click", "Finish Game"), 1);
    EXPECT_EQ(profile().CurrentDiamond(), 20);
    world_.reset();
    // The pointer led into the world just destroyed. Left set, it would also let the next round
    // pass its check without a result screen.
    resultData_ = nullptr;
  }
}

TEST_F(MainGameSceneTest, ARunThatMayNotContinueGoesStraightToTheResultScreen) {
  for (const bool listened : {true, false}) {
    SCOPED_TRACE(listened ? "listen mode" : "no continue left");
    PlaySong();
    if (listened) {
      Tap("Listen");
      EXPECT_EQ(Run().CurrentGameStage(), GameState::AutoPlay);
      EXPECT_EQ(Logged("Click", "Auto Play"), 1);
      // Ending listen mode ends the run as well, but no offer may follow, since the player did not
      // play it.
      Run().StopAutoPlay();
      world().StepSeconds(0.5);
    } else {
      // Sets the limit to the number already used, which is 0 in a new run, so not even a first
      // continue is left.
      GameManager::Instance().GameConfigs()->maxContinuePerGame = Run().Continues();
      Fail();
    }
    EXPECT_EQ(TopPopup(), "");
    EXPECT_EQ(scenes().CurrentScene, Scenes::ResultUI);
    world_.reset();
  }
}

TEST_F(MainGameSceneTest, TheSongAlreadyLoadedPlaysAgainAtOnceForALife) {
  PlaySong();
  Fail();
  Tap("Finish");
  world().StepSeconds(0.5);
  ASSERT_TRUE(OnScreen("ResultUI"));
  // The song's file goes: a second load would fail.
  std::filesystem::remove(content_.path() / "songs" / "ode_to_joy.mid");
  // Taken after the first run has already cost its life, so the difference below belongs to the
  // replay alone.
  const int lives = profile().CurrentLife();
  scenes().OpenScene(Scenes::MainGame, std::string("replay"));
  // Just 30 steps, against the 300 that a first load is given in PlaySong: nothing has to be
  // fetched or parsed again.
  ASSERT_TRUE(world().StepUntil([&] { return Playing(); }, 30));
  EXPECT_EQ(profile().CurrentLife(), lives - 1);
  EXPECT_EQ(Run().CurrentGameStage(), GameState::Initialized);
  // The "replay" passed on opening is used up, so it cannot act a second time.
  EXPECT_TRUE(Game()->command().empty());
  EXPECT_EQ(Logged("Start Level", "Ode to Joy"), 2);
}

TEST_F(MainGameSceneTest, BackgroundAfterAGameOverLeavesTheRunToTheOffer) {
  PlaySong();
  Fail();
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(false);
  world().StepSeconds(1);
  // A return from the background puts a run in play into Continue. After a game over it must not,
  // or the player would go on without paying while the offer is still open.
  EXPECT_EQ(Run().CurrentGameStage(), GameState::GameOver);
  EXPECT_EQ(TopPopup(), "ContinuePopup");
}

// The background keeps what the run has earned so far; the game's end, in the continue offer,
// ends the run as Finish would: once, however often the game is told to end.
TEST_F(MainGameSceneTest, TheBackgroundKeepsTheRunsBestAndTheQuitEndsTheRunOnce) {
  PlaySong();
  // Copied while the game screen is there, because the lambda below still needs it after the run
  // has ended.
  const std::string storeID = Run().CachedLevelData()->songData->storeID;
  auto best = [&] { return HighScoreManager::Instance().GetHighScore(storeID, ScoreType::Score); };
  auto finished = [] {
    return AchievementHelper::Instance().AchievementManager().GetPropertyValue("songFinish");
  };
  // Each tile adds one point, so the score equals the number of tiles played.
  auto play = [&](int tiles) {
    for (int i = 0; i < tiles; ++i) {
      Run().TileFinished();
      Run().IncreaseAndShowScore(1);
    }
  };
  Run().StartGame();
  play(5);
  engine().SetApplicationPaused(true);
  // Checked while still paused: the score has to be written on the way into the background, since
  // the game may never come back from it. The run itself is not over, so "songFinish" stays at 0.
  EXPECT_EQ(best(), 5);
  EXPECT_EQ(finished(), 0);
  engine().SetApplicationPaused(false);
  world().StepSeconds(0.6);
  Run().StartGame();
  play(3);
  Fail();
  ASSERT_EQ(TopPopup(), "ContinuePopup");
  // Called twice on purpose. The score is 5 + 3 = 8, as the background did not break the run in
  // two, and the second call must add neither a finish nor another event.
  engine().EndRun();
  engine().EndRun();
  EXPECT_EQ(best(), 8);
  EXPECT_EQ(finished(), 1);
  EXPECT_EQ(
      std::count_if(recorder_->events.begin(), recorder_->events.end(),
                    [](const AnalyticsEvent& event) { return event.name == "Level Finished"; }),
      1);
}

// Songs that cannot be played: the loading page says so and offers the way back or another try.
TEST_F(MainGameSceneTest, ASongThatMakesNoRunShowsTheParseErrorWithBackAndRetry) {
  MidiWriter shortNotes(480);
  for (int track = 0; track < 2; ++track) {
    MidiTrackWriter& notes = shortNotes.AddTrack();
    // Eight notes per track, 480 ticks apart and 100 ticks long, so the first lasts from 0 to 100
    // and the next from 480 to 580. The file is proper MIDI, yet no run comes out of it, unlike
    // text.mid, which is not MIDI at all.
    for (uint32_t i = 0; i < 8; ++i) notes.NoteOn(i * 480, 60, 90).NoteOff(i * 480 + 100, 60);
  }
  const auto songs = content_.path() / "songs";
  ASSERT_TRUE(Storage::WriteFileAtomic(songs / "short.mid", shortNotes.Build()));
  ASSERT_TRUE(Storage::WriteFileAtomic(songs / "text.mid", std::string_view("no song file")));
  // The empty name stands for a level without a song. No file is read for it: the game screen is
  // opened directly.
  for (const std::string file : {"text.mid", "short.mid", ""}) {
    SCOPED_TRACE(file.empty() ? "no song record" : file);
    UseCatalogue({{"Broken"}}, "file://" + (songs / file).string());
    OpenWorld();
    EnterHome();
    const int lives = profile().CurrentLife();
    if (file.empty()) {
      // A level made without song data, put in by hand because a tap on a row would always supply
      // a song.
      GameManager::Instance().SessionData()->currentLevel = std::make_shared<LevelDataModel>();
      scenes().OpenScene(Scenes::MainGame);
    } else {
      Tap("Broken");
    }
    ASSERT_TRUE(world().StepUntil(
        [&] { return Game() && Game()->currentState() == UIState::ParseError; }, 300));
    EXPECT_EQ(Find("Message")->GetComponent<Label>()->key, "er_parse_song_failed");
    EXPECT_TRUE(Find("Back") && Find("Retry"));
    EXPECT_FALSE(Find("Progress"));
    EXPECT_EQ(profile().CurrentLife(), lives);
    Tap("Back");
    world().Step(5);
    EXPECT_TRUE(OnScreen("HomeUI"));
    world_.reset();
  }
}

TEST_F(MainGameSceneTest, ADownloadThatFailsShowsItsErrorAndRetryPlaysTheSong) {
  testing::HttpTestServer server;  // nothing served yet: the song's address answers 404
  UseCatalogue({{"Later"}}, server.Url("/songs/later.mid"));
  OpenWorld();
  EnterHome();
  Tap("Later");
  // The answer comes over HTTP, so the wait uses StepUntilReal and not a fixed number of steps as
  // with local files.
  ASSERT_TRUE(world().StepUntilReal(
      [&] { return Game() && Game()->currentState() == UIState::DownloadError; }));
  EXPECT_EQ(Find("Message")->GetComponent<Label>()->key, "er_download_song_failed");
  EXPECT_FALSE(Find("Progress"));
  const auto song = Storage::ReadFile(content_.path() / "songs" / "ode_to_joy.mid");
  ASSERT_TRUE(song);
  // Served only after the failure, so the first request cannot have found the song.
  server.Serve("/songs/later.mid", 200, std::string(song->begin(), song->end()));
  Tap("Retry");
  EXPECT_TRUE(world().StepUntilReal([&] { return Playing(); }));
  // One request for the failed try and one for the retry.
  EXPECT_EQ(server.CountRequests("/songs/later.mid"), 2u);
}

TEST_F(MainGameSceneTest, ADownloadedCopyThatIsNoSongIsFetchedAgainOnRetry) {
  testing::HttpTestServer server;
  const auto song = Storage::ReadFile(content_.path() / "songs" / "ode_to_joy.mid");
  ASSERT_TRUE(song);
  const std::string whole(song->begin(), song->end());
  UseCatalogue({{"Later"}}, server.Url("/songs/later.mid"));
  OpenWorld();
  EnterHome();
  // Two kinds of bad download that arrive with status 200: a page that is no song at all, and a
  // real song cut off in the middle.
  const std::string bad[] = {"<html><body>Sign in to the hotel network</body></html>",
                             whole.substr(0, whole.size() / 2)};
  for (size_t i = 0; i < std::size(bad); ++i) {
    server.Serve("/songs/later.mid", 200, bad[i]);
    Tap(i == 0 ? "Later" : "Retry");
    ASSERT_TRUE(world().StepUntilReal([&] {
      // The request count is needed from the second round on: the screen still shows the earlier
      // ParseError when Retry is tapped, and the state alone would end the wait before the new
      // answer came.
      return server.CountRequests("/songs/later.mid") == i + 1 && Game() &&
             Game()->currentState() == UIState::ParseError;
    }));
  }
  server.Serve("/songs/later.mid", 200, whole);
  Tap("Retry");
  EXPECT_TRUE(world().StepUntilReal([&] { return Playing(); }));
  // Two bad copies and the good one. A bad copy kept on disk and used again would leave the count
  // lower.
  EXPECT_EQ(server.CountRequests("/songs/later.mid"), 3u);
}

// What the offer says, by how the run compares with the best score and the next record.
TEST_F(MainGameSceneTest, TheOfferTellsHowFarTheBestScoreOrTheNextRecordIs) {
  struct Case {
    const char* name;
    // Here stars counts records in a row: up to 3 they are stars, beyond that crowns, so 6 means
    // that all are earned. The value next is the number of tiles still missing for the following
    // record.
    int score, best, stars, next;
    const char* encourage;    // the encourage message, else none
    const char* supportive;   // the supportive message, else none
    int starsLit, crownsLit;  // -1: the view is hidden
  };
  // The nearer goal decides the message. At 40 points with a best of 50, the best is 10 away and
  // the record 20, so the best is named; at 10 with a best of 100, it is 90 against 5 and the
  // record wins. The view lights the record to be earned: 2 stars show 3 lit, and 3 stars show the
  // first crown. A distance of -2 is shown as 1.
  const Case cases[] = {
      {"nothing scored and no best yet", 0, 0, 0, 5, nullptr,
       "Only <color=#FF6347>5</color> tiles more for", 1, -1},
      {"equals the best", 50, 50, 1, 5,
       "New Highscore: <color=#FF6347>50</color>\nRaise the bar higher?", nullptr, -1, -1},
      {"best closer than the record", 40, 50, 1, 20,
       "Only <color=#FF6347>10</color> to reach highscore\nContinue?", nullptr, -1, -1},
      {"two stars", 10, 100, 2, 5, nullptr, "Only <color=#FF6347>5</color> tiles more for", 3, -1},
      {"three stars", 10, 100, 3, 5, nullptr, "Only <color=#FF6347>5</color> tiles more for", -1,
       1},
      {"every record", 10, 100, 6, 0, nullptr, nullptr, -1, -1},
      {"a record already due", 3, 100, 1, -2, nullptr,
       "Only <color=#FF6347>1</color> tiles more for", 2, -1},
  };
  PlaySong();
  const std::string storeID =
      GameManager::Instance().SessionData()->currentLevel->songData->storeID;
  // The best score is kept from case to case and is raised only when a case needs more, so the
  // cases must stay in rising order of best: 0, 50, 100.
  int best = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counters are shared by the whole program and Count adds to them, so without clearing,
    // the second case would start from the first one's score and stars.
    Counter::Clear();
    Counter::Count(Counter::KeyScore, c.score);
    Counter::Count(Counter::KeyStar, c.stars);
    if (c.best > best)
      HighScoreManager::Instance().UpdateHighScore(storeID, best = c.best, ScoreType::Score);
    Run().SetTilesTillRecord(c.stars, c.next);
    // Opened directly with the game as its data, so the messages can be checked without playing
    // and failing a run for each case.
    scenes().OpenPopup(Scenes::ContinuePopup, Game());
    world().Step();
    ContinuePopUpController& popup = *Popup();
    // A hidden label may still hold text from its setup, so its visibility is checked before the
    // text counts.
    auto shown = [](const Label* label) {
      return label->gameObject().activeSelf() ? label->text : std::string("(hidden)");
    };
    EXPECT_EQ(shown(popup._txtEncourageMessage), c.encourage ? c.encourage : "(hidden)");
    EXPECT_EQ(shown(popup._txtSupportiveMessage), c.supportive ? c.supportive : "(hidden)");
    auto lit = [](const RecordView* view) {
      // Tells a hidden view, -1, from a visible one with no icon lit, which would give 0.
      if (!view->IsShown()) return -1;
      return static_cast<int>(std::count_if(view->_recordItems.begin(), view->_recordItems.end(),
                                            [](GameObject* item) { return item->activeSelf(); }));
    };
    EXPECT_EQ(lit(popup._starView), c.starsLit);
    EXPECT_EQ(lit(popup._crownView), c.crownsLit);
    // Stopped before closing, so that it cannot run out and open the result screen in the middle
    // of the cases.
    popup._countdown->StopCountdown();
    manager().Close(true);
    world().Step();
  }
}

}  // namespace
}  // namespace keystride
