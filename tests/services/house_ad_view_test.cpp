/*
 * Draws HouseAdView over a plain board colour and checks both its state and the pixels of saved
 * screenshots. The fixture first sets up a 540 × 960 renderer, a camera and the shipped texts. A
 * test then creates an ad with Show, steps the clock to a moment of interest and reads the ad's
 * fields, or takes a Shot, samples it with At and compares colours with Near.
 */
#include "services/house_ad_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/io/storage.h"
#include "platform/render/camera.h"
#include "platform/render/label.h"
#include "platform/render/null_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace keystride {
namespace {

constexpr Color kBlue = Color::Rgb(0x2f6fd6);
constexpr Color kBoard = Color::Rgb(0xf4f1ea);

// The ads drawn over a game screen at the game's window size. With KEYSTRIDE_SHOT_DIR set, each
// screenshot is also kept there for a look.
class HouseAdViewTest : public ::testing::Test {
 protected:
  HouseAdViewTest()
      : renderer(world.engine().SetService<Renderer>(
            std::make_unique<NullRenderer>(world.engine(), 540, 960))) {
    // The camera clears to the board colour, so a pixel that no ad covers reads as kBoard.
    Camera& camera = world.engine().CreateGameObject("Camera").AddComponent<Camera>();
    camera.backgroundColor = kBoard;
    // The countdown texts expected below need this table. EXPECT is used because ASSERT cannot
    // return from a constructor.
    auto texts = Storage::ReadFile(testing::SourceDir() / "resources" / "Localization.csv");
    EXPECT_TRUE(texts && world.engine().Service<Localization>().LoadCSV(*texts));
  }

  HouseAdView& Show(HouseAdView::Kind kind) {
    return HouseAdView::Create(world.engine(), {"moonlight", "Moonlight Sonata", "Beethoven", true},
                               {.kind = kind, .closeDelay = 3, .videoSeconds = 15});
  }

  std::shared_ptr<Texture> Shot(const std::string& name) {
    const auto path = world.dataDir() / name;
    EXPECT_TRUE(renderer.SaveScreenshot(path));
    if (const char* keep = std::getenv("KEYSTRIDE_SHOT_DIR")) {
      std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    // The picture is decoded from the saved file, so the colour checks cover saving as well. A
    // file that cannot be read gives null.
    auto bytes = Storage::ReadFile(path);
    return bytes ? Texture::Decode(*bytes) : nullptr;
  }

  // The colour at a point of the 1080 × 1920 canvas.
  static std::optional<Color> At(const Texture& shot, float x, float y) {
    // The canvas has its origin in the middle with y upwards and twice the window's size. Point
    // (-250, -450) becomes pixel (270 - 125, 480 + 225), which is (145, 705).
    return shot.PixelAt(static_cast<int>(270 + x / 2), static_cast<int>(480 - y / 2));
  }
  static bool Near(std::optional<Color> actual, Color expected) {
    // The three channel differences are added up, about 15 steps of 255 in all, and alpha is
    // ignored. A missing colour never matches.
    return actual && std::abs(actual->r - expected.r) + std::abs(actual->g - expected.g) +
                             std::abs(actual->b - expected.b) <
                         0.06f;
  }

  testing::TestWorld world;
  NullRenderer& renderer;
};

TEST_F(HouseAdViewTest, AnInterstitialCanBeClosedOnlyAfterItsDelay) {
  HouseAdView& ad = Show(HouseAdView::Kind::Interstitial);
  int closed = 0;
  ad.onClosed.Subscribe([&] { ++closed; });
  world.StepSeconds(1.2);
  auto early = Shot("house_interstitial_countdown.png");
  ASSERT_TRUE(early);
  EXPECT_TRUE(Near(At(*early, -250, -450), kBlue));  // the call to action
  EXPECT_FALSE(ad.closeButton->gameObject().activeSelf());
  // Of the 3 s delay 1.8 s are left, shown rounded up.
  EXPECT_EQ(ad.countdown->text, "2");

  world.StepSeconds(2);
  ASSERT_TRUE(ad.closeButton->gameObject().activeSelf());
  ASSERT_TRUE(Shot("house_interstitial.png"));
  ad.closeButton->Click();
  // A second click before the next step must not raise onClosed again.
  ad.closeButton->Click();
  EXPECT_EQ(closed, 1);
  world.Step();
  EXPECT_TRUE(Near(At(*Shot("house_interstitial_closed.png"), 0, -450), kBoard));
}

TEST_F(HouseAdViewTest, ARewardedVideoCountsDownAndCompletesAtItsEnd) {
  HouseAdView& ad = Show(HouseAdView::Kind::RewardedVideo);
  int completed = 0;
  ad.onCompleted.Subscribe([&] { ++completed; });
  world.StepSeconds(6.2);
  // 15 - 6.2 leaves 8.8 s, shown as 9, and 6.2 / 15 fills the bar to 0.413.
  EXPECT_EQ(ad.countdown->text, "Reward in 9 s");
  EXPECT_NEAR(ad.progress->fillAmount, 0.41, 0.01);
  EXPECT_TRUE(ad.closeButton->gameObject().activeSelf());  // it may be skipped at any time
  ASSERT_TRUE(Shot("house_rewarded_video.png"));
  // Brings the total to 15.1 s, just past the end. The 5 s stepped later check that completion is
  // not raised again.
  world.StepSeconds(8.9);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(ad.isCompleted());
  EXPECT_EQ(ad.countdown->text, "Reward earned");
  ASSERT_TRUE(Shot("house_rewarded_video_done.png"));
  world.StepSeconds(5);
  EXPECT_EQ(completed, 1);
}

TEST_F(HouseAdViewTest, ABannerSitsAtItsEdgeAndStaysWhenItsSongIsOpened) {
  HouseAdView& ad = Show(HouseAdView::Kind::Banner);
  int pressed = 0;
  ad.onCallToAction.Subscribe([&] { ++pressed; });
  world.Step();
  auto shot = Shot("house_banner.png");
  ASSERT_TRUE(shot);
  // This is window pixel (464, 912), near the bottom of the 960 rows.
  EXPECT_TRUE(Near(At(*shot, 388, -865), kBlue));
  EXPECT_TRUE(Near(At(*shot, 0, 0), kBoard));  // the screen above stays in view
  ad.callToAction->Click();
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(ad.isClosed());
}

}  // namespace
}  // namespace keystride
