#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keystride {

class Engine;

// How the keys of a MIDI keyboard play the board. `Any`: every key plays the lowest tile due.
// `Columns`: four bands of keys around middle C press the four columns. `Notes`: each tile wants
// the key of its first melody note (a chord tile all of its notes at once).
enum class MidiKeyMode { Any, Columns, Notes };

// The mode's name on the command line, in the settings and in a script's dump.
std::string_view MidiKeyModeName(MidiKeyMode mode);
std::optional<MidiKeyMode> ParseMidiKeyMode(std::string_view name);
// The mode after `mode` in the settings row's turn: any, columns, notes, any again.
MidiKeyMode NextMidiKeyMode(MidiKeyMode mode);

// The mode the player chose, kept in the settings store; `Any` until one is chosen.
MidiKeyMode SavedMidiKeyMode(Engine& engine);
void SaveMidiKeyMode(Engine& engine, MidiKeyMode mode);

// The column a key presses in `Columns` mode: below F3, F3 to B3, C4 (middle C) to F♯4, G4 and
// above.
int ColumnOfMidiKey(int key);
inline constexpr int kColumnBandStarts[] = {53, 60, 67};

}  // namespace keystride
