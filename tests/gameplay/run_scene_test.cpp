/*
 * Puts a run on the board from BoardTest together with its built interface and effects, then
 * checks what the player would see: background colours, particle counts, label text, fades and
 * which objects are active. The constructor builds the interface first because the effects take
 * its score and courage labels, and then gives one effects object to both the run and the
 * interface. The tests hand over a song with NewGame, start it by StartRun or PlayAutoGame, and
 * step the world's clock before reading anything that fades. Where a change has to be immediate,
 * they read the state without a step in between.
 */
#include <gtest/gtest.h>

#include <string>

#include "board_fixture.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/info_tile.h"
#include "gameplay/record_view.h"
#include "gameplay/run_effects.h"
#include "gameplay/run_hud.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_group.h"
#include "platform/render/label.h"
#include "platform/render/particle_effect.h"
#include "platform/time/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace keystride {
namespace {

using testing::BoardTest;
using testing::Song;

// The run's scene on the real board: its interface on a canvas and its effects.
class RunSceneTest : public BoardTest {
 protected:
  RunSceneTest() {
    Engine& engine = world.engine();
    GameObject& canvas = engine.CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>().sortingOrder = 10;
    hud = &RunHud::Build(canvas.transform(), *run);
    effects = &RunEffects::Build(engine.CreateGameObject("Scene").transform(), board->NoteCamera(),
                                 *hud->score, *hud->courage);
    run->SetEffects(effects);
    hud->SetEffects(effects);
  }

  // Compares both ends of the gradient exactly, so it is true only once a fade has fully arrived
  // at the palette, not while it is close.
  bool BackgroundIs(RunEffects::Palette palette) const {
    return effects->background->color == palette.top &&
           effects->background->sprite.bottom == palette.bottom;
  }
  // Each active icon adds 1, as activeSelf() converts from bool to int.
  static int LitIcons(const RecordView& view) {
    int lit = 0;
    for (const GameObject* icon : view._recordItems) lit += icon->activeSelf();
    return lit;
  }

  RunEffects* effects = nullptr;
  RunHud* hud = nullptr;
};

TEST_F(RunSceneTest, BackgroundFadesToTheColoursOfEachTrigger) {
  EXPECT_EQ(board->NoteCamera().clearFlags, CameraClear::Nothing);  // the background shows
  // Each fade starts from the palette the trigger before it left, so neighbours in this list must
  // have different palettes: with equal ones the halfway check below would fail.
  for (const char* trigger : {"FirstStar", "FirstCrown", "SecondCrown", "ThirdCrown", "Reset"}) {
    const RunEffects::Palette before{effects->background->color,
                                     effects->background->sprite.bottom};
    effects->SetBackgroundTrigger(trigger);
    world.StepSeconds(RunEffects::BACKGROUND_FADE / 2);
    EXPECT_FALSE(BackgroundIs(before) || BackgroundIs(RunEffects::PaletteOf(trigger))) << trigger;
    // The extra 0.05 s carries the clock past the end of the fade, so frame rounding cannot leave
    // it a step short.
    world.StepSeconds(RunEffects::BACKGROUND_FADE / 2 + 0.05);
    EXPECT_TRUE(BackgroundIs(RunEffects::PaletteOf(trigger))) << trigger;
  }
  EXPECT_TRUE(BackgroundIs(RunEffects::PaletteOf("no such trigger")));  // as "Reset"
}

TEST_F(RunSceneTest, BubblesKeepToTheirLimitAndHidingClearsThem) {
  ParticleEffect& bubbles = *effects->_particleBubble;
  ParticleEffect& snow = *effects->_particleSnow;
  EXPECT_FALSE(bubbles.gameObject().activeSelf() || snow.gameObject().activeSelf());
  // The second round raises the limit while bubbles are already on. The count must then lie
  // between 70% of the limit and the limit itself: 7 to 10, then 35 to 50.
  for (int limit : {10, 50}) {
    effects->SetBubbleLimit(limit);
    effects->SetBubbles(true);
    // Two lifetimes are enough for the first bubbles to expire, so the count is read with old ones
    // leaving and new ones arriving.
    world.StepSeconds(2 * RunEffects::BUBBLE_LIFETIME);
    EXPECT_LE(bubbles.particleCount(), static_cast<size_t>(limit));
    EXPECT_GE(bubbles.particleCount(), static_cast<size_t>(limit) * 7 / 10);
  }
  effects->SetSnow(true);
  world.StepSeconds(1);
  EXPECT_TRUE(snow.isPlaying());
  EXPECT_GT(snow.particleCount(), 0u);

  effects->SetBubbles(false);
  effects->SetSnow(false);
  EXPECT_FALSE(bubbles.gameObject().activeSelf() || snow.gameObject().activeSelf());
  // The counts are unsigned, so a zero sum means both effects are empty.
  EXPECT_EQ(bubbles.particleCount() + snow.particleCount(), 0u);
}

TEST_F(RunSceneTest, EncouragementPopsUpFadesAndReplaysFromTheStart) {
  const CanvasGroup& group = *hud->courage->gameObject().GetComponent<CanvasGroup>();
  EXPECT_EQ(group.alpha, 0);
  NewGame(Song(30));
  StartRun();
  // Adds a point without consuming a tile, which is enough to trigger the label and the
  // encouragement.
  run->IncreaseAndShowScore(1);
  world.Step();
  EXPECT_EQ(group.alpha, 1);
  EXPECT_FALSE(hud->courage->text.empty());
  EXPECT_EQ(hud->score->text, "1");
  world.StepSeconds(0.8);
  EXPECT_LT(group.alpha, 1);
  // By now the group is partly faded. An animation that merely ran on would stay below 1, so the
  // check after this call proves a restart.
  run->IncreaseAndShowScore(1);  // a new tile shows it whole again
  world.Step();
  EXPECT_EQ(group.alpha, 1);
  world.StepSeconds(1.2);
  EXPECT_EQ(group.alpha, 0);
}

TEST_F(RunSceneTest, StarRowShowsTheAwardAndTheOverlayLeavesAtTheStart) {
  NewGame(Song(3));
  EXPECT_TRUE(hud->startOverlay->activeSelf());
  EXPECT_EQ(hud->infoTile->Title()->text, "Song");
  EXPECT_EQ(hud->infoTile->HighScore()->text, "0");
  StartRun();
  EXPECT_FALSE(hud->startOverlay->activeSelf());

  run->TileFinished();  // a third of a three-tile song: the first star
  run->IncreaseAndShowScore(1);
  world.StepSeconds(0.3);
  RecordView& stars = *hud->stars;
  EXPECT_TRUE(stars.IsShown());
  EXPECT_EQ(LitIcons(stars), 1);
  EXPECT_EQ(stars._recordItems.size(), 3u);
  EXPECT_FALSE(hud->crowns->IsShown());
  // The 0.3 s already stepped is the margin here: the wait plus the fade-out are over before this
  // step ends.
  world.StepSeconds(RunHud::RECORD_SHOWN + RunHud::RECORD_FADE);
  EXPECT_FALSE(stars.IsShown());
}

// Listening scores nothing, so its score is hidden until the next game.
TEST_F(RunSceneTest, StopButtonEndsListenModeAtOnceAndTheScoreComesBackAfter) {
  NewGame(Song(40));
  GameObject& score = hud->score->gameObject();
  EXPECT_TRUE(score.activeSelf());
  board->PlayAutoGame();
  ASSERT_EQ(run->CurrentGameStage(), GameState::AutoPlay);
  EXPECT_FALSE(score.activeSelf());
  GameObject& stop = *hud->stopAutoPlay;
  ASSERT_TRUE(stop.activeSelf());
  world.StepSeconds(2);
  // Goes through the button rather than calling StopAutoPlay, so its wiring is tested too. The
  // stage is read with no step of the clock after the click.
  stop.GetComponent<Button>()->Click();
  EXPECT_EQ(run->CurrentGameStage(), GameState::GameOver);
  EXPECT_EQ(gameOvers.size(), 1u);
  NewGame(Song(40));
  EXPECT_TRUE(score.activeSelf());
}

}  // namespace
}  // namespace keystride
