// From a MIDI key's arrival (reported as a backend reports it) to the mixer starting the note of
// the tile it plays: the next frame's input, the board's routing of the key in `any` mode, the
// tile, the piano and the audio manager, on the bundled song's board with the null renderer.
// Each iteration's time is that path's; the frames it took are counted too. The paced case adds
// the wait for the frame loop to take the key; the sound then waits for the device's next buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_world.h"
#include "gameplay/board_scene.h"
#include "gameplay/in_game_ui_controller.h"
#include "gameplay/keystride_game_play.h"
#include "gameplay/note_simple.h"
#include "gameplay/note_start.h"
#include "platform/audio/null_audio.h"
#include "platform/core/log.h"
#include "platform/io/scratch_folder.h"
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
  return tile.Data() && !tile.Data()->notes.empty() && tile.Data()->soundDelay <= 0;
}

// The run started on the bundled song's board by a key on the start tile, the song and the
// piano loaded, stepping frames with `frame`; null with the reason in `error` otherwise.
BoardScene* StartRun(Engine& engine, const std::function<void()>& frame, std::string& error) {
  BoardSongFile song;
  song.midi = bench::ContentFile("songs/ode_to_joy.mid").string();
  song.tickPerTile = 480;
  BoardScene* scene = BoardScene::Install(engine, song, error);
  if (!scene) return nullptr;
  auto& midi = static_cast<ScriptedMidi&>(engine.Service<MidiInput>());
  for (int i = 0; i < kGiveUpFrames && !(scene->ready() && MidiPlayer::Instance().IsInitialized() &&
                                         scene->board().StartTile().IsClickable());
       ++i) {
    frame();
  }
  if (!MidiPlayer::Instance().IsInitialized() || !scene->board().StartTile().IsClickable()) {
    error = "the song or the piano did not load";
    return nullptr;
  }
  midi.NoteOn(21);
  frame();
  midi.NoteOff(21);
  frame();
  if (scene->run().CurrentGameStage() != GameState::Playing) {
    error = "the start tile did not start the run";
    return nullptr;
  }
  return scene;
}

void BM_MidiKeyToMixer(benchmark::State& state) {
  Log::SetTerminalLevel(LogLevel::Error);
  bench::BenchWorld world("midi");
  Engine& engine = world.engine();
  std::string error;
  BoardScene* scene = StartRun(
      engine, [&] { world.Frame(); }, error);
  if (!scene) return state.SkipWithError(error.c_str());
  auto& midi = static_cast<ScriptedMidi&>(engine.Service<MidiInput>());
  auto& audio = static_cast<NullAudio&>(engine.Service<AudioDevice>());
  auto settle = [&](auto done) {
    for (int i = 0; i < kGiveUpFrames && !done(); ++i) world.Frame();
    return done();
  };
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

// Plays the due tiles from the real frame loop: at the end of a frame it has a key sent from a
// thread of its own after a random part of a frame, and then, frame by frame, waits for the
// mixer to start the tile's note; a tile that sounds late is played by another key, untimed.
class PacedKeys : public EngineService {
 public:
  PacedKeys(Engine& engine, BoardScene& scene, size_t count)
      : engine_(engine),
        scene_(scene),
        midi_(static_cast<ScriptedMidi&>(engine.Service<MidiInput>())),
        audio_(static_cast<NullAudio&>(engine.Service<AudioDevice>())),
        count_(count) {}
  ~PacedKeys() override {
    if (sender_.joinable()) sender_.join();
  }

  void OnFrame(FramePhase phase) override {
    if (phase != FramePhase::Late) return;
    if (++frames_ > kGiveUpFrames * (count_ + 1) ||
        scene_.run().CurrentGameStage() != GameState::Playing) {
      failed_ = true;
      return engine_.Quit();
    }
    if (sender_.joinable()) return Heard();
    if (untimedHeld_) {
      midi_.NoteOff(kUntimedKey);
      untimedHeld_ = false;
      return;
    }
    const NoteSimple* due = TileDue(scene_, engine_);
    if (!due) return;
    if (!SoundsAtOnce(*due)) {
      midi_.NoteOn(kUntimedKey, 100);
      untimedHeld_ = true;
      return;
    }
    clip_ = "Piano/" + std::to_string(due->Data()->notes.front().nodeID) + ".ogg";
    heardFrom_ = audio_.played().size();
    const double after = std::uniform_real_distribution<double>(0, 1.0 / 60.0)(random_);
    sender_ = std::thread([this, after] {
      std::this_thread::sleep_for(std::chrono::duration<double>(after));
      arrival_ = engine_.clock().Now();
      midi_.NoteOn(kTimedKey, 100);
    });
  }

  const std::vector<double>& latencies() const { return latencies_; }
  bool failed() const { return failed_; }

 private:
  static constexpr int kTimedKey = 60;
  static constexpr int kUntimedKey = 62;

  void Heard() {
    const auto& played = audio_.played();
    const double arrival = arrival_;
    for (size_t i = heardFrom_; i < played.size(); ++i) {
      if (played[i].clip != clip_ || played[i].time < arrival) continue;
      sender_.join();
      latencies_.push_back(played[i].time - arrival);
      midi_.NoteOff(kTimedKey);
      if (latencies_.size() >= count_) engine_.Quit();
      return;
    }
  }

  Engine& engine_;
  BoardScene& scene_;
  ScriptedMidi& midi_;
  NullAudio& audio_;
  size_t count_;
  std::mt19937 random_{1};
  std::thread sender_;
  std::atomic<double> arrival_ = std::numeric_limits<double>::infinity();
  std::string clip_;
  size_t heardFrom_ = 0;
  bool untimedHeld_ = false;
  bool failed_ = false;
  size_t frames_ = 0;
  std::vector<double> latencies_;
};

// From a key's arrival, stamped on its own thread at a random point of a frame, to the mixer
// starting the tile's note, in the game's own frame loop on a real clock at 60 frames a second:
// the wait for the loop to take the key is counted.
void BM_MidiKeyToMixerInPacedFrames(benchmark::State& state) {
  Log::SetTerminalLevel(LogLevel::Error);
  ScratchFolder dir("keystride-bench-midi-paced-");
  EngineOptions options;
  options.writableDir = dir.path();
  options.resourcesDir = bench::Resources();
  options.seed = 1;
  options.targetFrameRate = 60;
  Engine engine(std::move(options));
  std::string error;
  BoardScene* scene = StartRun(
      engine,
      [&] {
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
      },
      error);
  if (!scene) return state.SkipWithError(error.c_str());
  auto& keys = engine.SetService<PacedKeys>(
      std::make_unique<PacedKeys>(engine, *scene, static_cast<size_t>(state.max_iterations)));
  engine.Run();
  if (keys.failed()) return state.SkipWithError("the run ended or a key sounded nothing");
  std::vector<double> latencies = keys.latencies();
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(latencies[i++]);
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_us"] = latencies[latencies.size() / 2] * 1e6;
  state.counters["worst_us"] = latencies.back() * 1e6;
}
BENCHMARK(BM_MidiKeyToMixerInPacedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(120);

}  // namespace
}  // namespace keystride

BENCHMARK_MAIN();
