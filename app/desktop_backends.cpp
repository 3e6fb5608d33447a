/*
 * Gives the engine its desktop services: renderer, input, sound, network and MIDI, either real
 * devices or silent and scripted ones for a headless run. Only a window that does not open stops
 * the start; without a sound device or MIDI the game plays on. The log and the folders are set up
 * by separate functions that need no engine.
 */
#include "desktop_backends.h"

#include <memory>

#include "backends/curl/curl_transport.h"
#include "backends/rtmidi/rtmidi_input.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_event_wait.h"
#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_offscreen_canvas.h"
#include "backends/sdl/sdl_paths.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/sdl/stderr_capture.h"
#include "gameplay/midi_key_mode.h"
#include "platform/audio/null_audio.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/input/scripted_input.h"
#include "platform/midi/scripted_midi.h"
#include "platform/net/network.h"
#include "platform/render/null_renderer.h"

namespace keystride {
namespace {

// The widest view: a wider screen keeps bands at the sides, a taller one is filled.
constexpr float kViewAspect = 9.0f / 16.0f;
constexpr const char* kLogFile = "keystride.log";
constexpr const char* kPreviousLogFile = "keystride.previous.log";

void InstallHeadless(Engine& engine, const AppOptions& options) {
  engine
      .SetService<Renderer>(
          std::make_unique<NullRenderer>(engine, options.windowWidth, options.windowHeight))
      .SetWidestAspect(kViewAspect);
  SdlOffscreenCanvas::Install(engine);
  engine.SetService<Input>(std::make_unique<ScriptedInput>(engine));
  NullAudio::Install(engine);
}

// On failure returns before any service is set, with the reason in `error`.
bool InstallWindow(Engine& engine, const AppOptions& options, std::string& error) {
  WindowOptions window;
  window.width = options.windowWidth;
  window.height = options.windowHeight;
  window.fullscreen = options.fullscreen;
  std::string reason;
  auto renderer = SdlRenderer::OpenWindow(engine, window, &reason);
  if (!renderer) {
    error = reason + "; try --headless";
    return false;
  }
  // Has to come before the move below, which leaves `renderer` empty.
  renderer->SetWidestAspect(kViewAspect);
  engine.SetService<Renderer>(std::move(renderer));
  engine.SetService<Input>(std::make_unique<SdlInput>(engine));
  // A key or a touch is handled as it comes, not at the next paced frame: a note sounds a frame
  // sooner.
  if (auto* clock = dynamic_cast<RealClock*>(&engine.clock())) {
    clock->SetEventWait(std::make_unique<SdlEventWait>());
  }
  std::string audioError;
  if (auto device = SdlAudio::Open(engine, {}, &audioError, options.audioBuffer)) {
    engine.SetService<AudioDevice>(std::move(device));
  } else {
    // The cause goes out at Info level, below the Warning level that StartDesktopLog sets for the
    // terminal; the plain warning is what the player sees there.
    Log::Info("Audio: no output device (" + audioError + ")");
    Log::Warning("no audio device; playing silently");
    NullAudio::Install(engine);
  }
  return true;
}

// The keyboards of --midi-in; a desktop without a MIDI system plays on without them.
void InstallMidi(Engine& engine, const AppOptions& options) {
  const std::string choice = options.midiIn.empty() ? "auto" : options.midiIn;
  // Tests the option itself, not `choice`: a headless run opens real keyboards only when --midi-in
  // was given, even as "auto".
  if (choice == "off" || (options.headless && options.midiIn.empty())) {
    engine.SetService<MidiInput>(std::make_unique<ScriptedMidi>(engine, "none"));
    return;
  }
  std::string problem;
  // Declared outside the block so that the input outlives the capture, which ends before the
  // warning below is logged.
  std::unique_ptr<RtMidiInput> midi;
  {
    StderrCapture capture;  // ALSA's and JACK's own complaints when they are not there
    midi = RtMidiInput::Open(engine, choice, problem);
  }
  if (midi) {
    engine.SetService<MidiInput>(std::move(midi));
    return;
  }
  Log::Warning("MIDI keyboards off: " + problem);
  engine.SetService<MidiInput>(std::make_unique<ScriptedMidi>(engine, "none"));
}

}  // namespace

void StartDesktopLog(const std::filesystem::path& dataDir) {
  Log::SetTerminalLevel(LogLevel::Warning);
  std::error_code ignored;
  // The folder must be there before the log is moved or opened. Failures are ignored, so they do
  // not stop the game.
  std::filesystem::create_directories(dataDir, ignored);
  const std::filesystem::path log = dataDir / kLogFile;
  // Done before the new file is set, or the last run's log would be lost. It replaces the older
  // previous log, so two runs are kept; on a first run there is nothing to move, and the error is
  // ignored.
  std::filesystem::rename(log, dataDir / kPreviousLogFile, ignored);
  Log::SetFile(log.string());
}

void SetDesktopFolders(EngineOptions& engineOptions, const AppOptions& options) {
  engineOptions.writableDir =
      options.dataDir.empty() ? SdlPaths::DataDir(engineOptions.applicationName) : options.dataDir;
  engineOptions.resourcesDir =
      options.resources.empty() ? SdlPaths::ResourcesDir() : options.resources;
}

bool InstallDesktopBackends(Engine& engine, const AppOptions& options, std::string& error) {
  if (options.headless) {
    InstallHeadless(engine, options);
  } else if (!InstallWindow(engine, options, error)) {
    return false;
  }
  // Installed for headless runs too, which can load from the content server as well.
  engine.SetService<Network>(std::make_unique<Network>(engine, std::make_unique<CurlTransport>()));
  InstallMidi(engine, options);
  // Goes through the saved setting, so it needs the engine. When --keys yields no mode, the
  // setting stays as it is.
  if (auto keys = ParseMidiKeyMode(options.keys)) SaveMidiKeyMode(engine, *keys);
  return true;
}

}  // namespace keystride
