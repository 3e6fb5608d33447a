/*
 * Builds the JSON snapshots of the MIDI input and of the current run. Both read the engine's live
 * objects at each call and keep nothing, so two calls in different frames may differ.
 */
#include "script_state.h"

#include <iterator>

#include "gameplay/board_scene.h"
#include "gameplay/counter.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/midi_key_mode.h"
#include "gameplay/note_simple.h"
#include "platform/core/game_object.h"
#include "platform/midi/midi_input.h"

namespace keystride {
namespace {

// Indexed by the number of the run's GameState, so the order here must follow that enum.
constexpr const char* kRunStates[] = {"invalid",  "initialized", "playing", "paused",
                                      "gameOver", "continue",    "autoPlay"};

}  // namespace

Json ScriptState::Midi(Engine& engine) {
  const MidiInput& midi = engine.Service<MidiInput>();
  return {{"api", midi.api()},
          {"port", midi.port()},
          {"connected", midi.connected()},
          {"devices", midi.devices()},
          {"keys", MidiKeyModeName(SavedMidiKeyMode(engine))}};
}

std::optional<Json> ScriptState::Run(Engine& engine) {
  const BoardScene* board = engine.FindObjectOfType<BoardScene>();
  // A board can exist while its object is inactive; that counts as no run.
  if (!board || !board->gameObject().activeInHierarchy()) return std::nullopt;
  const KeystrideGamePlay& run = board->run();
  const auto state = static_cast<size_t>(run.CurrentGameStage());
  const NoteSimple* due = board->board().GetLastNoteCanTouch();
  // Stage 3 reads "paused"; 7 or more lies past the table and reads "invalid".
  return Json{{"state", state < std::size(kRunStates) ? kRunStates[state] : "invalid"},
              {"score", Counter::GetQuantity(Counter::KeyScore)},
              {"stars", run.CurrentNumStar()},
              {"column", due ? due->Column() : -1}};
}

}  // namespace keystride
