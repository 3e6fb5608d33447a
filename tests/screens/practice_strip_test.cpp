#include "screens/practice_strip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "screens/practice_scene_controller.h"
#include "screens_fixture.h"
#include "song/level_data_model.h"

namespace keystride::testing {
namespace {

using PracticeStripTest = ScreensTest;

// A song of `tiles` quarter notes, one tile each, that neither the resources nor the cache hold.
std::shared_ptr<LevelDataModel> Level(int tiles) {
  auto level = std::make_shared<LevelDataModel>();
  level->songData = std::make_shared<SongDataModel>();
  level->songData->storeID = "unheard";
  level->songData->name = "Unheard";
  level->songData->tickPerTile = 480;
  for (int i = 0; i < tiles; ++i) {
    NoteData note;
    note.nodeID = 60 + i % 12;
    note.tickAppear = 480 * i;
    note.durationInTick = 480;
    note.timeAppear = 0.5f * static_cast<float>(i);
    note.duration = 0.5f;
    level->noteData.push_back(note);
    level->playbackData.push_back(note);
  }
  level->BPM = 120;
  level->tickPerQuarterNote = 480;
  level->denominator = 2;
  return level;
}

// Without ready-made or cached tiles the screen prepares the song's tiles to count them.
TEST_F(PracticeStripTest, ASongWithoutTilesAtHandIsCountedFromItsNotes) {
  Launch();
  scenes().OpenScene(Scenes::PracticeUI, Level(30));
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("PracticeUI"); }, 120));
  auto* strip = engine().FindObjectOfType<PracticeStrip>();
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->TileCount(), 30);
  EXPECT_TRUE(Find("StripPart4"));  // 30 tiles: four parts of eight
  Tap("StripPart4");
  Tap("StripTile30");
  Tap("StripTile25");
  const auto* screen = engine().FindObjectOfType<PracticeSceneController>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->plan().fromTile, 25);
  EXPECT_EQ(screen->plan().toTile, 30);
}

// A finger drawn along the strip scrolls it and chooses nothing.
TEST_F(PracticeStripTest, DraggingTheStripScrollsItWithoutChoosingATile) {
  Launch();
  scenes().OpenScene(Scenes::PracticeUI, Level(30));
  ASSERT_TRUE(world().StepUntil([&] { return OnScreen("PracticeUI"); }, 120));
  GameObject* mark = Find("StripTile5");
  ASSERT_TRUE(mark);
  const Vector2 at = UIRect::Of(*mark).WorldRect().center() + Vector2{540, 960};
  input_->Press(1, at);
  world().Step();
  for (int step = 1; step <= 8; ++step) {
    input_->Move(1, at - Vector2{60.0f * static_cast<float>(step), 0});
    world().Step();
  }
  input_->Release(1);
  world().Step(30);
  EXPECT_FALSE(Find("StripTile1"));
  GameObject* section = Find("Section");
  ASSERT_TRUE(section);
  EXPECT_EQ(section->GetComponentInChildren<Label>()->text, "Whole song");  // no tile awaited
}

}  // namespace
}  // namespace keystride::testing
