#pragma once

#include <optional>

#include "platform/core/engine.h"
#include "platform/io/json_record.h"

namespace keystride {

// What a script or the page's test follows besides the screens: the MIDI input and the run.
class ScriptState {
 public:
  // {"api", "port", "connected", "devices", "keys"}: the MIDI system, the game's own port on it,
  // whether a keyboard is connected and which, and how keys play tiles.
  static Json Midi(Engine& engine);
  // {"state", "score", "stars", "column"} of the run while the game screen shows it: the
  // column is the tile's that is due next, -1 when none is.
  static std::optional<Json> Run(Engine& engine);
};

}  // namespace keystride
