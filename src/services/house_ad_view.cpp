/*
 * Builds one house ad on screen and runs it until it closes. Create makes a root object with its
 * own canvas, copies the ad and options into the view, then builds either the banner strip or the
 * full-screen layout. The builders leave pointers in closeButton, countdown and progress, and the
 * timers launched by Start write through them, so building has to come first. Both timers run on
 * real time rather than the game's scaled time. The close button, the back key and a full-screen
 * ad's call to action all end in Close, which stops the timers and raises onClosed.
 */
#include "services/house_ad_view.h"

#include <cmath>
#include <string>

#include "platform/core/color.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/canvas.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/render/rect_mask.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/image.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/ui_builder.h"

namespace keystride {
namespace {

// The board's palette.
constexpr Color kInk = Color::Rgb(0x15161a);
constexpr Color kPaper = Color::Rgb(0xf4f1ea);
constexpr Color kColumnLine = Color::Rgb(0xd9d4c8);
constexpr Color kMuted = Color::Rgb(0x6b6658);
constexpr Color kMutedLight = Color::Rgb(0xcfc8b8);
constexpr Color kBlue = Color::Rgb(0x2f6fd6);
constexpr Color kGold = Color::Rgb(0xffd66b);
constexpr Color kShade = Color::Rgb(0x0b0c0f, 0.94f);
constexpr Color kRing = Color::Rgb(0xffffff, 0.16f);

// A full-screen ad, in canvas units (the canvas is 1080 × 1920, its origin at the centre).
constexpr Vector2 kBackdrop{2400, 3600};  // covers any screen shape
// The centre of the close button, near the top right. The ad tag mirrors it on the left, 40 units
// further in, at x = -440 + 40 = -400.
constexpr Vector2 kCorner{440, 850};
constexpr Vector2 kCornerSize{132, 132};
constexpr Vector2 kTagSize{200, 68};
constexpr const char* kCrossFont = "Fonts/fontLatin";
constexpr Vector2 kCardSize{920, 1300};
constexpr Vector2 kBoardSize{760, 640};
// The board is 640 high, so it shows two whole rows' worth of tiles at a time.
constexpr float kRowHeight = 320;
constexpr int kColumns = 4;
// Each value is a column index and has to stay below kColumns. The length of this array also sets
// the row count and the distance of one loop.
constexpr int kPattern[] = {1, 3, 0, 2};  // the columns of one loop of the tiles
// One loop moves 4 rows of 320, which is 1280 units, so the tiles fall at about 533 units a
// second.
constexpr double kLoopSeconds = 2.4;
constexpr float kProgressWidth = 920;

// The banner strip.
constexpr Vector2 kBannerSize{1080, 190};

// Seconds are rounded up, so 14.2 left reads 15 and 0 appears only when the time is up. Only the
// first "{0}" is replaced, and a translation without one is shown as it stands.
void CountdownText(Label& label, double secondsLeft) {
  std::string text = label.engine().Service<Localization>().Get("ad_reward_in");
  if (const size_t at = text.find("{0}"); at != std::string::npos) {
    text.replace(at, 3, std::to_string(static_cast<int>(std::ceil(secondsLeft))));
  }
  label.text = std::move(text);
}

// A label that shows the localised text of `key`.
Label& Localised(Label& label, const char* key) {
  label.key = key;
  return label;
}

// A long song name is drawn smaller rather than over the line below.
void OneLine(Label& label) {
  label.wrap = false;
  label.shrinkToFit = true;
}

// The label found is dereferenced unchecked, so the button must have one among its children.
Label& CaptionOf(Button& button) {
  return *button.gameObject().GetComponentInChildren<Label>();
}

}  // namespace

HouseAdView& HouseAdView::Create(Engine& engine, const HouseAd& ad, const Options& options) {
  GameObject& root = engine.CreateGameObjectIn(engine.persistentScene(), "HouseAd");
  Canvas& canvas = root.AddComponent<Canvas>();
  const bool banner = options.kind == Kind::Banner;
  canvas.sortingOrder = banner ? kBannerOrder : kFullScreenOrder;
  if (!banner) root.AddComponent<ScreenCover>();  // the game waits under a full-screen ad
  HouseAdView& view = root.AddComponent<HouseAdView>();
  // The builders read the ad's texts and the options from the view, so both are set before either
  // builder runs.
  view.ad = ad;
  view.options = options;
  if (banner) {
    view.BuildBanner(root.transform());
  } else {
    view.BuildFullScreen(root.transform());
  }
  return view;
}

void HouseAdView::BuildFullScreen(Transform& canvas) {
  UIBuilder::AddImage(canvas, "Backdrop", {0, 0}, kBackdrop, Sprite::Solid(), kShade);
  // The tag, the countdown and the close button keep to the screen's top, the progress to its
  // foot; the card stays in the middle.
  Transform& top = CanvasAnchor::AddGroup(canvas, CanvasAnchor::Edge::Top);
  Transform& foot = CanvasAnchor::AddGroup(canvas, CanvasAnchor::Edge::Bottom);
  Image& tag = UIBuilder::AddImage(top, "AdTag", {-kCorner.x + 40, kCorner.y}, kTagSize,
                                   Sprite::Rounded(20), kGold);
  Localised(UIBuilder::AddLabel(tag.transform(), "Label", {0, 0}, kTagSize, "", 32, kInk),
            "ad_tag");
  BuildCard(canvas);
  BuildCorner(top);
  Label& mark =
      UIBuilder::AddLabel(foot, "Wordmark", {0, -860}, {800, 70}, "K E Y S T R I D E", 34, kMuted);
  mark.wrap = false;
  // An interstitial stops here: its countdown is the one BuildCorner has put in the corner. The
  // centred countdown and the progress bar belong to the rewarded video alone.
  if (options.kind != Kind::RewardedVideo) return;
  countdown =
      &UIBuilder::AddLabel(top, "Countdown", {0, kCorner.y}, {620, 100}, "", 50, Color::White());
  // Filled in now because RunCountdown first writes the text a frame after it starts; the label
  // would be blank until then.
  CountdownText(*countdown, options.videoSeconds);
  UIBuilder::AddImage(foot, "ProgressTrack", {0, -740}, {kProgressWidth, 26}, Sprite::Rounded(13),
                      Color::White().WithAlpha(0.18f));
  progress = &UIBuilder::AddImage(foot, "Progress", {0, -740}, {kProgressWidth, 26},
                                  Sprite::Rounded(13), kGold);
  progress->fillAmount = 0;
}

void HouseAdView::BuildCard(Transform& parent) {
  Image& card =
      UIBuilder::AddImage(parent, "Card", {0, 20}, kCardSize, Sprite::Rounded(56), kPaper);
  BuildMiniBoard(card.transform());
  Label& title =
      UIBuilder::AddLabel(card.transform(), "Title", {0, -190}, {840, 120}, ad.title, 72, kInk);
  Label& author =
      UIBuilder::AddLabel(card.transform(), "Author", {0, -290}, {840, 70}, ad.author, 46, kMuted);
  // Both texts come from the catalogue and can be of any length, so they are held to one line
  // each.
  for (Label* label : {&title, &author}) OneLine(*label);
  callToAction =
      &UIBuilder::AddButton(card.transform(), "CallToAction", {0, -470}, {680, 170}, "", kBlue);
  Localised(CaptionOf(*callToAction), ad.CallToAction());
  callToAction->onClick.Subscribe([this] { PressCallToAction(); });
}

// Four columns of black tiles falling for ever: the game itself, playing in the ad.
void HouseAdView::BuildMiniBoard(Transform& card) {
  Image& board =
      UIBuilder::AddImage(card, "Board", {0, 250}, kBoardSize, Sprite::Rounded(28), Color::White());
  // The strip of tiles is 8 × 320 = 2560 units high in a board of 640, so what lies outside the
  // board has to be clipped.
  board.gameObject().AddComponent<RectMask>();
  const float column = kBoardSize.x / kColumns;
  // Starts at 1 because only the inner borders are drawn. Columns are 190 wide, so the lines stand
  // at x = -190, 0 and 190.
  for (int line = 1; line < kColumns; ++line) {
    UIBuilder::AddImage(board.transform(), "Line", {-kBoardSize.x / 2 + line * column, 0},
                        {4, kBoardSize.y}, Sprite::Solid(), kColumnLine);
  }
  GameObject& strip = UIBuilder::Node(board.transform(), "Tiles", {0, 0}, {10, 10});
  const int rows = 2 * static_cast<int>(std::size(kPattern));  // two loops, for a seamless wrap
  for (int row = 0; row < rows; ++row) {
    // Row 5 takes kPattern[1], column 3, and so sits at x = -380 + 3.5 × 190 = 285 and y = -320 +
    // 5.5 × 320 = 1440. One loop later it is at 1440 - 1280 = 160, exactly where row 1 began, so
    // the jump back to the start does not show.
    const int col = kPattern[row % std::size(kPattern)];
    const Vector2 at{-kBoardSize.x / 2 + (col + 0.5f) * column,
                     -kBoardSize.y / 2 + (row + 0.5f) * kRowHeight};
    // The first tile of each loop is blue. Rows 0 and 4 both get it, which the seamless wrap
    // needs.
    const Color color = row % std::size(kPattern) == 0 ? kBlue : kInk;
    UIBuilder::AddImage(strip.transform(), "Tile", at, {column - 12, kRowHeight - 12},
                        Sprite::Rounded(14), color);
  }
  // The tween's callback keeps this raw pointer, so the tween is linked to the strip that owns the
  // transform.
  Transform* moving = &strip.transform();
  const float loop = kRowHeight * static_cast<float>(std::size(kPattern));
  engine()
      .Service<TweenManager>()
      .FromTo<float>(0, -loop, kLoopSeconds, [moving](float y) { moving->localPosition.y = y; })
      .SetLoops(-1)
      .SetUnscaled()
      .SetLink(strip);
}

// Both full-screen kinds get the close button. A rewarded video leaves it active from the start,
// while an interstitial hides it behind a countdown ring of the same place and size until
// WaitToClose swaps the two.
void HouseAdView::BuildCorner(Transform& canvas) {
  closeButton = &UIBuilder::AddButton(canvas, "Close", kCorner, kCornerSize, "×", kRing);
  Label& cross = CaptionOf(*closeButton);
  cross.fontSize = 84;
  // The cross of the Latin font, whatever the language's font is.
  cross.font = engine().Service<FontLibrary>().Load(kCrossFont);
  closeButton->onClick.Subscribe([this] { Close(); });
  if (options.kind != Kind::Interstitial) return;
  // The interstitial's corner counts down until it can be closed.
  closeButton->gameObject().SetActive(false);
  Image& ring = UIBuilder::AddImage(canvas, "CloseIn", kCorner, kCornerSize,
                                    Sprite::Rounded(kCornerSize.x / 2), kRing);
  // The label is a child of the ring, and WaitToClose relies on that: it hides the label's parent
  // to remove both.
  countdown =
      &UIBuilder::AddLabel(ring.transform(), "Label", {0, 0}, kCornerSize, "", 56, kMutedLight);
}

void HouseAdView::BuildBanner(Transform& canvas) {
  // The strip's centre lies half its height inside the screen's edge: on a canvas 1920 high, 960 -
  // 95 = 865, negated for the bottom.
  const float edge = Canvas::kReferenceSize.y / 2 - kBannerSize.y / 2;
  const float y = options.position == EAdPosition::Top ? edge : -edge;
  Image& strip = UIBuilder::AddImage(canvas, "Banner", {0, y}, kBannerSize, Sprite::Solid(), kInk);
  CanvasAnchor::Pin(strip.gameObject(), options.position == EAdPosition::Top
                                            ? CanvasAnchor::Edge::Top
                                            : CanvasAnchor::Edge::Bottom);
  Transform& at = strip.transform();
  // The icon: a corner of the board with two tiles.
  Image& icon =
      UIBuilder::AddImage(at, "Icon", {-450, 0}, {136, 136}, Sprite::Rounded(22), Color::White());
  UIBuilder::AddImage(icon.transform(), "Tile", {-30, 22}, {56, 80}, Sprite::Rounded(8), kInk);
  UIBuilder::AddImage(icon.transform(), "Tile", {30, -22}, {56, 80}, Sprite::Rounded(8), kBlue);
  Image& tag = UIBuilder::AddImage(at, "AdTag", {-284, 36}, {140, 42}, Sprite::Rounded(12), kGold);
  Localised(UIBuilder::AddLabel(tag.transform(), "Label", {0, 0}, {140, 42}, "", 22, kInk),
            "ad_tag");
  // The title starts at x = 0 - 210 = -210, just right of the tag, which ends at -214. The author
  // line below starts at -74 - 280 = -354, level with the tag's left edge. Changing a width moves
  // these edges, since positions are centres.
  Label& title = UIBuilder::AddLabel(at, "Title", {0, 36}, {420, 70}, ad.title, 46);
  Label& author =
      UIBuilder::AddLabel(at, "Author", {-74, -36}, {560, 56}, ad.author, 36, kMutedLight);
  for (Label* label : {&title, &author}) {
    label->align = TextAlign::Left;
    OneLine(*label);
  }
  callToAction = &UIBuilder::AddButton(at, "CallToAction", {388, 0}, {250, 130}, "", kBlue);
  Localised(CaptionOf(*callToAction), ad.CallToAction());
  callToAction->onClick.Subscribe([this] { PressCallToAction(); });
}

// A banner has no timer; it stays until it is closed from outside.
void HouseAdView::Start() {
  if (options.kind == Kind::Interstitial) StartTask(WaitToClose());
  if (options.kind == Kind::RewardedVideo) StartTask(RunCountdown());
}

// Shows the remaining seconds rounded up and shortens the last wait: a delay of 2.5 shows 3 and 2
// for a second each, then 1 for half a second. A delay of zero or less skips the loop and shows
// the button at once.
Task HouseAdView::WaitToClose() {
  for (double left = options.closeDelay; left > 0; left -= 1) {
    countdown->text = std::to_string(static_cast<int>(std::ceil(left)));
    co_await RealSeconds(std::min(left, 1.0));
  }
  countdown->transform().parent()->gameObject().SetActive(false);
  closeButton->gameObject().SetActive(true);
  Image* face = closeButton->gameObject().GetComponent<Image>();
  // The button's own opacity is remembered before it is cleared, so that the fade ends at the
  // see-through look it was built with.
  const float alpha = face->color.a;
  face->color.a = 0;
  engine().Service<TweenManager>().Fade(*face, alpha, 0.25).SetUnscaled();
}

// Elapsed time is measured from a fixed start instead of summed per frame, so slow frames add no
// drift. With 15 seconds, 3.75 elapsed gives a bar at 0.25 and a text of 12.
Task HouseAdView::RunCountdown() {
  const double start = engine().time().realtimeSinceStartup;
  double elapsed = 0;
  while (elapsed < options.videoSeconds) {
    co_await NextFrame();
    elapsed = engine().time().realtimeSinceStartup - start;
    CountdownText(*countdown, options.videoSeconds - elapsed);
    progress->fillAmount = static_cast<float>(std::min(1.0, elapsed / options.videoSeconds));
  }
  // Set before onCompleted is raised, so a listener that asks isCompleted gets true. The ad stays
  // on screen afterwards until the player closes it.
  completed_ = true;
  countdown->text = engine().Service<Localization>().Get("ad_reward_earned");
  countdown->color = kGold;
  onCompleted.Raise();
}

// A banner stays up after a press. A full-screen ad closes first, so onClosed reaches its
// listeners before onCallToAction.
void HouseAdView::PressCallToAction() {
  if (options.kind != Kind::Banner) Close();
  onCallToAction.Raise();
}

// Meant for full-screen views: a banner has no closeButton, and the pointer is dereferenced for
// every kind but the rewarded video.
void HouseAdView::HandleBackKey() {
  const bool closable =
      options.kind == Kind::RewardedVideo || closeButton->gameObject().activeSelf();
  if (closable) Close();
}

void HouseAdView::Close() {
  if (closed_) return;
  // Set before anything else, so a listener of onClosed that calls Close again returns at once and
  // the event is raised a single time.
  closed_ = true;
  // Stopping the countdown here means a video closed early never raises onCompleted, and
  // isCompleted stays false.
  StopAllTasks();
  engine().Destroy(gameObject());
  onClosed.Raise();
}

}  // namespace keystride
