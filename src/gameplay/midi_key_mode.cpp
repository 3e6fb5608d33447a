/*
 * Turns a key mode into text and back, steps it through a ring, keeps it in the settings as that
 * text, and maps a key number to a column. Loading goes through the parser, so unknown stored text
 * gives `Any`.
 */
#include "gameplay/midi_key_mode.h"

#include <iterator>
#include <string>

#include "platform/core/engine.h"
#include "platform/io/settings.h"

namespace keystride {
namespace {

constexpr const char* kSettingKey = "MidiKeys";
// In enum order, because NextMidiKeyMode uses a mode's value to index this array.
constexpr MidiKeyMode kModes[] = {MidiKeyMode::Any, MidiKeyMode::Columns, MidiKeyMode::Notes};

}  // namespace

std::string_view MidiKeyModeName(MidiKeyMode mode) {
  switch (mode) {
    case MidiKeyMode::Columns:
      return "columns";
    case MidiKeyMode::Notes:
      return "notes";
    case MidiKeyMode::Any:
      break;
  }
  return "any";
}

std::optional<MidiKeyMode> ParseMidiKeyMode(std::string_view name) {
  for (MidiKeyMode mode : kModes) {
    if (MidiKeyModeName(mode) == name) return mode;
  }
  return std::nullopt;
}

MidiKeyMode NextMidiKeyMode(MidiKeyMode mode) {
  // `Notes` is 2, so next is 3, and 3 % 3 wraps to `Any`.
  const auto next = static_cast<size_t>(mode) + 1;
  return kModes[next % std::size(kModes)];
}

MidiKeyMode SavedMidiKeyMode(Engine& engine) {
  const std::string name = engine.Service<Settings>().GetString(kSettingKey, "any");
  return ParseMidiKeyMode(name).value_or(MidiKeyMode::Any);
}

void SaveMidiKeyMode(Engine& engine, MidiKeyMode mode) {
  Settings& settings = engine.Service<Settings>();
  settings.SetString(kSettingKey, std::string(MidiKeyModeName(mode)));
  settings.Save();
}

int ColumnOfMidiKey(int key) {
  int column = 0;
  // Counts the starts at or below the key: 60 passes 53 and 60 but not 67, giving column 2.
  for (int start : kColumnBandStarts) {
    if (key >= start) ++column;
  }
  return column;
}

}  // namespace keystride
