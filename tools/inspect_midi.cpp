// keystride-tool inspect-midi: the notes the game extracts from a song file, as JSON.
#include <iostream>

#include "platform/io/midi_file.h"
#include "platform/io/storage.h"
#include "song/midi_parser.h"
#include "tool_command.h"

namespace keystride::tool {
namespace {

// Failures to read or parse are printed here and return 1; a usage error is thrown instead, and
// main prints it and returns 1 as well.
int InspectMidi(const std::vector<std::string>& args) {
  auto files = Positionals(args, {});
  if (files.size() != 1) throw UsageError("needs exactly one FILE");
  auto bytes = Storage::ReadFile(files[0], MidiFile::kMaxFileBytes);
  if (!bytes) {
    std::cerr << "keystride-tool inspect-midi: cannot read " << files[0] << "\n";
    return 1;
  }
  MidiData data;
  std::string error;
  // The null argument stands where render-audio passes its list of wanted tracks. The error text
  // alone decides success, so it must start empty, and stdout stays untouched until parsing has
  // succeeded.
  MidiParser::ParseNotesData(*bytes, data, nullptr, &error);
  if (!error.empty()) {
    std::cerr << "keystride-tool inspect-midi: " << files[0] << ": " << error << "\n";
    return 1;
  }
  WriteJsonText(std::cout, data);
  std::cout << "\n";
  return 0;
}

Registration registration({"inspect-midi", "FILE",
                           "print the tempo, division and notes of every track of a MIDI file",
                           InspectMidi});

}  // namespace
}  // namespace keystride::tool
