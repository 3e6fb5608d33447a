// keystride-tool midi-ports: the MIDI ports the game would see, on every MIDI system there is.
#include <iostream>

#include "backends/rtmidi/rtmidi_input.h"
#include "backends/sdl/stderr_capture.h"
#include "platform/io/json_record.h"
#include "tool_command.h"

namespace keystride::tool {
namespace {

int MidiPorts(const std::vector<std::string>& args) {
  if (!Positionals(args, {}).empty()) throw UsageError("midi-ports takes no arguments");
  std::vector<RtMidiInput::Port> ports;
  {
    StderrCapture capture;  // ALSA's and JACK's own complaints when they are not there
    ports = RtMidiInput::ListPorts();
  }
  auto list = Json::array();
  for (const auto& port : ports) list.push_back({{"api", port.api}, {"name", port.name}});
  std::cout << Json{{"ports", list}}.dump(2) << "\n";
  if (ports.empty()) std::cerr << "keystride-tool: no MIDI port found\n";
  return 0;
}

const Registration registration({"midi-ports", "",
                                 "Lists the MIDI ports a keyboard could play the game from "
                                 "(ALSA sequencer, JACK).",
                                 MidiPorts});

}  // namespace
}  // namespace keystride::tool
