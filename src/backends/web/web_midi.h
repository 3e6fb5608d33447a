#pragma once

#include <string>

#include "platform/midi/midi_input.h"

namespace keystride {

// MIDI keyboards through the browser's Web MIDI API. Browsers ask the player before they let a
// page hear MIDI, so the page asks at the player's first tap, click or key, not at load; every
// input the browser offers is heard, and inputs plugged in or pulled out later come and go. A
// browser without Web MIDI, or a player who says no, leaves the game as it was, with no message.
class WebMidi : public MidiInput {
 public:
  explicit WebMidi(Engine& engine);
  ~WebMidi() override;

  std::string api() const override { return "web"; }

  // The page's script reports here; what it reports goes to the one WebMidi there is.
  static void Note(int key, int velocity);
  static void Device(const std::string& name, bool connected);
};

}  // namespace keystride
