/*
 * Sets up an engine whose time moves when a test steps it, so frames do not depend on how fast the
 * machine runs. Both constructors go through Open, which creates the engine and then installs the
 * services that suit a test. Step and StepSeconds drive it from there.
 */
#include "support/test_world.h"

#include "backends/curl/curl_transport.h"
#include "backends/sdl/sdl_offscreen_canvas.h"
#include "platform/audio/null_audio.h"
#include "platform/net/network.h"

namespace keystride::testing {

std::filesystem::path SourceDir() {
#ifdef KEYSTRIDE_SOURCE_DIR
  return KEYSTRIDE_SOURCE_DIR;
#else
  return std::filesystem::current_path();
#endif
}

// The folder is owned in this constructor alone; the other one leaves ownDataDir_ empty, so the
// caller's folder outlives the world.
TestWorld::TestWorld(uint64_t seed) : ownDataDir_(std::in_place, "keystride-test-") {
  Open(ownDataDir_->path(), seed, {});
}

TestWorld::TestWorld(std::filesystem::path dataDir, uint64_t seed,
                     std::filesystem::path resourcesDir) {
  Open(std::move(dataDir), seed, std::move(resourcesDir));
}

void TestWorld::Open(std::filesystem::path dataDir, uint64_t seed,
                     std::filesystem::path resourcesDir) {
  dataDir_ = std::move(dataDir);
  auto clock = std::make_unique<ManualClock>();
  // The raw pointer is taken before the clock moves into the options, as Step still has to advance
  // it afterwards.
  clock_ = clock.get();
  EngineOptions options;
  options.clock = std::move(clock);
  options.writableDir = dataDir_;
  options.resourcesDir = resourcesDir.empty() ? SourceDir() / "resources" : resourcesDir;
  options.seed = seed;
  options.targetFrameRate = 0;
  engine_ = std::make_unique<Engine>(std::move(options));
  NullAudio::Install(*engine_);           // tests never open a sound device
  SdlOffscreenCanvas::Install(*engine_);  // screenshots of the null renderer
  // Real sockets to the tests' own servers on 127.0.0.1; timing tests put a fake in its place.
  engine_->SetService<Network>(
      std::make_unique<Network>(*engine_, std::make_unique<CurlTransport>()));
}

TestWorld::~TestWorld() {
  engine_.reset();  // before its folder goes
}

void TestWorld::Step(int count, double dt) {
  for (int i = 0; i < count; ++i) {
    // The clock goes first, so the frame already sees its own `dt`.
    clock_->Advance(dt);
    engine_->Frame();
  }
}

void TestWorld::StepSeconds(double seconds, double dt) {
  // Rounds to the nearest frame, so a quotient such as 59.9999 for one second at 1/60 still gives
  // 60 frames.
  int frames = static_cast<int>(seconds / dt + 0.5);
  Step(frames, dt);
}

}  // namespace keystride::testing
