#include "gameplay/board_scene.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <tuple>

#include "gameplay/in_game_ui_controller.h"
#include "gameplay/info_tile.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/note_simple.h"
#include "gameplay/note_start.h"
#include "gameplay/run_hud.h"
#include "platform/input/scripted_input.h"
#include "platform/io/localization.h"
#include "platform/io/settings.h"
#include "platform/io/storage.h"
#include "platform/render/font.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "support/midi_writer.h"
#include "support/test_world.h"

namespace keystride {
namespace {

using testing::MidiTrackWriter;
using testing::MidiWriter;

// Quarter notes at 120 BPM, one tile each, on both tracks.
testing::MidiBytes Quarters(uint32_t count = 40) {
  MidiWriter writer(480);
  MidiTrackWriter& sound = writer.AddTrack();
  MidiTrackWriter& tiles = writer.AddTrack();
  sound.Tempo(0, 500000);
  for (uint32_t i = 0; i < count; ++i) {
    const auto key = static_cast<uint8_t>(60 + i % 5);
    for (MidiTrackWriter* track : {&sound, &tiles}) {
      track->NoteOn(i * 480, key, 90).NoteOff(i * 480 + 470, key);
    }
  }
  return writer.Build();
}

class BoardSceneTest : public ::testing::Test {
 protected:
  // The song's speed modifier is the speed ratio its first tiles are set up with.
  explicit BoardSceneTest(float speedModifier = 1) {
    BoardSongFile options;
    options.midi = world.dataDir() / "forty_quarter-notes.mid";
    options.tickPerTile = 480;
    options.speedModifier = speedModifier;
    EXPECT_TRUE(Storage::WriteFileAtomic(options.midi, Quarters()));
    std::string error;
    scene = BoardScene::Install(world.engine(), options, error);
    EXPECT_TRUE(scene) << error;
    input = &static_cast<ScriptedInput&>(world.engine().Service<Input>());
    world.StepSeconds(KeystrideGamePlay::LOADING_WAIT + 0.1);
  }

  // Lets the board scroll until the next tile to play is in the lower part of the view, as a
  // player would play it.
  void WaitForLowest() {
    InGameUIController& board = scene->board();
    world.StepUntil([&] { return Lowest().Bottom() < board.GetBottomPosition().y + 600; });
  }
  void Stroke(Key key) {
    input->StrokeKey(key);
    world.Step(2);
  }
  KeystrideGamePlay& run() const { return scene->run(); }
  const NoteSimple& Lowest() const { return *scene->board().GetLastNoteCanTouch(); }

  testing::TestWorld world;
  BoardScene* scene = nullptr;
  ScriptedInput* input = nullptr;
};

TEST_F(BoardSceneTest, KeysPlayTheirColumnOfTheLowestRowAndSpaceStarts) {
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->hud().infoTile->Title()->text, "Forty Quarter Notes");  // the file name
  ASSERT_FALSE(scene->hud().courageWords.empty());
  EXPECT_EQ(scene->hud().courageWords[0],
            "Perfect!");  // the texts are loaded before the board is built
  Stroke(Key::Space);
  ASSERT_EQ(run().CurrentGameStage(), GameState::Playing);
  constexpr std::array<Key, 4> letters{Key::D, Key::F, Key::J, Key::K};
  constexpr std::array<Key, 4> digits{Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4};
  for (int i = 0; i < 8; ++i) {
    WaitForLowest();
    const int column = Lowest().Column();
    Stroke(i % 2 == 0 ? letters[column] : digits[column]);
    EXPECT_EQ(run().TilesConsumed(), i + 1) << "tile " << i;
  }
  EXPECT_EQ(run().CurrentGameStage(), GameState::Playing);

  // The key of an empty cell in that row is a wrong touch.
  WaitForLowest();
  Stroke(letters[(Lowest().Column() + 1) % 4]);
  EXPECT_EQ(run().CurrentGameStage(), GameState::GameOver);
  EXPECT_EQ(run().TilesConsumed(), 8);
  world.StepSeconds(2);
  ASSERT_EQ(scene->gameOvers(), 1);

  Stroke(Key::Space);  // what follows a game over is up to whoever holds the board
  EXPECT_EQ(run().CurrentGameStage(), GameState::GameOver);
}

// The tile just played still reaches into the row above with its touch area, the more so the
// faster the board; its key there is a wrong touch all the same.
class BoardSceneSpeedTest : public BoardSceneTest, public ::testing::WithParamInterface<float> {
 protected:
  BoardSceneSpeedTest() : BoardSceneTest(GetParam()) {}
};

TEST_P(BoardSceneSpeedTest, TheKeyOfTheTileJustPlayedIsAWrongTouchInTheNextRow) {
  ASSERT_TRUE(scene);
  constexpr std::array<Key, 4> letters{Key::D, Key::F, Key::J, Key::K};
  Stroke(Key::Space);
  ASSERT_EQ(run().CurrentGameStage(), GameState::Playing);
  WaitForLowest();
  const Key played = letters[Lowest().Column()];
  Stroke(played);
  ASSERT_EQ(run().TilesConsumed(), 1);
  Stroke(played);
  EXPECT_EQ(run().CurrentGameStage(), GameState::GameOver);
  EXPECT_EQ(run().TilesConsumed(), 1);
}

INSTANTIATE_TEST_SUITE_P(SpeedModifiers, BoardSceneSpeedTest, ::testing::Values(1.0f, 2.0f));

TEST(BoardSceneFileTest, TheTilesOfAFileAreCachedForItsContentAndTileLength) {
  testing::TestWorld world;
  // The song's tiles as the board plays them: their number, whether the first is long, and
  // whether they came at once from the cache.
  using Seen = std::tuple<size_t, bool, bool>;
  auto tilesOf = [&world](const std::filesystem::path& file, int tickPerTile) {
    BoardSongFile options;
    options.midi = file;
    options.tickPerTile = tickPerTile;
    std::string error;
    BoardScene* scene = BoardScene::Install(world.engine(), options, error);
    EXPECT_TRUE(scene) << error;
    if (!scene) return Seen{};
    const bool cached = scene->ready();
    EXPECT_TRUE(world.StepUntil([scene] { return scene->ready(); }, 2));
    const TileList& tiles = scene->run().listTilesData;
    const Seen seen{tiles.size(), tiles[0].type == TileType::LongNote, cached};
    world.engine().UnloadScene(scene->gameObject().scene());
    world.Step();
    return seen;
  };
  auto write = [](const std::filesystem::path& file, uint32_t notes) {
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(Storage::WriteFileAtomic(file, Quarters(notes)));
  };
  const std::filesystem::path first = world.dataDir() / "first" / "song.mid";
  const std::filesystem::path second = world.dataDir() / "second" / "song.mid";
  write(first, 12);
  write(second, 20);
  EXPECT_EQ(tilesOf(first, 480), Seen(12, false, false));
  EXPECT_EQ(tilesOf(second, 480), Seen(20, false, false));  // another file of that name
  EXPECT_EQ(tilesOf(first, 240), Seen(12, true, false));    // shorter tiles
  write(first, 16);                                         // the song edited
  EXPECT_EQ(tilesOf(first, 480), Seen(16, false, false));
  write(first, 12);  // and back: its tiles are still in the cache
  EXPECT_EQ(tilesOf(first, 480), Seen(12, false, true));
}

TEST(BoardSceneLanguageTest, ASongFileInJapaneseShowsItsTextsInTheJapaneseFont) {
  testing::TestWorld world;
  world.engine().Service<Settings>().SetString(Localization::kLanguageKey, "Japanese");
  BoardSongFile options;
  options.midi = world.dataDir() / "song.mid";
  options.tickPerTile = 480;
  ASSERT_TRUE(Storage::WriteFileAtomic(options.midi, Quarters(12)));
  std::string error;
  BoardScene* scene = BoardScene::Install(world.engine(), options, error);
  ASSERT_TRUE(scene) << error;
  const Label* caption = scene->board().StartTile().StartCaption()->GetComponent<Label>();
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->DisplayText(), "スタート");
  auto japanese = world.engine().Service<FontLibrary>().Load("Fonts/fontJapanese");
  ASSERT_TRUE(japanese);
  EXPECT_EQ(caption->EffectiveFont()->Resolve().path(), japanese->path());
}

TEST_F(BoardSceneTest, OtherKeysTouchNothing) {
  ASSERT_TRUE(scene);
  Stroke(Key::Space);
  for (Key key : {Key::A, Key::Return, Key::Digit5}) Stroke(key);
  EXPECT_EQ(run().CurrentGameStage(), GameState::Playing);
  EXPECT_EQ(run().TilesConsumed(), 0);
}

}  // namespace
}  // namespace keystride
