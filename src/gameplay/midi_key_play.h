#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gameplay/midi_key_mode.h"
#include "gameplay/touch_cover.h"
#include "gameplay/touch_router.h"
#include "platform/core/component.h"
#include "platform/midi/midi_note.h"
#include "platform/time/tween.h"

namespace keystride {

class InGameUIController;
class Label;
class NoteSimple;
class Transform;

// A MIDI keyboard's keys on the board, beside the fingers: each key down is a press of the board
// (the lowest tile, or a column's cell of the lowest row, as the key mode says; see MidiKeyMode)
// held as a finger until the key goes up. The presses go through the board's touch router, so
// they play, hold, resume and fail exactly as a finger would there; the key's velocity sets the
// volume of the notes the tile sounds. A keyboard pulled out is told on screen once.
class MidiKeyPlay : public Component {
 public:
  // A chord tile in `Notes` mode wants all its keys within this many seconds.
  static constexpr double CHORD_WINDOW = 0.080;
  static constexpr double NOTICE_SECONDS = 3;
  // Keys are fingers from here up, far from the device's and the computer keyboard's.
  static constexpr int32_t FINGER_BASE = 1 << 20;

  // On the board's canvas, with its notice line.
  static MidiKeyPlay& Build(Transform& canvas, InGameUIController& board);

  // The frame's keys, after the fingers; the board calls it while it takes touches.
  void Route();
  // The tile view's note name, shown in `Notes` mode only.
  void ShowNoteName(NoteSimple& view) const;
  // Lets go of every held key (a new run).
  void Reset();
  const Label& notice() const { return *notice_; }

 private:
  void Press(const MidiNote& note);
  void Release(int key);
  std::optional<BoardPress> Aim(const MidiNote& note);
  std::optional<BoardPress> AimAtNote(const MidiNote& note, const std::vector<NoteSimple*>& tiles);
  bool ChordComplete(const MidiNote& note, const std::vector<int>& chord);
  std::vector<NoteSimple*> PlayableTiles() const;
  std::vector<int> MelodyOf(const NoteSimple& tile) const;
  void ShowUnplugged(const std::string& device);

  InGameUIController* board_ = nullptr;
  Label* notice_ = nullptr;
  Tween noticeHide_;
  MidiKeyMode mode_ = MidiKeyMode::Any;
  std::unordered_map<int, TouchCover> held_;
  std::vector<MidiNote> chord_;  // the keys of a chord tile struck so far
};

}  // namespace keystride
