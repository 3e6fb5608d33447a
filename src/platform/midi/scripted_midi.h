#pragma once

#include <string>
#include <utility>

#include "platform/midi/midi_input.h"

namespace keystride {

// MIDI from code, for tests and headless runs: what is reported between two frames appears in
// the next frame, exactly as a keyboard's events would.
class ScriptedMidi : public MidiInput {
 public:
  // `api` names it in a dump: "scripted", or "none" where it stands in for a missing system.
  explicit ScriptedMidi(Engine& engine, std::string api = "scripted")
      : MidiInput(engine), api_(std::move(api)) {}

  void NoteOn(int key, int velocity = 100) { NoteReported(key, velocity); }
  void NoteOff(int key) { NoteReported(key, 0); }
  void Plug(const std::string& device) { DeviceConnected(device); }
  void Unplug(const std::string& device) { DeviceDisconnected(device); }

  std::string api() const override { return api_; }

 private:
  std::string api_;
};

}  // namespace keystride
