/*
 * Turns the frame's MIDI notes into touches on the board. Route reports unplugged devices,
 * refreshes the touches of held keys, then takes the new notes in order: a key down is aimed by
 * the mode and the tiles in reach, and its touch stays in held_ until the key goes up. chord_
 * gathers keys across calls until a chord tile has them all. Build comes first, since it sets the
 * board and notice that the other methods rely on.
 */
#include "gameplay/midi_key_play.h"

#include <algorithm>

#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/note_names.h"
#include "gameplay/note_simple.h"
#include "gameplay/note_start.h"
#include "gameplay/tile_melody.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/io/localization.h"
#include "platform/midi/midi_input.h"
#include "platform/render/label.h"
#include "platform/render/renderer.h"
#include "platform/time/tween_manager.h"
#include "platform/ui/ui_builder.h"

namespace keystride {
namespace {

constexpr const char* kUnpluggedKey = "maingame_midi_unplugged";
constexpr Vector2 kNoticeAt{0, 560};
constexpr Vector2 kNoticeSize{980, 120};

bool Contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

MidiKeyPlay& MidiKeyPlay::Build(Transform& canvas, InGameUIController& board) {
  Engine& engine = canvas.gameObject().engine();
  GameObject& object = engine.CreateGameObject("MidiKeyPlay", &canvas);
  MidiKeyPlay& keys = object.AddComponent<MidiKeyPlay>();
  keys.board_ = &board;
  keys.notice_ = &UIBuilder::AddLabel(object.transform(), "MidiNotice", kNoticeAt, kNoticeSize, "",
                                      40, Color::White());
  keys.notice_->outlineWidth = 4;
  keys.notice_->outlineColor = Color::Rgb(0x202020);
  keys.notice_->gameObject().SetActive(false);
  return keys;
}

void MidiKeyPlay::Route() {
  auto* midi = engine().FindService<MidiInput>();
  if (!midi) return;
  for (const std::string& device : midi->unplugged()) ShowUnplugged(device);
  // Held keys go before the new notes, so a key pressed below sends Began in this call and its
  // first Stationary in the next.
  for (auto& [key, cover] : held_) {
    cover.phase = TouchPhase::Stationary;
    board_->ProcessControlTouch(&cover);
  }
  if (midi->notes().empty()) return;
  // Read again whenever notes arrive, so a mode changed in the settings applies from the next key;
  // keys already held keep their press.
  mode_ = SavedMidiKeyMode(engine());
  for (const MidiNote& note : midi->notes()) {
    if (note.down()) {
      Press(note);
    } else {
      Release(note.key);
    }
  }
}

void MidiKeyPlay::Reset() {
  // The board gets no Ended phase here; a later key up finds nothing in held_ and is ignored.
  held_.clear();
  chord_.clear();
}

void MidiKeyPlay::Press(const MidiNote& note) {
  Release(note.key);  // a key struck again without its up in between
  const std::optional<BoardPress> press = Aim(note);
  // A key that presses nothing is not held, so its key up does nothing either.
  if (!press) return;
  TouchCover& cover = held_[note.key];
  // One finger id per key keeps held keys apart: key 60 becomes 1048576 + 60 = 1048636.
  cover.fingerId = FINGER_BASE + note.key;
  cover.phase = TouchPhase::Began;
  // MIDI velocity tops out at 127, which gives full volume; 64 gives about 0.5.
  cover.volume = static_cast<float>(note.velocity) / 127.0f;
  board_->Press(*press, &cover);
}

void MidiKeyPlay::Release(int key) {
  auto it = held_.find(key);
  if (it == held_.end()) return;
  it->second.phase = TouchPhase::Ended;
  // The board must get the Ended phase before the erase below destroys the touch.
  board_->ProcessControlTouch(&it->second);
  held_.erase(it);
}

// What the key presses; nothing when it plays nothing (yet). Before the run any key presses the
// start tile.
std::optional<BoardPress> MidiKeyPlay::Aim(const MidiNote& note) {
  const GameState state = board_->Run().CurrentGameStage();
  if (state == GameState::Initialized) return BoardPress::LowestTile();
  if (state != GameState::Playing && state != GameState::Continue) return std::nullopt;
  const std::vector<NoteSimple*> tiles = PlayableTiles();
  // With no tile in reach the key is dropped in all three modes instead of pressing an empty cell.
  if (tiles.empty()) return std::nullopt;
  switch (mode_) {
    case MidiKeyMode::Any:
      return BoardPress::LowestTile();
    case MidiKeyMode::Columns:
      return BoardPress::InColumn(ColumnOfMidiKey(note.key));
    case MidiKeyMode::Notes:
      break;
  }
  return AimAtNote(note, tiles);
}

// The column of the tile whose melody holds the key, once a chord tile has all of its keys; a
// key of no playable tile presses an empty cell of their row.
std::optional<BoardPress> MidiKeyPlay::AimAtNote(const MidiNote& note,
                                                 const std::vector<NoteSimple*>& tiles) {
  for (const NoteSimple* tile : tiles) {
    const std::vector<int> melody = MelodyOf(*tile);
    if (!Contains(melody, note.key)) continue;
    // A partial chord presses nothing until its last key arrives; a tile of one note skips the
    // wait.
    if (melody.size() > 1 && !ChordComplete(note, melody)) return std::nullopt;
    return BoardPress::InColumn(tile->Column());
  }
  // A key outside the playable tiles also discards the chord so far, so its keys must be struck
  // again.
  chord_.clear();
  int empty = 0;
  // Finds the first column that holds no playable tile: tiles in columns 0 and 1 give 2.
  while (std::any_of(tiles.begin(), tiles.end(),
                     [empty](const NoteSimple* tile) { return tile->Column() == empty; })) {
    ++empty;
  }
  return BoardPress::InColumn(empty);
}

// Keys struck longer than the window before this one no longer count toward the chord.
bool MidiKeyPlay::ChordComplete(const MidiNote& note, const std::vector<int>& chord) {
  // Striking a key again replaces its earlier entry, so chord_ holds no key twice and its size can
  // be compared with the chord's. For a chord of two, strikes at 0.00 and 0.05 complete it, while
  // strikes at 0.00 and 0.10 leave just the later one waiting.
  std::erase_if(chord_, [&](const MidiNote& struck) {
    return struck.key == note.key || !Contains(chord, struck.key) ||
           note.arrival - struck.arrival > CHORD_WINDOW;
  });
  chord_.push_back(note);
  if (chord_.size() < chord.size()) return false;
  chord_.clear();
  return true;
}

// The lowest tile still to play, with its chord partner, while it is in view: a key cannot play
// a tile no finger could reach yet.
std::vector<NoteSimple*> MidiKeyPlay::PlayableTiles() const {
  std::vector<NoteSimple*> tiles;
  const NoteSimple* lowest = board_->GetLastNoteCanTouch();
  if (!lowest) return tiles;
  const float top = engine().Service<Renderer>().screenSize().y;
  // The tile's foot is what counts, so a long tile is playable while its upper part is still above
  // the screen.
  if (board_->BoardToScreen({0, lowest->Bottom(), 0}).y > top) return tiles;
  for (NoteSimple* tile : board_->ActiveNotes()) {
    if (tile->IsClickable() && board_->CanTouchNote(*tile)) tiles.push_back(tile);
  }
  return tiles;
}

std::vector<int> MidiKeyPlay::MelodyOf(const NoteSimple& tile) const {
  const auto& level = board_->Run().CachedLevelData();
  // The empty list matches no key, so such a tile cannot be aimed at by note.
  if (!level || !tile.Data()) return {};
  return TileMelody::KeysOf(level->noteData, *tile.Data());
}

void MidiKeyPlay::ShowNoteName(NoteSimple& view) const {
  if (!view.HasKeyName()) return;
  if (SavedMidiKeyMode(engine()) != MidiKeyMode::Notes) {
    // A name shown before the mode changed would otherwise stay on the view.
    view.HideKeyName();
    return;
  }
  const NoteNames names(engine().Service<Localization>().Get(NoteNames::kTextKey));
  std::string text;
  // Joined by spaces: with letter names, keys 60 and 64 read "C4 E4".
  for (int key : MelodyOf(view)) text += (text.empty() ? "" : " ") + names.Name(key);
  view.ShowKeyName(text);
}

void MidiKeyPlay::ShowUnplugged(const std::string& device) {
  std::string text = engine().Service<Localization>().Get(kUnpluggedKey);
  // Text without the placeholder is shown unchanged.
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, device);
  notice_->text = text;
  notice_->gameObject().SetActive(true);
  // The earlier timer has to go, or it would hide this notice before its own three seconds are
  // over.
  noticeHide_.Kill();
  Label* notice = notice_;
  noticeHide_ =
      engine()
          .Service<TweenManager>()
          .DelayedCall(NOTICE_SECONDS, [notice] { notice->gameObject().SetActive(false); })
          .SetLink(gameObject());
}

}  // namespace keystride
