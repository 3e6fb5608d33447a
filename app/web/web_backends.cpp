#include "web_backends.h"

#include <memory>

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
// The browser mixes on its main thread between animation frames; 1024 frames (21 ms) is the
// shortest buffer that played without gaps in Chromium while the board scrolls.
constexpr int kAudioBufferFrames = 1024;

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
  if (auto device = SdlAudio::Open(engine, {}, &audioError, kAudioBufferFrames)) {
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
