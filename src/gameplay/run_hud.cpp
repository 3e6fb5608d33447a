#include "gameplay/run_hud.h"

#include <array>
#include <string>

#include "gameplay/info_tile.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/record_view.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/canvas_group.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"

namespace keystride {
namespace {

struct Courage {
  const char* key;
  Color color;
};
constexpr std::array<Courage, 5> kCourages{{
    {"maingame_courage_perfect", Color::Rgb(0xe5484d)},
    {"maingame_courage_great", Color::Rgb(0x2f6fd6)},
    {"maingame_courage_nice", Color::Rgb(0x2e9d5b)},
    {"maingame_courage_cool", Color::Rgb(0x8e4ec6)},
    {"maingame_courage_awesome", Color::Rgb(0xd97a00)},
}};

constexpr float kIconSize = 88;
constexpr float kIconStep = 112;

// A halo of the board's colour around a text's glyphs.
Label& Halo(Label& label, float width) {
  label.outlineWidth = width;
  label.outlineColor = BoardPrefabs::kBoard;
  return label;
}

// Three icons, each a dim one with its lit copy on top; the lit copies are the row's items.
// The icons keep the Latin font, the one that has both glyphs, whatever the language.
RecordView& MakeRecordRow(Transform& canvas, const char* name, const char* glyph, Color lit) {
  auto font = canvas.gameObject().engine().Service<FontLibrary>().Load("Fonts/fontLatin");
  GameObject& row =
      UIBuilder::Node(canvas, name, {0, RunHud::RECORD_Y}, {3 * kIconStep, kIconStep});
  RecordView& view = row.AddComponent<RecordView>();
  view._canvasGroup = &row.AddComponent<CanvasGroup>();
  for (int i = 0; i < 3; ++i) {
    const Vector2 at{kIconStep * static_cast<float>(i - 1), 0};
    Label& off = UIBuilder::AddLabel(row.transform(), "Off", at, {kIconStep, kIconStep}, glyph,
                                     kIconSize, RunHud::kIconOff);
    Label& on = UIBuilder::AddLabel(off.transform(), "On", {0, 0}, {kIconStep, kIconStep}, glyph,
                                    kIconSize, lit);
    off.font = on.font = font;
    Halo(off, 5);
    view._recordItems.push_back(&on.gameObject());
    on.gameObject().SetActive(false);
  }
  row.SetActive(false);
  return view;
}

}  // namespace

void RunHud::Build(Transform& canvas, KeystrideGamePlay& run) {
  BuildScore(canvas, run);
  BuildRecordRows(canvas, run);
  BuildBanners(canvas, run);
  BuildStartOverlay(canvas, run);
}

void RunHud::BuildScore(Transform& canvas, KeystrideGamePlay& run) {
  run._txtScoreDisplay =
      &Halo(UIBuilder::AddLabel(canvas, "Score", {0, SCORE_Y}, {600, 150}, "0", 120, kScore), 8);
  Label& courage =
      Halo(UIBuilder::AddLabel(canvas, "Courage", {0, COURAGE_Y}, {1000, 110}, "", 72, kInk), 7);
  courage.wrap = false;
  courage.shrinkToFit = true;  // a long word in another language stays in its place
  run._txtCourage = &courage;
  const Localization& texts = canvas.gameObject().engine().Service<Localization>();
  run._strCourages.clear();
  run._courageColors.clear();
  for (const Courage& courage : kCourages) {
    run._strCourages.push_back(texts.Get(courage.key));
    run._courageColors.push_back(courage.color);
  }
}

void RunHud::BuildRecordRows(Transform& canvas, KeystrideGamePlay& run) {
  run._recordviewStars = &MakeRecordRow(canvas, "Stars", STAR, kStar);
  run._recordviewCrowns = &MakeRecordRow(canvas, "Crowns", CROWN, kCrown);
}

void RunHud::BuildBanners(Transform& canvas, KeystrideGamePlay& run) {
  Image& endless =
      UIBuilder::AddImage(canvas, "Endless", {0, ENDLESS_Y}, {680, 100}, Sprite::Rounded(50), kInk);
  endless.raycastTarget = false;
  Label& title = UIBuilder::AddKeyLabel(endless.transform(), "Label", {0, 0}, {620, 100},
                                        "maingame_endless", 52, Color::White());
  title.wrap = false;
  title.shrinkToFit = true;
  endless.gameObject().SetActive(false);
  run._objEndless = &endless.gameObject();

  Image& hint = UIBuilder::AddImage(canvas, "ContinueHint", {0, CONTINUE_HINT_Y}, {760, 110},
                                    Sprite::Rounded(55), kInk.WithAlpha(0.85f));
  hint.raycastTarget = false;  // the touch that plays on goes to the board under it
  UIBuilder::AddKeyLabel(hint.transform(), "Label", {0, 0}, {700, 110}, "maingame_continue_hint",
                         48, Color::White());
  hint.gameObject().SetActive(false);
  run._objContinueHint = &hint.gameObject();

  Button& stop = UIBuilder::AddKeyButton(canvas, "StopAutoPlay", {-380, 860}, {240, 100},
                                         "maingame_stop", kInk);
  stop.onClick.Subscribe([&run] {
    if (run.CurrentState == GameState::AutoPlay) run.StopAutoPlay();
  });
  stop.gameObject().SetActive(false);
  run._objStopAutoPlay = &stop.gameObject();
}

// The song card over the board until the run starts: the title, the best score and room at its
// foot for the listen button. It is opaque, with a border, so the tiles under it do not show
// through; it leaves the start tile's row and the row above it clear.
void RunHud::BuildStartOverlay(Transform& canvas, KeystrideGamePlay& run) {
  GameObject& overlay = UIBuilder::Node(canvas, "StartOverlay", {0, 0}, {10, 10});
  Image& border = UIBuilder::AddImage(overlay.transform(), "CardBorder", {0, CARD_Y}, {788, 428},
                                      Sprite::Rounded(40), BoardPrefabs::kColumnLine);
  border.raycastTarget = false;
  Image& card = UIBuilder::AddImage(overlay.transform(), "Card", {0, CARD_Y}, {780, 420},
                                    Sprite::Rounded(36), Color::White());
  card.raycastTarget = false;
  InfoTile& info = card.gameObject().AddComponent<InfoTile>();
  Label& title = UIBuilder::AddLabel(card.transform(), "Title", {0, 140}, {720, 100}, "", 64, kInk);
  title.wrap = false;
  title.ellipsis = true;
  info._txtSongTitle = &title;
  UIBuilder::AddKeyLabel(card.transform(), "Best", {0, 62}, {720, 56}, "maingame_best", 40, kMuted);
  info._txtHighScore =
      &UIBuilder::AddLabel(card.transform(), "HighScore", {0, 0}, {720, 76}, "0", 60, kScore);
  run._infoTile = &info;
  run._tilesContainer = &overlay;
}

}  // namespace keystride
