/*
 * Checks that painting only what changed leaves the same pixels as painting the whole scene, and
 * that a still scene paints nothing. The fixture installs a counting renderer as the engine's
 * Renderer service and puts a blue backdrop on a canvas. Tests then alter objects, step the world
 * and read how many frames drew. Both pictures come from one surface, so the incremental one must
 * be saved before the whole paint covers it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "backends/sdl/sdl_offscreen_canvas.h"
#include "platform/core/game_object.h"
#include "platform/io/storage.h"
#include "platform/render/canvas.h"
#include "platform/render/label.h"
#include "platform/render/painter.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/render/ui_rect.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// Draws changes only, as a window's renderer does, on a surface that keeps what was drawn.
class ChangesRenderer : public Renderer {
 public:
  // The surface is a tenth of the 1080 by 1920 backdrop on each side, so ten canvas units make one
  // pixel.
  explicit ChangesRenderer(Engine& engine)
      : Renderer(engine, {108, 192}), painter_(SdlOffscreenCanvas().Open(108, 192)) {}
  void OnFrame(FramePhase phase) override {
    // PaintChanges runs in the Render phase only, and a frame is counted only when it reports that
    // something was drawn.
    if (phase == FramePhase::Render && PaintChanges(*painter_)) ++framesDrawn;
  }
  // What the surface holds now, drawn bit by bit.
  bool SaveScreenshot(const std::filesystem::path& path) override {
    return painter_->SavePng(path);
  }
  // The same scenes drawn whole.
  bool SaveWholeFrame(const std::filesystem::path& path) {
    // Calls Paint directly, so framesDrawn doesn't move and tests can compare pictures between two
    // readings of the count.
    Paint(*painter_);
    return painter_->SavePng(path);
  }

  int framesDrawn = 0;

 private:
  std::unique_ptr<Painter> painter_;
};

class FrameChangesTest : public ::testing::Test {
 protected:
  FrameChangesTest()
      : renderer(world.engine().SetService<Renderer>(
            std::make_unique<ChangesRenderer>(world.engine()))) {
    GameObject& ui = world.engine().CreateGameObject("ui");
    ui.AddComponent<Canvas>();
    // Make parents its objects to this transform, so it has to be set before the backdrop is made.
    canvas = &ui.transform();
    Make("backdrop", {0, 0}, {1080, 1920}).AddComponent<Image>(Sprite::Solid(), kBlue);
  }

  GameObject& Make(const char* name, Vector2 at, Vector2 size) {
    GameObject& object = world.engine().CreateGameObject(name, canvas);
    object.transform().localPosition = {at.x, at.y, 0};
    object.AddComponent<UIRect>(size);
    return object;
  }

  std::shared_ptr<Texture> Read(const char* name) {
    auto bytes = Storage::ReadFile(world.dataDir() / name);
    // Gives null when the file can't be read, which the caller asserts on before touching pixels.
    return bytes ? Texture::Decode(*bytes) : nullptr;
  }

  // The surface drawn change by change holds what a whole frame would draw.
  void ExpectSameAsWholeFrame() {
    ASSERT_TRUE(renderer.SaveScreenshot(world.dataDir() / "changes.png"));
    ASSERT_TRUE(renderer.SaveWholeFrame(world.dataDir() / "whole.png"));
    auto changes = Read("changes.png"), whole = Read("whole.png");
    ASSERT_TRUE(changes && whole);
    int differing = 0;
    for (int y = 0; y < whole->height(); ++y) {
      for (int x = 0; x < whole->width(); ++x) {
        Color a = *changes->PixelAt(x, y), b = *whole->PixelAt(x, y);
        // The three channel differences are added up: 0.005 in each gives 0.015 and passes, while
        // 0.01 in each gives 0.03 and counts as differing.
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.02f) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
  }

  static constexpr Color kRed = Color::Rgb(0xff0000), kBlue = Color::Rgb(0x0000ff);
  // Must stay declared above renderer: members are built in declaration order, and renderer is
  // bound to a service created from this world's engine.
  testing::TestWorld world;
  ChangesRenderer& renderer;
  Transform* canvas = nullptr;
};

TEST_F(FrameChangesTest, AStillSceneDrawsOnceAndEachChangeDrawsAtOnce) {
  Image& square = Make("square", {-200, 300}, {200, 200}).AddComponent<Image>();
  Label& label = Make("label", {0, -400}, {800, 200}).AddComponent<Label>("one", 100);
  world.Step(30);
  // The first frame paints the scene and the other 29 find nothing to do.
  EXPECT_EQ(renderer.framesDrawn, 1);

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  // The changes pile up on one scene, so their order matters: the fill is applied to a square
  // already moved and red, and the square must be hidden before it can be shown again.
  const Change changes[] = {
      {"a move", [&] { square.transform().localPosition.x += 120; }},
      {"a colour", [&] { square.color = kRed; }},
      {"a fill", [&] { square.fillAmount = 0.5f; }},
      {"a text", [&] { label.text = "two"; }},
      {"a hidden object", [&] { square.gameObject().SetActive(false); }},
      {"a shown object", [&] { square.gameObject().SetActive(true); }},
      {"a new object",
       [&] {
         Make("dot", {300, 0}, {50, 50}).AddComponent<Image>();
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const int before = renderer.framesDrawn;
    change.make();
    world.Step();
    // One step has to be enough to draw the change, and the ten steps after it must not draw it
    // again.
    EXPECT_EQ(renderer.framesDrawn, before + 1);
    world.Step(10);
    EXPECT_EQ(renderer.framesDrawn, before + 1);
    ExpectSameAsWholeFrame();
  }
}

TEST_F(FrameChangesTest, ATweenDrawsEveryFrameWhileItMovesAndAMoveTooSmallToSeeDrawsNothing) {
  Image& square = Make("square", {0, 0}, {200, 200}).AddComponent<Image>();
  world.Step();
  const int before = renderer.framesDrawn;
  // 800 units are 80 pixels on this surface, far enough for the square to shift visibly in many of
  // the 30 frames.
  world.engine().Service<TweenManager>().MoveLocal(square.transform(), {800, 0, 0}, 0.5);
  world.Step(30);
  EXPECT_GE(renderer.framesDrawn, before + 20);  // the easing's last steps are under a pixel
  ExpectSameAsWholeFrame();

  const int still = renderer.framesDrawn;
  square.transform().localPosition.x += 0.2f;  // a fiftieth of a pixel
  world.Step();
  EXPECT_EQ(renderer.framesDrawn, still);
}

TEST_F(FrameChangesTest, AnInvalidatedOrResizedOutputIsDrawnWhole) {
  Make("square", {0, 0}, {200, 200}).AddComponent<Image>();
  world.Step();
  const int before = renderer.framesDrawn;
  renderer.Invalidate();
  world.Step();
  EXPECT_EQ(renderer.framesDrawn, before + 1);
  // The surface's aspect is 108 / 192 = 0.5625, so a limit of 0.5 is narrower and changes the
  // output even though no object moved.
  renderer.SetWidestAspect(0.5f);
  world.Step();
  EXPECT_EQ(renderer.framesDrawn, before + 2);
}

}  // namespace
}  // namespace keystride
