#include "support/test_world.h"

#include <random>

#include "platform/null_audio.h"

namespace keystride::testing {

std::filesystem::path SourceDir() {
#ifdef KEYSTRIDE_SOURCE_DIR
  return KEYSTRIDE_SOURCE_DIR;
#else
  return std::filesystem::current_path();
#endif
}

namespace {
std::filesystem::path MakeTempDir() {
  std::random_device device;
  auto dir = std::filesystem::temp_directory_path() /
             ("keystride-test-" + std::to_string(device()) + std::to_string(device()));
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

TempDir::TempDir() : path_(MakeTempDir()) {}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestWorld::TestWorld(uint64_t seed) : TestWorld(MakeTempDir(), seed) {
  ownsDataDir_ = true;
}

TestWorld::TestWorld(std::filesystem::path dataDir, uint64_t seed,
                     std::filesystem::path resourcesDir)
    : dataDir_(std::move(dataDir)), ownsDataDir_(false) {
  auto clock = std::make_unique<ManualClock>();
  clock_ = clock.get();
  EngineOptions options;
  options.clock = std::move(clock);
  options.writableDir = dataDir_;
  options.resourcesDir = resourcesDir.empty() ? SourceDir() / "resources" : resourcesDir;
  options.seed = seed;
  options.targetFrameRate = 0;
  engine_ = std::make_unique<Engine>(std::move(options));
  NullAudio::Install(*engine_);  // tests never open a sound device
}

TestWorld::~TestWorld() {
  engine_.reset();
  std::error_code ec;
  if (ownsDataDir_) std::filesystem::remove_all(dataDir_, ec);
}

void TestWorld::Step(int count, double dt) {
  for (int i = 0; i < count; ++i) {
    clock_->Advance(dt);
    engine_->Frame();
  }
}

void TestWorld::StepSeconds(double seconds, double dt) {
  int frames = static_cast<int>(seconds / dt + 0.5);
  Step(frames, dt);
}

}  // namespace keystride::testing
