/*
 * Draws a song's tiles as a scrolling row of numbered marks, with arrows and a row of parts for
 * longer songs. Build makes a fixed set of mark views once, and the ScrollList reuses them as it
 * scrolls. SetTileCount starts a new song: it clears the lit range, resets the list and rebuilds
 * the parts. Light keeps its range in from_ and to_, which InitializeMark and ColourParts read
 * when they pick colours. Taps go out as tile numbers from 1, while the list counts from 0.
 */
#include "screens/practice_strip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/render/rect_mask.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/ui_builder.h"
#include "screens/screen_style.h"

namespace keystride {
namespace {

using S = ScreenStyle;

constexpr float kMarkGap = 12;
constexpr float kPartGap = 8;
constexpr float kNumberSize = 36;
// A view more than the strip shows on each side, so that a scroll never shows a gap.
constexpr int kMarkViews = PracticeStrip::SHOWN_TILES + 2;

// Rounds up, for a value of 0 or more and a positive divisor: 9 by 8 gives (9 + 7) / 8 = 2, and 0
// gives 0.
int32_t CeilDiv(int32_t value, int32_t divisor) {
  return (value + divisor - 1) / divisor;
}

constexpr float kArrowSize = 60;

// Marks are black like the board's tiles; the parts, a stretch each, are light; a lit mark or
// part shows in the accent.
struct Look {
  Color face;
  Color caption;
};
constexpr Look kMark{S::kInk, S::kCard};
constexpr Look kPart{S::kCardLocked, S::kInk};
constexpr Look kLit{S::kAccent, S::kCard};

Button& Numbered(Transform& parent, const std::string& name, Vector2 position, Vector2 size,
                 Color face) {
  Button& button = S::AddButton(parent, name, position, size, "", face);
  Label& caption = S::CaptionOf(button);
  caption.fontSize = kNumberSize;
  caption.wrap = false;
  caption.shrinkToFit = true;
  return button;
}

void Colour(Button& button, const Look& look) {
  if (auto* face = button.gameObject().GetComponent<Image>()) face->color = look.face;
  S::CaptionOf(button).color = look.caption;
}

}  // namespace

PracticeStrip& PracticeStrip::Build(Transform& parent, Vector2 position) {
  Image& back = UIBuilder::AddImage(parent, "Strip", position, {WIDTH, MARK_HEIGHT + kMarkGap},
                                    Sprite::Rounded(8), S::kCard);
  auto& strip = back.gameObject().AddComponent<PracticeStrip>();
  GameObject& viewport = UIBuilder::Node(back.transform(), "StripTiles", {0, 0},
                                         {MARK_PITCH * SHOWN_TILES, MARK_HEIGHT + kMarkGap});
  viewport.AddComponent<RectMask>();
  ScrollList& list = viewport.AddComponent<ScrollList>();
  list.axis = ScrollAxis::Horizontal;
  list.itemSize = MARK_PITCH;
  for (int i = 0; i < kMarkViews; ++i) {
    Button& mark = Numbered(list.content(), "StripTile", {0, 0},
                            {MARK_PITCH - kMarkGap, MARK_HEIGHT}, kMark.face);
    GameObject* view = &mark.gameObject();
    // A view stands for different tiles as the list scrolls, so the tile is looked up at the tap
    // rather than fixed here.
    mark.onClick.Subscribe(
        [&strip, view] { strip.OnTileTapped.Raise(strip.list_->RealIndexOf(*view) + 1); });
    list.AddItem(mark.gameObject());
  }
  list.onInitializeItem = [&strip](GameObject& mark, int /*wrap*/, int real) {
    strip.InitializeMark(mark, real);
  };
  strip.list_ = &list;
  const struct {
    const char* name;
    const char* glyph;
    float x;
    int32_t pages;
  } arrows[] = {{"StripEarlier", "‹", -(WIDTH - MARK_PITCH) / 2, -1},
                {"StripLater", "›", (WIDTH - MARK_PITCH) / 2, 1}};
  for (const auto& arrow : arrows) {
    Button& button = Numbered(back.transform(), arrow.name, {arrow.x, 0},
                              {MARK_PITCH - kMarkGap, MARK_HEIGHT}, S::kMuted);
    Label& caption = S::CaptionOf(button);
    caption.text = arrow.glyph;
    caption.fontSize = kArrowSize;
    // The arrows are the Latin font's, whatever the language's font is.
    caption.font = button.engine().Service<FontLibrary>().Load(S::ICON_FONT);
    button.onClick.Subscribe([&strip, pages = arrow.pages] { strip.TurnPage(pages); });
    strip.arrows_.push_back(&button.gameObject());
  }
  // The parts hang from `parent`, not from the strip, so hiding the strip doesn't hide them;
  // BuildParts has to remove them itself.
  strip.partsRow_ = &UIBuilder::Node(parent, "StripParts", position + Vector2{0, PART_ABOVE},
                                     {WIDTH, PART_HEIGHT})
                         .transform();
  // Comes after list_ and arrows_ are filled, as it uses both, and hides the strip until there are
  // tiles.
  strip.SetTileCount(0);
  return strip;
}

void PracticeStrip::SetTileCount(int32_t count) {
  count_ = std::max(count, 0);
  from_ = to_ = 0;
  gameObject().SetActive(count_ > 0);
  list_->maxIndex = std::max(count_ - 1, 0);
  list_->ResetPositions();
  for (GameObject* arrow : arrows_) arrow->SetActive(count_ > SHOWN_TILES);
  BuildParts();
}

int32_t PracticeStrip::TilesPerPart() const {
  // Aims at one part for each strip's width of tiles, up to MAX_PARTS: 20 tiles make 3 parts of up
  // to 7, and 100 make 10 of 10. The two max calls keep the divisor and the result at 1 or more
  // when there are no tiles.
  const int32_t parts = std::min(MAX_PARTS, CeilDiv(count_, SHOWN_TILES));
  return std::max(CeilDiv(count_, std::max(parts, 1)), 1);
}

// Only a song longer than the strip has parts; at most MAX_PARTS of them, so each stays as
// wide as a mark.
void PracticeStrip::BuildParts() {
  for (Button* part : parts_) engine().Destroy(part->gameObject());
  parts_.clear();
  if (count_ <= SHOWN_TILES) return;
  const int32_t perPart = TilesPerPart();
  // Counted again from perPart, since rounding up can leave fewer parts than planned: 81 tiles aim
  // at 10 parts, get 9 tiles in each and so need 9 parts.
  const int32_t parts = CeilDiv(count_, perPart);
  const float width = WIDTH / static_cast<float>(parts);
  for (int32_t part = 0; part < parts; ++part) {
    const float x = -WIDTH / 2 + width * (static_cast<float>(part) + 0.5f);
    Button& button = Numbered(*partsRow_, "StripPart" + std::to_string(part + 1), {x, 0},
                              {width - kPartGap, PART_HEIGHT}, kPart.face);
    S::CaptionOf(button).text = std::to_string(part * perPart + 1);
    button.onClick.Subscribe([this, part] { ShowPart(part); });
    parts_.push_back(&button);
  }
  ColourParts();
}

void PracticeStrip::InitializeMark(GameObject& mark, int realIndex) {
  const int32_t number = realIndex + 1;
  mark.SetName("StripTile" + std::to_string(number));
  auto* button = mark.GetComponent<Button>();
  if (!button) return;
  S::CaptionOf(*button).text = std::to_string(number);
  // Both looks are set here, because a reused view still has the colours of its last tile.
  Colour(*button, from_ > 0 && number >= from_ && number <= to_ ? kLit : kMark);
}

void PracticeStrip::Light(int32_t from, int32_t to) {
  from_ = from;
  to_ = to;
  list_->RefreshItems();
  ColourParts();
}

void PracticeStrip::ShowPart(int32_t part) {
  list_->ScrollTo(part * TilesPerPart());
}

void PracticeStrip::TurnPage(int32_t pages) {
  // Rounds to the nearest tile, so a page turn starts from a whole one: at position 200, 200 / 92
  // is about 2.2, and a page forward asks for index 10.
  const auto first = static_cast<int32_t>(std::lround(list_->scrollPosition() / MARK_PITCH));
  list_->ScrollTo(first + pages * SHOWN_TILES);
}

void PracticeStrip::ColourParts() {
  const int32_t perPart = TilesPerPart();
  for (size_t i = 0; i < parts_.size(); ++i) {
    const auto first = static_cast<int32_t>(i) * perPart + 1;
    const int32_t last = first + perPart - 1;
    // A part lights when its stretch and the range overlap. With 7 tiles a part, 5 to 9 lights the
    // parts 1-7 and 8-14 but not 15-21.
    Colour(*parts_[i], from_ > 0 && from_ <= last && to_ >= first ? kLit : kPart);
  }
}

}  // namespace keystride
