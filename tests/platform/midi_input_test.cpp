#include "platform/midi/midi_input.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/midi/scripted_midi.h"
#include "support/test_world.h"

namespace keystride {
namespace {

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
  keyboard.join();
}

}  // namespace
}  // namespace keystride
