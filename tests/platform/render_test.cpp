#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <vector>

#include "backends/sdl/sdl_renderer.h"
#include "platform/core/game_object.h"
#include "platform/io/storage.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_group.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/render/null_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/rect_mask.h"
#include "platform/render/texture.h"
#include "platform/render/ui_rect.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace keystride {
namespace {

class RenderTest : public ::testing::Test {
 protected:
  RenderTest()
      : renderer(world.engine().SetService<Renderer>(
            std::make_unique<NullRenderer>(world.engine(), 100, 200))) {}

  GameObject& Make(const char* name, Vector2 at, Vector2 size, Transform* parent = nullptr) {
    GameObject& object = world.engine().CreateGameObject(name, parent);
    object.transform().localPosition = {at.x, at.y, 0};
    object.AddComponent<UIRect>(size);
    return object;
  }

  std::shared_ptr<Texture> Shot() {
    auto path = world.dataDir() / "shot.png";
    EXPECT_TRUE(renderer.SaveScreenshot(path));
    auto bytes = Storage::ReadFile(path);
    return bytes ? Texture::Decode(*bytes) : nullptr;
  }

  testing::TestWorld world;
  NullRenderer& renderer;
};

::testing::AssertionResult Near(std::optional<Color> actual, Color expected) {
  if (!actual) return ::testing::AssertionFailure() << "outside the picture";
  float d = std::abs(actual->r - expected.r) + std::abs(actual->g - expected.g) +
            std::abs(actual->b - expected.b);
  if (d < 0.05f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << actual->r << ", " << actual->g << ", " << actual->b << ")";
}

const Color kRed = Color::Rgb(0xff0000), kGreen = Color::Rgb(0x00ff00),
            kBlue = Color::Rgb(0x0000ff), kWhite = Color::White();

TEST_F(RenderTest, CameraConversionsRoundTripOnLetterboxedScreens) {
  GameObject& eye = world.engine().CreateGameObject("camera");
  eye.transform().localPosition = {100, 50, -10};
  Camera& camera = eye.AddComponent<Camera>();
  camera.orthographicSize = 100;  // 200 world units over the view's 200 pixels

  EXPECT_EQ(camera.ScreenToWorldPoint({50, 100, 10}), (Vector3{100, 50, 0}));
  EXPECT_EQ(camera.ScreenToWorldPoint({0, 0, 0}), (Vector3{50, -50, -10}));

  renderer.Resize(400, 200);  // wide output: a 100 × 200 view between bars
  renderer.SetWidestAspect(0.5f);
  EXPECT_EQ(renderer.viewport(), (Rect{150, 0, 100, 200}));
  EXPECT_EQ(renderer.OutputToScreen({150, 200}), (Vector2{0, 0}));
  for (Vector3 world : {Vector3{100, 50, 0}, Vector3{61.5f, 140, 3}, Vector3{-20, -80, 0}}) {
    Vector3 back = camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world));
    EXPECT_NEAR(back.x, world.x, 1e-3);
    EXPECT_NEAR(back.y, world.y, 1e-3);
    EXPECT_NEAR(back.z, world.z, 1e-3);
  }
}

// A view no wider than 1:2 keeps bands at the sides of a wider output; a taller output is the
// view whole, so nothing of its height goes to bands.
TEST_F(RenderTest, TheWidestShapeBandsOnlyTheSidesOfAWideOutput) {
  renderer.SetWidestAspect(0.5f);
  struct Case {
    int width, height;
    Rect view;
  };
  for (const Case& c : {Case{400, 200, {150, 0, 100, 200}}, Case{100, 200, {0, 0, 100, 200}},
                        Case{390, 844, {0, 0, 390, 844}}, Case{100, 400, {0, 0, 100, 400}}}) {
    renderer.Resize(c.width, c.height);
    EXPECT_EQ(renderer.viewport(), c.view) << c.width << "x" << c.height;
    EXPECT_EQ(renderer.OutputToScreen({c.view.x, c.view.yMax()}), (Vector2{0, 0}));
  }
}

TEST_F(RenderTest, ScreenshotShowsWorldAndCanvasWhereTheyBelong) {
  renderer.Resize(108, 192);  // the reference canvas at a scale of 1/10
  GameObject& eye = world.engine().CreateGameObject("camera");
  Camera& camera = eye.AddComponent<Camera>();
  camera.orthographicSize = 96;  // one pixel per world unit
  camera.backgroundColor = kBlue;
  GameObject& tile = Make("tile", {-54, -96}, {20, 40});  // at the view's bottom-left
  tile.GetComponent<UIRect>()->pivot = {0, 0};
  tile.AddComponent<Image>(Sprite::Solid(), kRed);
  GameObject& hidden = Make("other layer", {0, 0}, {10, 10});
  hidden.layer = 5;
  camera.cullingMask = ~(1u << 5);
  hidden.AddComponent<Image>(Sprite::Solid(), kWhite);

  GameObject& ui = world.engine().CreateGameObject("ui");
  ui.AddComponent<Canvas>();
  Make("bar", {0, 860}, {1080, 200}, &ui.transform())  // the top 20 pixels
      .AddComponent<Image>(Sprite::Gradient(kRed), kGreen);
  GameObject& window = Make("mask", {0, 0}, {540, 540}, &ui.transform());
  window.AddComponent<RectMask>();
  Make("wide", {0, 0}, {1080, 100}, &window.transform())
      .AddComponent<Image>(Sprite::Solid(), kWhite);
  GameObject& faded = Make("faded", {0, -500}, {540, 100}, &ui.transform());
  faded.AddComponent<CanvasGroup>().alpha = 0;
  faded.AddComponent<Image>(Sprite::Solid(), kWhite);
  Make("round", {0, -860}, {1080, 200}, &ui.transform())
      .AddComponent<Image>(Sprite::Rounded(100), kRed);
  const uint8_t checker[] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
  Make("picture", {-270, 300}, {200, 200}, &ui.transform())  // 20 × 20 pixels, 2 × 2 texels
      .AddComponent<Image>(Sprite::Picture(Texture::FromPixels(2, 2, checker)), kGreen);
  Image& half = Make("half", {270, 300}, {200, 200}, &ui.transform()).AddComponent<Image>();
  half.fillAmount = 0.5f;

  auto shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 108);
  EXPECT_EQ(shot->height(), 192);
  EXPECT_TRUE(Near(shot->PixelAt(5, 160), kRed));     // the tile, from the bottom-left
  EXPECT_TRUE(Near(shot->PixelAt(25, 160), kBlue));   // beside it: the camera's clear colour
  EXPECT_TRUE(Near(shot->PixelAt(54, 96), kWhite));   // the masked bar's middle
  EXPECT_TRUE(Near(shot->PixelAt(10, 96), kBlue));    // cut off by the mask
  EXPECT_TRUE(Near(shot->PixelAt(54, 146), kBlue));   // the invisible group
  EXPECT_TRUE(Near(shot->PixelAt(54, 182), kRed));    // the rounded bar's middle
  EXPECT_TRUE(Near(shot->PixelAt(106, 190), kBlue));  // its rounded corner
  EXPECT_TRUE(Near(shot->PixelAt(22, 62), kGreen));   // the picture's white texel, tinted
  EXPECT_TRUE(Near(shot->PixelAt(32, 62), Color::Black()));
  EXPECT_TRUE(Near(shot->PixelAt(32, 72), kGreen));
  EXPECT_TRUE(Near(shot->PixelAt(78, 66), kWhite));  // the left half of the filled image
  EXPECT_TRUE(Near(shot->PixelAt(84, 66), kBlue));
  auto top = shot->PixelAt(54, 1), bottom = shot->PixelAt(54, 18);
  ASSERT_TRUE(top && bottom);
  EXPECT_GT(top->g, 0.9f);  // the gradient runs from green at the top to red at the bottom
  EXPECT_GT(bottom->r, 0.8f);
  EXPECT_LT(bottom->g, 0.2f);
}

// A canvas given a camera lies between that camera's world and the next camera's; a canvas
// without one draws over everything.
TEST_F(RenderTest, CanvasOfAnEarlierCameraDrawsUnderTheNextCamerasWorld) {
  renderer.Resize(108, 192);
  GameObject& back = world.engine().CreateGameObject("background camera");
  Camera& backCamera = back.AddComponent<Camera>();
  backCamera.depth = -1;
  backCamera.cullingMask = 0;
  backCamera.backgroundColor = kBlue;
  GameObject& backdrop = world.engine().CreateGameObject("backdrop");
  backdrop.AddComponent<Canvas>().camera = &backCamera;
  Make("fill", {0, 0}, Canvas::kReferenceSize, &backdrop.transform())
      .AddComponent<Image>(Sprite::Solid(), kGreen);

  GameObject& eye = world.engine().CreateGameObject("board camera");
  Camera& camera = eye.AddComponent<Camera>();
  camera.orthographicSize = 96;
  camera.clearFlags = CameraClear::Nothing;
  GameObject& tile = Make("tile", {-54, -96}, {20, 40});
  tile.GetComponent<UIRect>()->pivot = {0, 0};
  tile.AddComponent<Image>(Sprite::Solid(), kRed);
  GameObject& hud = world.engine().CreateGameObject("hud");
  hud.AddComponent<Canvas>();
  Make("bar", {0, -860}, {1080, 200}, &hud.transform())
      .AddComponent<Image>(Sprite::Solid(), kWhite);

  auto shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Near(shot->PixelAt(5, 160), kRed));     // the tile over the backdrop
  EXPECT_TRUE(Near(shot->PixelAt(60, 100), kGreen));  // the backdrop, not a clear colour
  EXPECT_TRUE(Near(shot->PixelAt(5, 185), kWhite));   // the interface over the tile
}

TEST_F(RenderTest, TranslucentCirclesHaveNoSeamAndScaledCornersGrow) {
  renderer.Resize(108, 192);
  GameObject& eye = world.engine().CreateGameObject("camera");
  eye.AddComponent<Camera>().backgroundColor = Color::Black();
  GameObject& ui = world.engine().CreateGameObject("ui");
  ui.AddComponent<Canvas>();
  // 60.5 pixels across at a fractional position: the corner bands of the rows meet mid-pixel.
  Make("bubble", {3, 505}, {605, 605}, &ui.transform())
      .AddComponent<Image>(Sprite::Rounded(302.5f), kWhite.WithAlpha(0.5f));
  GameObject& ring = Make("ring", {0, -500}, {200, 200}, &ui.transform());
  ring.AddComponent<Image>(Sprite::Rounded(100), kWhite);
  ring.transform().localScale = {2, 2, 1};  // 40 pixels across, still a circle

  auto shot = Shot();
  ASSERT_TRUE(shot);
  const auto middle = shot->PixelAt(54, 45);
  ASSERT_TRUE(middle);
  EXPECT_NEAR(middle->r, 0.5f, 0.03f);
  for (int y = 25; y <= 65; ++y) EXPECT_TRUE(Near(shot->PixelAt(54, y), *middle)) << "row " << y;
  EXPECT_TRUE(Near(shot->PixelAt(54, 146), kWhite));          // the scaled circle's centre
  EXPECT_TRUE(Near(shot->PixelAt(38, 130), Color::Black()));  // just inside its square's corner
}

TEST_F(RenderTest, ParticlesStayWithinTheirLimitAndStartInTheirArea) {
  GameObject& object = Make("bubbles", {100, 50}, {1, 1});
  ParticleEffect& effect = object.AddComponent<ParticleEffect>();
  effect.emitArea = {400, 0};
  effect.burst = 30;
  effect.rate = 100;
  effect.maxParticles = 12;
  effect.speed = 0;
  effect.gravity = {};
  effect.lifetime = 10;
  effect.Play();
  EXPECT_EQ(effect.particleCount(), 12u);
  world.Step(30);
  EXPECT_EQ(effect.particleCount(), 12u);

  renderer.Resize(1000, 200);  // one pixel per unit, the emitter at the middle
  GameObject& eye = world.engine().CreateGameObject("camera");
  eye.transform().localPosition = {100, 50, -10};
  Camera& camera = eye.AddComponent<Camera>();
  camera.orthographicSize = 100;
  camera.backgroundColor = Color::Black();
  effect.color = kWhite;
  effect.endColor = kWhite;
  effect.startSize = effect.endSize = 4;
  auto shot = Shot();
  ASSERT_TRUE(shot);
  int lit = 0, leftOfCentre = 0;
  for (int x = 0; x < 1000; ++x) {
    if (!Near(shot->PixelAt(x, 100), kWhite)) continue;
    ++lit;
    leftOfCentre += x < 500;
    EXPECT_GE(x, 300 - 2);  // within 200 units of the emitter, give or take a radius
    EXPECT_LE(x, 700 + 2);
  }
  EXPECT_GT(lit, 0);
  EXPECT_GT(leftOfCentre, 0);  // spread over the area, not all at one point
  EXPECT_LT(leftOfCentre, lit);
}

TEST_F(RenderTest, FontsCoverTheirScriptsAndTheReferenceSwitchesEveryLabel) {
  FontLibrary& fonts = world.engine().Service<FontLibrary>();
  auto latin = fonts.Load("Fonts/fontLatin");
  auto japanese = fonts.Load("Fonts/fontJapanese");
  auto korean = fonts.Load("Fonts/fontKorean");
  ASSERT_TRUE(latin && japanese && korean);
  EXPECT_FALSE(fonts.Load("Fonts/none"));
  struct Case {
    const Font* font;
    char32_t glyph;
    bool has;
  };
  const Case cases[] = {
      {latin.get(), U'A', true},   {latin.get(), U'Ж', true},     {latin.get(), U'ệ', true},
      {latin.get(), U'あ', false}, {japanese.get(), U'あ', true}, {japanese.get(), U'漢', true},
      {korean.get(), U'한', true}, {korean.get(), U'A', true},    {latin.get(), U'★', true},
      {latin.get(), U'♛', true},  // the board's star and crown
  };
  for (const Case& c : cases) EXPECT_EQ(c.font->HasGlyph(c.glyph), c.has) << c.font->path();

  GameObject& ui = world.engine().CreateGameObject("ui");
  ui.AddComponent<Canvas>();
  Label& first = Make("a", {0, 0}, {1080, 400}, &ui.transform()).AddComponent<Label>("あ", 300);
  Label& second = Make("b", {0, 0}, {1080, 400}, &ui.transform()).AddComponent<Label>("x");
  EXPECT_EQ(&first.EffectiveFont()->Resolve(), latin.get());
  auto blank = Shot();  // the Latin font draws a box, not the glyph: compare with Japanese
  fonts.referenceFont()->SetReplacement(japanese);
  EXPECT_EQ(&first.EffectiveFont()->Resolve(), japanese.get());
  EXPECT_EQ(&second.EffectiveFont()->Resolve(), japanese.get());
  second.SetEnabled(false);
  auto drawn = Shot();
  ASSERT_TRUE(blank && drawn);
  int differing = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 100; ++x) differing += !Near(blank->PixelAt(x, y), *drawn->PixelAt(x, y));
  }
  EXPECT_GT(differing, 20);
}

// A half-faded card with a black bar on it: the bar shows black over the background at half
// strength, not the card's white through it as it would if each graphic faded on its own.
TEST_F(RenderTest, AFadingGroupFadesItsGraphicsAsOne) {
  GameObject& ui = world.engine().CreateGameObject("ui");
  ui.AddComponent<Canvas>();
  Make("backdrop", {0, 0}, {1080, 1920}, &ui.transform())
      .AddComponent<Image>(Sprite::Solid(), kBlue);
  GameObject& card = Make("card", {0, 0}, {800, 800}, &ui.transform());
  card.AddComponent<CanvasGroup>().alpha = 0.5f;
  card.AddComponent<Image>(Sprite::Solid(), kWhite);
  GameObject& inner = Make("inner", {0, 0}, {400, 400}, &card.transform());
  inner.AddComponent<CanvasGroup>().alpha = 0.5f;  // nested: a quarter in all
  Make("bar", {0, 0}, {400, 100}, &inner.transform())
      .AddComponent<Image>(Sprite::Solid(), Color::Black());
  Make("plate", {0, 300}, {400, 100}, &card.transform())
      .AddComponent<Image>(Sprite::Solid(), Color::Black());
  auto shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Near(shot->PixelAt(50, 85), Color::Rgb(0x8080ff)));  // the card alone
  EXPECT_TRUE(Near(shot->PixelAt(50, 72), Color::Rgb(0x000080)));  // the plate: black, half
  // The bar, half faded on the card inside it, then with the card.
  EXPECT_TRUE(Near(shot->PixelAt(50, 100), Color::Rgb(0x4040bf)));
}

// Under a CJK reference font, the Latin stretches of a line are drawn in the Latin font, not as
// the CJK font's half-width monospaced letters, and so are symbols the CJK font has no glyph for
// (they would show as boxes).
TEST_F(RenderTest, LatinStretchesAndMissingSymbolsOfACjkLineAreDrawnInTheLatinFont) {
  FontLibrary& fonts = world.engine().Service<FontLibrary>();
  auto latin = fonts.Load("Fonts/fontLatin");
  auto japanese = fonts.Load("Fonts/fontJapanese");
  auto korean = fonts.Load("Fonts/fontKorean");
  ASSERT_TRUE(latin && japanese && korean);
  ASSERT_FALSE(korean->HasGlyph(U'\u265B'));
  ASSERT_TRUE(latin->HasGlyph(U'\u265B'));
  GameObject& ui = world.engine().CreateGameObject("ui");
  ui.AddComponent<Canvas>();
  Label& label = Make("title", {0, 0}, {1080, 400}, &ui.transform()).AddComponent<Label>("", 400);
  label.wrap = false;
  struct Case {
    std::shared_ptr<Font> cjk;
    const char* text;
  };
  for (const Case& c : {Case{japanese, "Wim"}, Case{korean, "\u265B\u2699"}}) {
    SCOPED_TRACE(c.text);
    label.text = c.text;
    fonts.referenceFont()->SetReplacement(latin);
    auto inLatin = Shot();
    fonts.referenceFont()->SetReplacement(c.cjk);
    auto underCjk = Shot();
    ASSERT_TRUE(inLatin && underCjk);
    int lit = 0, differing = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 100; ++x) {
        lit += !Near(inLatin->PixelAt(x, y), Color::Black());
        differing += !Near(inLatin->PixelAt(x, y), *underCjk->PixelAt(x, y));
      }
    }
    EXPECT_GT(lit, 50);
    EXPECT_LT(differing, lit / 5);  // the same glyphs, give or take the line's middle
  }
}

// A Latin song title inside a wrapped Japanese or Korean paragraph is drawn whole in the Latin
// font: the paragraph's first line has the ink, column by column, of the title drawn alone in
// the Latin font (the CJK font's half-width Latin would spread it differently).
TEST_F(RenderTest, ALatinTitleInAWrappedCjkParagraphIsDrawnInTheLatinFont) {
  FontLibrary& fonts = world.engine().Service<FontLibrary>();
  auto latin = fonts.Load("Fonts/fontLatin");
  ASSERT_TRUE(latin);
  GameObject& ui = world.engine().CreateGameObject("ui");
  ui.AddComponent<Canvas>();
  GameObject& object = Make("message", {0, 0}, {1080, 1920}, &ui.transform());
  Label& label = object.AddComponent<Label>("", 170);
  label.align = TextAlign::Left;
  label.verticalAlign = VerticalAlign::Top;
  const float scale = Canvas::ScaleFor(renderer.screenSize());
  const char* title = "Ode to Joy";
  fonts.referenceFont()->SetReplacement(latin);
  // Room for the title and less than one more character.
  UIRect::Of(object).size.x = label.TextWidth(title, scale) + 60;
  const int pixelSize = static_cast<int>(std::lround(170 * scale));
  auto inkByColumn = [&] {
    auto shot = Shot();
    std::vector<float> ink(100);
    for (int y = 0; y < pixelSize * 11 / 10; ++y) {
      for (int x = 0; x < 100; ++x) ink[x] += shot->PixelAt(x, y)->r;
    }
    return ink;
  };
  label.text = title;
  const std::vector<float> alone = inkByColumn();
  const float total = std::accumulate(alone.begin(), alone.end(), 0.0f);
  ASSERT_GT(total, 20);
  struct Case {
    const char* font;
    const char* text;
  };
  for (const Case& c : {Case{"Fonts/fontJapanese", "Ode to Joy をプレイしよう。"},
                        Case{"Fonts/fontKorean", "Ode to Joy 곡을 연주하세요."}}) {
    SCOPED_TRACE(c.text);
    fonts.referenceFont()->SetReplacement(fonts.Load(c.font));
    label.text = c.text;
    ASSERT_GT(label.DrawnLines(scale).size(), 1u);
    const std::vector<float> inParagraph = inkByColumn();
    float differing = 0;
    for (int x = 0; x < 100; ++x) differing += std::abs(alone[x] - inParagraph[x]);
    EXPECT_LT(differing, total / 5);
  }
}

// The window's renderer and the headless one draw with the same painter; both must show
// smooth round shapes.
class RoundShapeTest : public ::testing::TestWithParam<bool> {
 protected:
  RoundShapeTest() {
    Engine& engine = world.engine();
    if (GetParam()) {
      renderer = &engine.SetService<Renderer>(SdlRenderer::Offscreen(engine, 108, 192));
    } else {
      renderer = &engine.SetService<Renderer>(std::make_unique<NullRenderer>(engine, 108, 192));
    }
    engine.CreateGameObject("camera").AddComponent<Camera>().backgroundColor = Color::Black();
    canvas = &engine.CreateGameObject("ui").AddComponent<Canvas>().transform();
  }

  // Ten canvas units a pixel: `at` and `size` in pixels from the view's centre.
  Image& Add(Vector2 at, float size, Sprite sprite) {
    GameObject& object = world.engine().CreateGameObject("shape", canvas);
    object.transform().localPosition = {at.x * 10, at.y * 10, 0};
    object.AddComponent<UIRect>(Vector2{size * 10, size * 10});
    return object.AddComponent<Image>(std::move(sprite), kWhite);
  }
  std::shared_ptr<Texture> Shot() {
    auto path = world.dataDir() / "shot.png";
    EXPECT_TRUE(renderer->SaveScreenshot(path));
    auto bytes = Storage::ReadFile(path);
    return bytes ? Texture::Decode(*bytes) : nullptr;
  }
  // Pixels of the square that are neither the background nor the shape's colour.
  static int PartlyCovered(const Texture& shot, int left, int top, int size) {
    int partial = 0;
    for (int y = top; y < top + size; ++y) {
      for (int x = left; x < left + size; ++x) {
        const float v = shot.PixelAt(x, y)->r;
        partial += v > 0.08f && v < 0.92f;
      }
    }
    return partial;
  }

  testing::TestWorld world;
  Renderer* renderer = nullptr;
  Transform* canvas = nullptr;
};

TEST_P(RoundShapeTest, RingsAndDiscsHaveSmoothEdgesAndGlowsFadeOut) {
  Add({0, 48}, 60, Sprite::Ring(0.25f));    // centred at pixel (54, 48), hole 45 across
  Add({0, -48}, 60, Sprite::Disc(1));       // a glow centred at (54, 144)
  Add({-34, 0}, 30, Sprite::Rounded(150));  // the stepped circle, for comparison
  auto shot = Shot();
  ASSERT_TRUE(shot);

  EXPECT_TRUE(Near(shot->PixelAt(54, 48), Color::Black()));  // the ring's hole
  EXPECT_TRUE(Near(shot->PixelAt(54, 48 - 26), kWhite));     // its band
  EXPECT_TRUE(Near(shot->PixelAt(54, 48 - 32), Color::Black()));
  // Both edges of the ring blend into the background all around; the stepped circle's do not.
  EXPECT_GT(PartlyCovered(*shot, 24, 18, 60), 150);
  EXPECT_EQ(PartlyCovered(*shot, 5, 81, 30), 0);

  // The glow is whole at its centre and fades steadily to nothing at its edge.
  EXPECT_GT(shot->PixelAt(54, 144)->r, 0.95f);
  EXPECT_NEAR(shot->PixelAt(54 + 15, 144)->r, 0.5f, 0.1f);
  float last = 1;
  for (int x = 54; x < 54 + 32; ++x) {
    const float v = shot->PixelAt(x, 144)->r;
    EXPECT_LE(v, last + 0.01f) << "x " << x;
    last = v;
  }
  EXPECT_LT(last, 0.02f);
}

TEST_P(RoundShapeTest, OutlinedTextReadsOnItsOwnColour) {
  GameObject& object = world.engine().CreateGameObject("text", canvas);
  object.AddComponent<UIRect>(Vector2{1080, 600});
  object.AddComponent<Image>(Sprite::Solid(), kWhite);
  Label& label =
      world.engine().CreateGameObject("label", &object.transform()).AddComponent<Label>("+8", 400);
  label.gameObject().AddComponent<UIRect>(Vector2{1080, 600});
  label.color = kWhite;
  auto dark = [this] {
    auto shot = Shot();
    int count = 0;
    for (int y = 66; y < 126; ++y) {
      for (int x = 0; x < 108; ++x) count += shot->PixelAt(x, y)->r < 0.5f;
    }
    return count;
  };
  EXPECT_EQ(dark(), 0);  // white on white
  label.outlineWidth = 30;
  EXPECT_GT(dark(), 40);
  label.color.a = 0;  // a faded text takes its outline with it
  EXPECT_EQ(dark(), 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, RoundShapeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Sdl" : "Null"; });

TEST_F(RenderTest, ColourTagsDrawTheirRunInTheirColourAndARadialImageFillsClockwise) {
  renderer.Resize(108, 192);
  GameObject& ui = world.engine().CreateGameObject("ui");
  ui.AddComponent<Canvas>();
  Label& rich = Make("rich", {0, 500}, {1080, 400}, &ui.transform())
                    .AddComponent<Label>("<color=#FF0000>MMM</color>MMM", 200);
  rich.color = kGreen;
  Image& pie = Make("pie", {0, -500}, {600, 600}, &ui.transform())
                   .AddComponent<Image>(Sprite::Solid(), kWhite);
  pie.fillMethod = FillMethod::Radial;
  pie.fillAmount = 0.25f;
  auto shot = Shot();
  ASSERT_TRUE(shot);
  // The label takes pixel rows 26 to 66: red, then green, side by side.
  int redRight = -1, greenLeft = 108;
  for (int y = 26; y < 66; ++y) {
    for (int x = 0; x < 108; ++x) {
      if (Near(shot->PixelAt(x, y), kRed)) redRight = std::max(redRight, x);
      if (Near(shot->PixelAt(x, y), kGreen)) greenLeft = std::min(greenLeft, x);
    }
  }
  EXPECT_GE(redRight, 0);
  EXPECT_LT(redRight, greenLeft);
  // The quarter from the top clockwise: the top-right quadrant of the disc centred at (54, 146).
  EXPECT_TRUE(Near(shot->PixelAt(64, 136), kWhite));
  for (auto [x, y] : {std::pair{44, 136}, {44, 156}, {64, 156}}) {
    EXPECT_FALSE(Near(shot->PixelAt(x, y), kWhite)) << x << ", " << y;
  }
}

}  // namespace
}  // namespace keystride
