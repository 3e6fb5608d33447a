#include "web_backends.h"

#include <charconv>
#include <memory>
#include <string>
#include <system_error>

#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_renderer.h"
#include "backends/web/fetch_transport.h"
#include "backends/web/web_midi.h"
#include "backends/web/web_page.h"
#include "platform/audio/null_audio.h"
#include "platform/core/log.h"
#include "platform/io/application.h"
#include "platform/net/network.h"

namespace keystride {
namespace {

constexpr float kViewAspect = 9.0f / 16.0f;
// The browser mixes on its main thread between animation frames, with one buffer in reserve:
// 512 frames (about 11 ms) played without gaps in Chromium while the board scrolls, and leave a
// frame that takes up to twice that before the sound runs dry. Each halving sounds a key some
// 12 ms sooner (the browser's own output adds some 45 ms whatever the page asks).
constexpr int kAudioBufferFrames = 512;
// The browser's script processor takes a power of two in this range.
constexpr int kFewestAudioFrames = 256;
constexpr int kMostAudioFrames = 16384;

// The page's `audio-buffer` parameter, as the desktop game's --audio-buffer: fewer frames sound
// a key sooner, too few crackle on a busy machine.
int AudioBufferFrames() {
  const std::string text = WebPage::QueryParameter("audio-buffer");
  if (text.empty()) return kAudioBufferFrames;
  int frames = 0;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), frames);
  const bool powerOfTwo = frames > 0 && (frames & (frames - 1)) == 0;
  if (failed != std::errc{} || end != text.data() + text.size() || !powerOfTwo ||
      frames < kFewestAudioFrames || frames > kMostAudioFrames) {
    Log::Warning("audio-buffer takes a power of two from " + std::to_string(kFewestAudioFrames) +
                 " to " + std::to_string(kMostAudioFrames) + ", not \"" + text + "\"; using " +
                 std::to_string(kAudioBufferFrames));
    return kAudioBufferFrames;
  }
  return frames;
}

}  // namespace

bool InstallWebBackends(Engine& engine, std::string& error) {
  // The page's CSS sizes the canvas and SDL follows it, since the window is resizable; opening
  // it at that size lays the screens out for it from the first frame.
  WindowOptions window;
  window.width = WebPage::ViewportWidth();
  window.height = WebPage::ViewportHeight();
  std::string reason;
  auto renderer = SdlRenderer::OpenWindow(engine, window, &reason);
  if (!renderer) {
    error = reason;
    return false;
  }
  renderer->SetWidestAspect(kViewAspect);
  engine.SetService<Renderer>(std::move(renderer));
  engine.SetService<Input>(std::make_unique<SdlInput>(engine));
  // The page's audio starts suspended; SDL resumes it at the first tap, click or key.
  std::string audioError;
  if (auto device = SdlAudio::Open(engine, {}, &audioError, AudioBufferFrames())) {
    engine.SetService<AudioDevice>(std::move(device));
  } else {
    Log::Warning("no audio output (" + audioError + "); playing silently");
    NullAudio::Install(engine);
  }
  engine.SetService<Network>(std::make_unique<Network>(engine, std::make_unique<FetchTransport>()));
  engine.SetService<WebPage>(std::make_unique<WebPage>(engine));
  engine.SetService<MidiInput>(std::make_unique<WebMidi>(engine));
  engine.Service<Application>().SetLauncher(&WebPage::Launch);
  return true;
}

}  // namespace keystride
