// A song file from the network: the MIDI reader and the note extraction.
#include "fuzz_target.h"
#include "platform/io/midi_file.h"
#include "song/midi_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::string error;
  keystride::MidiFile::Parse(bytes, &error);
  keystride::MidiData notes;
  keystride::MidiParser::ParseNotesData(bytes, notes, nullptr, &error);
  return 0;
}
