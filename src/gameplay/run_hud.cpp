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

constexpr float kIconSize = 96;
constexpr float kIconStep = 120;

// Three icons, each a dim one with its lit copy on top; the lit copies are the row's items.
// The icons keep the Latin font, the one that has both glyphs, whatever the language.
RecordView& MakeRecordRow(Transform& canvas, const char* name, const char* glyph, Color lit) {
  auto font = canvas.gameObject().engine().Service<FontLibrary>().Load("Fonts/fontLatin");
  GameObject& row = UIBuilder::Node(canvas, name, {0, 660}, {3 * kIconStep, kIconStep});
  RecordView& view = row.AddComponent<RecordView>();
  view._canvasGroup = &row.AddComponent<CanvasGroup>();
  for (int i = 0; i < 3; ++i) {
    const Vector2 at{kIconStep * static_cast<float>(i - 1), 0};
    Label& off = UIBuilder::AddLabel(row.transform(), "Off", at, {kIconStep, kIconStep}, glyph,
                                     kIconSize, RunHud::kIconOff);
    Label& on = UIBuilder::AddLabel(off.transform(), "On", {0, 0}, {kIconStep, kIconStep}, glyph,
                                    kIconSize, lit);
    off.font = on.font = font;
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
      &UIBuilder::AddLabel(canvas, "Score", {0, 800}, {600, 160}, "0", 120, kScore);
  run._txtCourage = &UIBuilder::AddLabel(canvas, "Courage", {0, 540}, {900, 120}, "", 76, kInk);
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
  Image& endless = UIBuilder::AddImage(canvas, "Endless", {0, 200}, {680, 130}, Sprite::Rounded(40),
                                       kInk.WithAlpha(0.85f));
  endless.raycastTarget = false;
  UIBuilder::AddKeyLabel(endless.transform(), "Label", {0, 0}, {680, 130}, "maingame_endless", 60,
                         Color::White());
  endless.gameObject().SetActive(false);
  run._objEndless = &endless.gameObject();

  Button& stop = UIBuilder::AddKeyButton(canvas, "StopAutoPlay", {-380, 860}, {240, 100},
                                         "maingame_stop", kInk);
  stop.onClick.Subscribe([&run] {
    if (run.CurrentState == GameState::AutoPlay) run.StopAutoPlay();
  });
  stop.gameObject().SetActive(false);
  run._objStopAutoPlay = &stop.gameObject();
}

// The song card over the board until the run starts: the title and the best score.
void RunHud::BuildStartOverlay(Transform& canvas, KeystrideGamePlay& run) {
  GameObject& overlay = UIBuilder::Node(canvas, "StartOverlay", {0, 0}, {10, 10});
  Image& card = UIBuilder::AddImage(overlay.transform(), "Card", {0, 360}, {780, 340},
                                    Sprite::Rounded(36), Color::White().WithAlpha(0.94f));
  card.raycastTarget = false;
  InfoTile& info = card.gameObject().AddComponent<InfoTile>();
  info._txtSongTitle =
      &UIBuilder::AddLabel(card.transform(), "Title", {0, 80}, {720, 110}, "", 64, kInk);
  UIBuilder::AddKeyLabel(card.transform(), "Best", {0, -10}, {720, 60}, "maingame_best", 40,
                         kMuted);
  info._txtHighScore =
      &UIBuilder::AddLabel(card.transform(), "HighScore", {0, -80}, {720, 80}, "0", 60, kScore);
  run._infoTile = &info;
  run._tilesContainer = &overlay;
}

}  // namespace keystride
