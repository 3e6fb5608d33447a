#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/midi/midi_input.h"

class RtMidiIn;

namespace keystride {

// MIDI keyboards through RtMidi: the ALSA sequencer, else JACK (CoreMIDI and WinMM where RtMidi
// has them). The game opens an input port of its own, "Keystride", that any program can connect
// to, and connects itself to the keyboards it finds, looking again every second so that one
// plugged in while the game runs is used at once and one pulled out is reported.
class RtMidiInput : public MidiInput {
 public:
  static constexpr const char* kPortName = "Keystride";
  static constexpr double kRescanSeconds = 1.0;

  // The first MIDI system that opens the game's port; null, with the reason in `problem`, when
  // there is none. `choice` is "auto" (every keyboard found) or part of the one port's name.
  static std::unique_ptr<RtMidiInput> Open(Engine& engine, const std::string& choice,
                                           std::string& problem);
  // A port a keyboard could send from, and the MIDI system it is on.
  struct Port {
    std::string api;
    std::string name;
  };
  // Every such port, on every MIDI system that answers.
  static std::vector<Port> ListPorts();
  ~RtMidiInput() override;

  std::string api() const override { return api_; }
  std::string port() const override { return kPortName; }

 protected:
  void Poll() override;

 private:
  struct Device;

  RtMidiInput(Engine& engine, std::unique_ptr<RtMidiIn> own, std::string choice);
  bool Wanted(const std::string& name) const;
  void Rescan();
  void Listen(RtMidiIn& in);

  std::unique_ptr<RtMidiIn> own_;
  std::string api_;
  std::string choice_;
  std::vector<std::unique_ptr<Device>> devices_;
  double nextScan_ = 0;
};

}  // namespace keystride
