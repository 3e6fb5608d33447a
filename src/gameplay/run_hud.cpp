#include "gameplay/run_hud.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/high_score_manager.h"
#include "gameplay/game_play_effects.h"
#include "gameplay/info_tile.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/record_view.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/canvas_group.h"
#include "platform/render/font_library.h"
#include "platform/render/label.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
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

RunHud& RunHud::Build(Transform& canvas, KeystrideGamePlay& run) {
  RunHud& hud = canvas.gameObject().AddComponent<RunHud>();
  // The score and its banners keep to the screen's top; the song's card stays in the middle.
  Transform& top = CanvasAnchor::AddGroup(canvas, CanvasAnchor::Edge::Top);
  hud.BuildScore(top);
  hud.BuildRecordRows(top);
  hud.BuildBanners(top, run);
  hud.BuildStartOverlay(canvas);
  hud.Attach(run);
  return hud;
}

void RunHud::Attach(KeystrideGamePlay& run) {
  if (attached_) return;
  attached_ = true;
  // The HUD may go before the run: then the events find nobody.
  const Handle<RunHud> self(this);
  run.OnReset.Subscribe([self](const SongDataModel& song) {
    if (self) self->OnReset(song);
  });
  // A practice, like listen mode, scores nothing and ends at the stop button.
  run.OnStarted.Subscribe([self, &run](bool listening) {
    if (self) self->OnStarted(listening || run.Practice());
  });
  // A practice shows its tempo where a run shows its score.
  run.OnPracticeTempo.Subscribe([self](int32_t tempo) {
    if (!self || !self->score) return;
    self->score->gameObject().SetActive(true);
    self->score->text = std::to_string(tempo) + "%";
  });
  run.OnScoreChanged.Subscribe([self](int32_t value, int32_t points) {
    if (self) self->OnScoreChanged(value, points);
  });
  run.OnAward.Subscribe([self](int32_t count) {
    if (self) self->OnAward(count);
  });
  run.OnWaiting.Subscribe([self] {
    if (self) self->OnWaiting();
  });
}

void RunHud::OnReset(const SongDataModel& song) {
  if (stopAutoPlay) stopAutoPlay->SetActive(false);
  if (score) score->gameObject().SetActive(true);
  HideRecord(crowns.Get(), crownsHide_);
  HideRecord(stars.Get(), starsHide_);
  if (score) score->text = "0";
  if (infoTile) {
    infoTile->SetSongInfo(
        song.name, HighScoreManager::Instance().GetHighScore(song.storeID, ScoreType::Score));
  }
  if (startOverlay) startOverlay->SetActive(true);
  if (continueHint) continueHint->SetActive(false);
}

// Before the first tile the song card is still up and says what to do; after it, nothing on a
// still board would.
void RunHud::OnWaiting() {
  const bool cardUp = startOverlay && startOverlay->activeSelf();
  if (continueHint) continueHint->SetActive(!cardUp);
}

void RunHud::OnStarted(bool scoreless) {
  if (scoreless) {
    if (stopAutoPlay) stopAutoPlay->SetActive(true);
    // Nothing is scored, so no score is shown.
    if (score) score->gameObject().SetActive(false);
  }
  if (startOverlay) startOverlay->SetActive(false);
  if (continueHint) continueHint->SetActive(false);
}

void RunHud::OnScoreChanged(int32_t value, int32_t points) {
  if (score) score->text = std::to_string(value);
  if (points <= 0) return;
  const auto count = static_cast<int32_t>(std::min(courageWords.size(), courageColors.size()));
  if (count == 0) return;
  if (effects_) effects_->PlayCourage();
  const int32_t k = engine().random().Range(0, count);
  if (!courage) return;
  courage->text = courageWords[k];
  courage->color = courageColors[k];
}

void RunHud::OnAward(int32_t count) {
  if (count == 3 && endless) {
    GameObject* banner = endless.Get();
    banner->SetActive(true);
    endlessHide_.Kill();
    endlessHide_ = engine()
                       .Service<TweenManager>()
                       .DelayedCall(RECORD_SHOWN, [banner] { banner->SetActive(false); })
                       .SetLink(*banner);
  }
  if (count <= 3) {
    ShowRecordFor(stars.Get(), count, starsHide_);
  } else {
    ShowRecordFor(crowns.Get(), count - 3, crownsHide_);
  }
}

// Fades the row in with `icons` lit and out again RECORD_SHOWN seconds after the latest award.
void RunHud::ShowRecordFor(RecordView* view, int32_t icons, Tween& hide) {
  if (!view) return;
  view->SetVisible(true, RECORD_FADE);
  view->ShowNumRecord(icons);
  hide.Kill();
  hide = engine()
             .Service<TweenManager>()
             .DelayedCall(RECORD_SHOWN, [view] { view->SetVisible(false, RECORD_FADE); })
             .SetLink(view->gameObject());
}

void RunHud::HideRecord(RecordView* view, Tween& hide) {
  hide.Kill();
  if (!view || !view->IsShown()) return;
  view->ShowNumRecord(0);
  view->SetVisible(false, 0);
}

void RunHud::BuildScore(Transform& canvas) {
  score =
      &Halo(UIBuilder::AddLabel(canvas, "Score", {0, SCORE_Y}, {600, 150}, "0", 120, kScore), 8);
  Label& word =
      Halo(UIBuilder::AddLabel(canvas, "Courage", {0, COURAGE_Y}, {1000, 110}, "", 72, kInk), 7);
  word.wrap = false;
  word.shrinkToFit = true;  // a long word in another language stays in its place
  courage = &word;
  const Localization& texts = canvas.gameObject().engine().Service<Localization>();
  courageWords.clear();
  courageColors.clear();
  for (const Courage& entry : kCourages) {
    courageWords.push_back(texts.Get(entry.key));
    courageColors.push_back(entry.color);
  }
}

void RunHud::BuildRecordRows(Transform& canvas) {
  stars = &MakeRecordRow(canvas, "Stars", STAR, kStar);
  crowns = &MakeRecordRow(canvas, "Crowns", CROWN, kCrown);
}

void RunHud::BuildBanners(Transform& canvas, KeystrideGamePlay& run) {
  Image& banner =
      UIBuilder::AddImage(canvas, "Endless", {0, ENDLESS_Y}, {680, 100}, Sprite::Rounded(50), kInk);
  banner.raycastTarget = false;
  Label& title = UIBuilder::AddKeyLabel(banner.transform(), "Label", {0, 0}, {620, 100},
                                        "maingame_endless", 52, Color::White());
  title.wrap = false;
  title.shrinkToFit = true;
  banner.gameObject().SetActive(false);
  endless = &banner.gameObject();

  Image& hint = UIBuilder::AddImage(canvas, "ContinueHint", {0, CONTINUE_HINT_Y}, {760, 110},
                                    Sprite::Rounded(55), kInk.WithAlpha(0.85f));
  hint.raycastTarget = false;  // the touch that plays on goes to the board under it
  UIBuilder::AddKeyLabel(hint.transform(), "Label", {0, 0}, {700, 110}, "maingame_continue_hint",
                         48, Color::White());
  hint.gameObject().SetActive(false);
  continueHint = &hint.gameObject();

  Button& stop = UIBuilder::AddKeyButton(canvas, "StopAutoPlay", {-380, 860}, {240, 100},
                                         "maingame_stop", kInk);
  stop.onClick.Subscribe([&run] {
    if (run.CurrentGameStage() == GameState::AutoPlay) {
      run.StopAutoPlay();
    } else {
      run.StopPractice();
    }
  });
  stop.gameObject().SetActive(false);
  stopAutoPlay = &stop.gameObject();
}

// The song card over the board until the run starts: the title, the best score and room at its
// foot for the listen button. It is opaque, with a border, so the tiles under it do not show
// through; it leaves the start tile's row and the row above it clear.
void RunHud::BuildStartOverlay(Transform& canvas) {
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
  UIBuilder::AddKeyLabel(card.transform(), "Best", {0, 62}, {720, 56}, "maingame_best", 40, kMuted);
  info.SetLabels(title, UIBuilder::AddLabel(card.transform(), "HighScore", {0, 0}, {720, 76}, "0",
                                            60, kScore));
  infoTile = &info;
  startOverlay = &overlay;
}

}  // namespace keystride
