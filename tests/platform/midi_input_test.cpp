/*
 * Drives a scripted MIDI source through a test world and checks how its input reaches the frames.
 * Keys and plug events are posted between frames and show up in notes(), devices() and unplugged()
 * after the next Step(); one test posts keys from another thread and waits for them. The last test
 * uses Engine::Run() with a recorder noting each frame, to see that a key cuts the loop's wait
 * short without disturbing the drawn frames.
 */
#include "platform/midi/midi_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi/scripted_midi.h"
#include "support/test_world.h"

namespace keystride {
namespace {

// The cast is unchecked, so it relies on the test world registering a ScriptedMidi as its
// MidiInput.
ScriptedMidi& Midi(testing::TestWorld& world) {
  return static_cast<ScriptedMidi&>(world.engine().Service<MidiInput>());
}

TEST(MidiInputTest, KeysComeInTheNextFrameInOrderWithTheirArrival) {
  testing::TestWorld world;
  ScriptedMidi& midi = Midi(world);
  midi.NoteOn(60, 100);
  world.Step();
  midi.NoteOn(64, 200);  // out of range: the loudest
  midi.NoteOff(60);
  midi.NoteOn(300, 10);  // no such key
  // The keys just posted wait for the next frame; the one counted is still key 60 from the step
  // before.
  EXPECT_EQ(midi.notes().size(), 1u);
  const double arrival = world.engine().clock().Now();
  world.Step();
  ASSERT_EQ(midi.notes().size(), 2u);
  EXPECT_EQ(midi.notes()[0].key, 64);
  EXPECT_EQ(midi.notes()[0].velocity, 127);
  EXPECT_DOUBLE_EQ(midi.notes()[0].arrival, arrival);
  EXPECT_FALSE(midi.notes()[1].down());
  world.Step();
  EXPECT_TRUE(midi.notes().empty());
}

TEST(MidiInputTest, KeyboardsComeAndGoOnceEach) {
  testing::TestWorld world;
  ScriptedMidi& midi = Midi(world);
  midi.Plug("A");
  midi.Plug("A");
  midi.Plug("B");
  midi.Unplug("C");  // never there
  world.Step();
  EXPECT_EQ(midi.devices(), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(midi.unplugged().empty());
  midi.Unplug("A");
  world.Step();
  EXPECT_EQ(midi.devices(), std::vector<std::string>{"B"});
  EXPECT_EQ(midi.unplugged(), std::vector<std::string>{"A"});
  world.Step();
  EXPECT_TRUE(midi.unplugged().empty());
}

TEST(MidiInputTest, AWaitEndsWhenKeysArriveFromAnotherThread) {
  testing::TestWorld world;
  ScriptedMidi& midi = Midi(world);
  EXPECT_FALSE(midi.WaitForNotes(1, 0.01));
  std::thread keyboard([&] {
    midi.NoteOn(60);
    midi.NoteOff(60);
  });
  EXPECT_TRUE(midi.WaitForNotes(2, 10));
  // Destroying a thread that was not joined ends the program, so the check above is an EXPECT,
  // which lets a failure still get here.
  keyboard.join();
}

// What each frame of a paced run saw, until it has drawn `drawnFrames` times.
class FrameRecorder : public EngineService {
 public:
  struct Seen {
    double at = 0;
    double smoothSoFar = 0;  // the smoothed steps summed up to this frame
    size_t keys = 0;
    bool drawn = false;
  };

  FrameRecorder(Engine& engine, int drawnFrames) : engine_(engine), drawnLeft_(drawnFrames) {}
  // Input adds an entry and Render marks that entry as drawn, so Input has to come first in a
  // frame. A frame without Render keeps `drawn` false and does not count towards the quit.
  void OnFrame(FramePhase phase) override {
    const FrameTime& time = engine_.time();
    if (phase == FramePhase::Input) {
      smoothSoFar_ += time.smoothDeltaTime;
      seen.push_back({time.realtimeSinceStartup, smoothSoFar_,
                      engine_.Service<MidiInput>().notes().size(), false});
    }
    if (phase != FramePhase::Render) return;
    seen.back().drawn = true;
    if (--drawnLeft_ == 0) engine_.Quit();
  }

  std::vector<Seen> seen;

 private:
  Engine& engine_;
  int drawnLeft_;
  double smoothSoFar_ = 0;
};

// A paced run of six drawn frames, with a key arriving 5 ms into the fourth frame's wait when
// `key` is set.
std::vector<FrameRecorder::Seen> PacedRun(bool key) {
  testing::TestWorld world;
  ScriptedMidi& midi = Midi(world);
  world.engine().SetTargetFrameRate(60);
  auto& recorder =
      world.engine().SetService<FrameRecorder>(std::make_unique<FrameRecorder>(world.engine(), 6));
  if (key) world.clock().At(3.0 / 60 + 0.005, [&] { midi.NoteOn(60); });
  world.engine().Run();
  // Returned as a copy, because the recorder belongs to the engine and goes with `world`.
  return recorder.seen;
}

TEST(MidiInputTest, AKeyInTheFrameLoopsWaitEndsItAndIsTakenInAFrameThatDrawsNothing) {
  const std::vector<FrameRecorder::Seen> plain = PacedRun(false);
  std::vector<FrameRecorder::Seen> woken = PacedRun(true);
  ASSERT_EQ(plain.size(), 6u);
  ASSERT_EQ(woken.size(), 7u);
  // Frames start at 0, 16.7, 33.3 and 50 ms, so the key at 55 ms makes an extra one at index 4,
  // before the drawn frame due at 66.7 ms.
  const FrameRecorder::Seen& early = woken[4];
  EXPECT_DOUBLE_EQ(early.at, 3.0 / 60 + 0.005);
  EXPECT_EQ(early.keys, 1u);
  EXPECT_FALSE(early.drawn);
  // The drawn frames keep their pace, and what moves by the smoothed step stands where it would.
  std::erase_if(woken, [](const FrameRecorder::Seen& seen) { return !seen.drawn; });
  ASSERT_EQ(woken.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_NEAR(woken[i].at, static_cast<double>(i) / 60, 1e-9) << i;
    EXPECT_NEAR(woken[i].smoothSoFar, plain[i].smoothSoFar, 1e-9) << i;
  }
}

}  // namespace
}  // namespace keystride
