// From a MIDI key's arrival (reported as a backend reports it) to the mixer starting the note of
// the tile it plays: the next frame's input, the board's routing of the key in `any` mode, the
// tile, the piano and the audio manager, on the bundled song's board with the null renderer.
// Each iteration's time is that path's; the frames it took are counted too. In the game the key
// also waits for the start of the next frame, and the sound for the device's next buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_world.h"
#include "gameplay/board_scene.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/note_simple.h"
#include "gameplay/note_start.h"
#include "platform/audio/null_audio.h"
#include "platform/core/log.h"
#include "platform/midi/scripted_midi.h"
#include "platform/render/renderer.h"
#include "song/midi_player.h"

namespace keystride {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kGiveUpFrames = 600;

// The lowest tile still to play once it is in view, so that a key plays it.
const NoteSimple* TileDue(BoardScene& scene, Engine& engine) {
  const NoteSimple* lowest = scene.board().GetLastNoteCanTouch();
  if (!lowest) return nullptr;
  const float top = engine.Service<Renderer>().screenSize().y;
  return scene.board().BoardToScreen({0, lowest->Bottom() + 200, 0}).y < top ? lowest : nullptr;
}

// A tile that sounds its first note at once: the second tile of a chord sounds late by design.
bool SoundsAtOnce(const NoteSimple& tile) {
  return tile.data && !tile.data->notes.empty() && tile.data->soundDelay <= 0;
}

void BM_MidiKeyToMixer(benchmark::State& state) {
  Log::SetTerminalLevel(LogLevel::Error);
  bench::BenchWorld world("midi");
  Engine& engine = world.engine();
  BoardSongFile song;
  song.midi = bench::ContentFile("songs/ode_to_joy.mid").string();
  song.tickPerTile = 480;
  std::string error;
  BoardScene* scene = BoardScene::Install(engine, song, error);
  if (!scene) return state.SkipWithError(error.c_str());
  auto& midi = static_cast<ScriptedMidi&>(engine.Service<MidiInput>());
  auto& audio = static_cast<NullAudio&>(engine.Service<AudioDevice>());
  auto settle = [&](auto done) {
    for (int i = 0; i < kGiveUpFrames && !done(); ++i) world.Frame();
    return done();
  };
  if (!settle([&] {
        return scene->ready() && MidiPlayer::Instance().IsInitialized() &&
               scene->board().StartTile().isClickable;
      })) {
    return state.SkipWithError("the song or the piano did not load");
  }
  midi.NoteOn(21);
  world.Frame();
  midi.NoteOff(21);
  world.Frame();
  if (scene->run().CurrentGameStage() != GameState::Playing) {
    return state.SkipWithError("the start tile did not start the run");
  }
  int64_t frames = 0;
  for (auto _ : state) {
    const NoteSimple* due = nullptr;
    while (settle([&] { return (due = TileDue(*scene, engine)) != nullptr; }) &&
           !SoundsAtOnce(*due)) {
      midi.NoteOn(62, 100);  // played, but not timed
      world.Frame();
      midi.NoteOff(62);
      world.Frame();
    }
    if (!due) return state.SkipWithError("no tile came into view");
    const size_t before = audio.played().size();
    const auto start = SteadyClock::now();
    midi.NoteOn(60, 100);
    while (audio.played().size() == before) {
      if (++frames > kGiveUpFrames * state.iterations() + kGiveUpFrames) {
        return state.SkipWithError("the key sounded nothing");
      }
      world.Frame();
    }
    state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
    midi.NoteOff(60);
    world.Frame();
    if (scene->run().CurrentGameStage() != GameState::Playing) {
      return state.SkipWithError("the run ended");
    }
  }
  state.counters["framesPerKey"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MidiKeyToMixer)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace keystride

BENCHMARK_MAIN();
