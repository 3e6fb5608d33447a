/*
 * Lets the player edit a PracticePlan for one level. Build makes the widgets and fills the
 * pointers that the other methods use, so it has to come first; OnDataSet then brings the level
 * and the song's remembered plan. An option button or a strip tap changes plan_ or pendingFrom_
 * and calls Show, which redraws the options from those two, so no widget holds a choice of its
 * own. StartPractice hands the level and the plan to PlayPractice.
 */
#include "screens/practice_scene_controller.h"

#include <algorithm>
#include <string>

#include "core/profile_helper.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/render/label.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_anchor.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"
#include "screens/play_song.h"
#include "screens/practice_strip.h"
#include "screens/scene_manager.h"
#include "screens/screen_style.h"
#include "song/song_tiles.h"

namespace keystride {
namespace {

using S = ScreenStyle;
using Section = PracticePlan::Section;

constexpr float kLeft = -250;
constexpr float kRight = 250;
constexpr float kRowWidth = 440;
constexpr float kRowGap = 125;
constexpr float kRowHeight = 115;
// The strip's centre, low enough for its parts to clear the option rows: the last row's button is
// centred at 400 - 5 * 125 = -225 and ends at -282.5, while the parts are centred at -445 + 105 =
// -340 and start at -296.
constexpr float kStripY = -445;

// The song's tiles: its ready-made resource, else its cache, else a preparation of the level's
// notes (well under a millisecond for a song); 0 for a level without notes, and the strip stays
// empty.
int32_t TileCount(const LevelDataModel& level) {
  const SongDataModel& song = *level.songData;
  if (auto ready = SongTiles::ReadyMade(song)) return static_cast<int32_t>(ready->titledata.size());
  if (auto cached = SongTiles::Cached(song)) return static_cast<int32_t>(cached->size());
  // Preparing the tiles needs notes and a positive tick length; the two lookups above come first
  // and return without this check.
  if (level.noteData.empty() || song.tickPerTile <= 0) return 0;
  return static_cast<int32_t>(
      SongTiles::PrepareNow(level, SongTiles::Limits(song.tickPerTile)).tiles.size());
}

Label& RowName(Transform& page, const char* key, float y) {
  Label& name =
      S::AddText(page, std::string("Name_") + key, {kLeft, y}, {kRowWidth, 100}, 44, S::kInk, key);
  name.wrap = false;
  name.shrinkToFit = true;
  return name;
}

Button& RowButton(Transform& page, const char* name, float y) {
  Button& button = S::AddButton(page, name, {kRight, y}, {kRowWidth, kRowHeight}, "", S::kMuted);
  Label& caption = S::CaptionOf(button);
  caption.wrap = false;
  caption.shrinkToFit = true;
  return button;
}

const char* SectionKey(const PracticePlan& plan) {
  switch (plan.section) {
    case Section::All:
      return "practice_section_all";
    case Section::First:
      return "practice_section_1";
    case Section::Second:
      return "practice_section_2";
    case Section::Third:
      return "practice_section_3";
    case Section::Tiles:
      return "practice_section_tiles";
  }
  // A section that the switch doesn't name reads as the whole song.
  return "practice_section_all";
}

}  // namespace

SceneController& PracticeSceneController::Build(GameObject& root) {
  auto& screen = root.AddComponent<PracticeSceneController>();
  S::AddBackground(root.transform());
  Transform& page = root.transform();
  Transform& top = CanvasAnchor::AddGroup(page, CanvasAnchor::Edge::Top);
  UIBuilder::AddKeyLabel(top, "Heading", {0, 640}, {960, 110}, "practice_title", 64, S::kInk);
  screen.song_ = &UIBuilder::AddLabel(top, "Song", {0, 545}, {960, 80}, "", 48, S::kMuted);
  screen.song_->wrap = false;
  screen.song_->shrinkToFit = true;
  UIBuilder::AddImage(page, "Card", {0, 0}, {1000, 1000}, Sprite::Rounded(S::kCardRadius),
                      S::kCard);

  // Rows go down from here, kRowGap apart: the tempo at 400, then the five of the table at 275,
  // 150, 25, -100 and -225.
  float y = 400;
  RowName(page, "practice_tempo", y);
  Button& down =
      S::AddButton(page, "TempoDown", {kRight - 160, y}, {kRowHeight, kRowHeight}, "", S::kMuted);
  S::CaptionOf(down).text = "-";
  Button& up =
      S::AddButton(page, "TempoUp", {kRight + 160, y}, {kRowHeight, kRowHeight}, "", S::kMuted);
  S::CaptionOf(up).text = "+";
  screen.tempo_ = &UIBuilder::AddLabel(page, "Tempo", {kRight, y}, {180, 100}, "", 52, S::kInk);
  down.onClick.Subscribe([&screen] { screen.ChangeTempo(-1); });
  up.onClick.Subscribe([&screen] { screen.ChangeTempo(1); });

  // Member pointers let one loop store each button in its field and connect its method. A new row
  // also needs its caption written in Show.
  struct Row {
    const char* key;
    const char* name;
    Button* PracticeSceneController::*field;
    void (PracticeSceneController::*action)();
  };
  const Row rows[] = {
      {"practice_section", "Section", &PracticeSceneController::section_,
       &PracticeSceneController::NextSection},
      {"practice_ladder", "Ladder", &PracticeSceneController::ladder_,
       &PracticeSceneController::NextLadder},
      {"practice_wait", "Wait", &PracticeSceneController::wait_,
       &PracticeSceneController::ToggleWait},
      {"practice_accompaniment", "Accompaniment", &PracticeSceneController::accompaniment_,
       &PracticeSceneController::ToggleAccompaniment},
      {"practice_metronome", "Metronome", &PracticeSceneController::metronome_,
       &PracticeSceneController::ToggleMetronome},
  };
  for (const Row& row : rows) {
    y -= kRowGap;
    RowName(page, row.key, y);
    Button& button = RowButton(page, row.name, y);
    screen.*row.field = &button;
    // The action is copied into the handler, since `rows` is gone once Build returns; `screen` is
    // held by reference and has to outlive the handler.
    button.onClick.Subscribe([&screen, action = row.action] { (screen.*action)(); });
  }
  screen.strip_ = &PracticeStrip::Build(page, {0, kStripY});
  screen.strip_->OnTileTapped.Subscribe([&screen](int32_t number) { screen.ChooseTile(number); });
  Transform& foot = CanvasAnchor::AddGroup(page, CanvasAnchor::Edge::Bottom);
  Button& back =
      S::AddButton(foot, "Back", {-250, -610}, {440, S::kTouch}, "result_home", S::kMuted);
  Button& start =
      S::AddButton(foot, "Start", {250, -610}, {440, S::kTouch}, "practice_start", S::kAccent);
  for (Button* button : {&back, &start}) {
    Label& caption = S::CaptionOf(*button);
    caption.wrap = false;
    caption.shrinkToFit = true;
  }
  back.onClick.Subscribe([&screen] { screen.Back(); });
  start.onClick.Subscribe([&screen] { screen.StartPractice(); });
  return screen;
}

void PracticeSceneController::OnDataSet(const std::any& data) {
  // The pointer form of any_cast gives null for data of another type instead of throwing, so unfit
  // data, a null level or a level without a song leaves the screen as it was.
  const auto* level = std::any_cast<std::shared_ptr<LevelDataModel>>(&data);
  if (!level || !*level || !(*level)->songData) return;
  level_ = *level;
  // The options last chosen for this song, else the defaults.
  std::string ignored;
  const std::string remembered =
      ProfileHelper::Instance().PracticeOptions(level_->songData->storeID);
  plan_ = PracticePlan::Parse(remembered, ignored).value_or(PracticePlan{});
  song_->text = level_->songData->name;
  // The count goes in before Show, because SetTileCount clears the strip's lights and Show then
  // puts back the remembered range.
  strip_->SetTileCount(TileCount(*level_));
  Show();
}

void PracticeSceneController::Show() {
  const Localization& texts = engine().Service<Localization>();
  auto onOff = [&texts](bool on) { return texts.Get(on ? "practice_on" : "practice_off"); };
  tempo_->text = std::to_string(plan_.tempo) + "%";
  std::string section = texts.Get(SectionKey(plan_));
  // A pending first tap takes precedence over plan_.section, which keeps the previous choice until
  // the second tap.
  if (pendingFrom_ > 0) {
    section = S::FillIn(texts.Get("practice_section_from"), std::to_string(pendingFrom_));
  } else if (plan_.section == Section::Tiles) {
    section += " " + std::to_string(plan_.fromTile) + "-" + std::to_string(plan_.toTile);
  }
  S::CaptionOf(*section_).text = section;
  // The chosen tiles light up on the strip, and the first one tapped while the second awaits.
  if (pendingFrom_ > 0) {
    strip_->Light(pendingFrom_, pendingFrom_);
  } else if (plan_.section == Section::Tiles) {
    strip_->Light(plan_.fromTile, plan_.toTile);
  } else {
    strip_->Light(0, 0);
  }
  S::CaptionOf(*ladder_).text =
      plan_.ladder > 0 ? "+" + std::to_string(plan_.ladder) + "%" : texts.Get("practice_off");
  S::CaptionOf(*wait_).text = onOff(plan_.wait);
  S::CaptionOf(*accompaniment_).text = onOff(plan_.accompaniment);
  S::CaptionOf(*metronome_).text = onOff(plan_.metronome);
  // A choice that changes the song from how it plays normally stands out.
  const std::pair<Button*, bool> marked[] = {{section_, plan_.section != Section::All},
                                             {ladder_, plan_.ladder > 0},
                                             {wait_, plan_.wait},
                                             {accompaniment_, !plan_.accompaniment},
                                             {metronome_, plan_.metronome}};
  // Both colours are written each time, so an option put back to normal loses its accent. The
  // accompaniment's test is inverted, as normal play has it on.
  for (auto [button, changed] : marked) {
    if (auto* face = button->gameObject().GetComponent<Image>()) {
      face->color = changed ? S::kAccent : S::kMuted;
    }
  }
}

void PracticeSceneController::ChangeTempo(int steps) {
  plan_.tempo = std::clamp(plan_.tempo + steps * PracticePlan::TEMPO_STEP, PracticePlan::MIN_TEMPO,
                           PracticePlan::MAX_TEMPO);
  Show();
}

// Goes round the fixed sections: All, First, Second, Third and All again. Tiles is not in kOrder,
// so find returns the end and a tile range gives way to All.
void PracticeSceneController::NextSection() {
  static constexpr Section kOrder[] = {Section::All, Section::First, Section::Second,
                                       Section::Third};
  const auto* at = std::find(std::begin(kOrder), std::end(kOrder), plan_.section);
  // Drops a half-made tile choice; otherwise Show would keep showing the pending tile in place of
  // the new section, and the next tap would count as the second.
  pendingFrom_ = 0;
  plan_.section = at == std::end(kOrder) || at + 1 == std::end(kOrder) ? kOrder[0] : at[1];
  Show();
}

// Tile numbers start at 1, which leaves 0 free to mean that no first tap is pending. Tapping 9 and
// then 4 stores 9 in pendingFrom_, then makes the section 4 to 9; tapping 9 twice makes a section
// of that one tile.
void PracticeSceneController::ChooseTile(int32_t number) {
  if (pendingFrom_ == 0) {
    pendingFrom_ = number;
  } else {
    plan_.section = Section::Tiles;
    plan_.fromTile = std::min(pendingFrom_, number);
    plan_.toTile = std::max(pendingFrom_, number);
    pendingFrom_ = 0;
  }
  Show();
}

void PracticeSceneController::NextLadder() {
  // Goes 0, 5, 10 and back to 0; a value other than 0 or 5 also goes to 0.
  plan_.ladder = plan_.ladder == 0 ? 5 : plan_.ladder == 5 ? 10 : 0;
  Show();
}

void PracticeSceneController::ToggleWait() {
  plan_.wait = !plan_.wait;
  Show();
}

void PracticeSceneController::ToggleAccompaniment() {
  plan_.accompaniment = !plan_.accompaniment;
  Show();
}

void PracticeSceneController::ToggleMetronome() {
  plan_.metronome = !plan_.metronome;
  Show();
}

void PracticeSceneController::StartPractice() {
  // level_ is null until OnDataSet accepts a level. PlayPractice takes its own shared copy, so
  // level_ stays set.
  if (!level_) return Back();
  PlayPractice(level_, plan_);
}

void PracticeSceneController::Back() {
  SceneManager::Instance().OpenScene(Scenes::HomeUI, {}, false);
}

}  // namespace keystride
