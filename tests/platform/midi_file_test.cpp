/*
 * Builds Standard MIDI Files in memory and checks what MidiFile::Parse makes of them: the header
 * and the events with their absolute ticks, or a refusal with a reason. Well-formed files come
 * from MidiWriter, damaged ones from raw track bodies or from chunks joined by hand. One variety
 * track feeds the reading test, the running-status comparison and the sweep over damaged bytes, so
 * a change to it reaches all three.
 */
#include "platform/io/midi_file.h"

#include <gtest/gtest.h>

#include "support/midi_writer.h"

namespace keystride {
namespace {

using testing::Chunk;
using testing::MidiBytes;
using testing::MidiHeader;
using testing::MidiTrackWriter;
using testing::MidiWriter;

std::optional<MidiFile> Parse(const MidiBytes& bytes, std::string* error = nullptr) {
  return MidiFile::Parse(bytes, error);
}

MidiBytes Concat(std::initializer_list<MidiBytes> parts) {
  MidiBytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A file with a track of the given body bytes; the track has no End of Track unless they hold it.
MidiBytes FileWithTrackBody(std::initializer_list<uint8_t> body) {
  MidiWriter writer;
  auto& track = writer.AddTrack();
  // With an End of Track added, a body cut short would borrow its bytes: after {0x00, 0x90, 60}
  // the missing velocity would be read from the 0x00 delta time that follows.
  track.endOfTrack = false;
  track.Raw(body);
  return writer.Build();
}

// Ticks are absolute and never go down, since a track stores only the differences between them.
// The reading test finds events by position, three that are not channel messages and then eight
// that are, so adding or moving a call here means changing its table and indexes.
void FillVarietyTrack(MidiTrackWriter& track) {
  track.Tempo(0, 600000)
      .TimeSignature(0, 3, 2)
      .Sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
      .NoteOn(0, 60, 100)
      .NoteOn(10, 64, 90)
      .Channel(10, 0xC3, {5})           // program change: one data byte
      .Channel(10, 0xC3, {6})           // again, so running status repeats a one-byte kind
      .Channel(20, 0xE1, {0x00, 0x40})  // pitch bend: two data bytes
      .NoteOff(30, 60)
      .NoteOn(30, 64, 0)                // velocity 0: a note-off
      .NoteOn(0x0FFFFFFF + 30, 67, 1);  // the largest four-byte delta time
}

TEST(MidiFileTest, ReadsHeaderEventsAndAbsoluteTicksAndSkipsUnknownChunks) {
  MidiWriter writer(96, 1);
  FillVarietyTrack(writer.AddTrack());
  // Stands between the two tracks, so the second is found only if the parser steps over this chunk
  // by its length.
  writer.AddChunk("XFIH", {1, 2, 3});
  writer.AddTrack().NoteOn(5, 1, 2, 9);

  std::string error;
  auto file = Parse(writer.Build(), &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->format, 1);
  EXPECT_EQ(file->division, 96);
  ASSERT_EQ(file->tracks.size(), 2u);

  const auto& events = file->tracks[0].events;
  // Eleven written events plus the End of Track that the writer adds. ASSERT stops the test here
  // because the lines below index up to 11.
  ASSERT_EQ(events.size(), 12u);
  EXPECT_TRUE(events[0].IsMeta());
  EXPECT_EQ(events[0].metaType, MidiEvent::kSetTempo);
  // 600000 microseconds per quarter note is 0x0927C0, stored in three bytes with the highest
  // first.
  EXPECT_EQ(events[0].data, (std::vector<uint8_t>{0x09, 0x27, 0xC0}));
  EXPECT_EQ(events[1].metaType, MidiEvent::kTimeSignature);
  EXPECT_EQ(events[1].data, (std::vector<uint8_t>{3, 2, 24, 8}));
  EXPECT_EQ(events[2].status, 0xF0);
  EXPECT_EQ(events[2].data, (std::vector<uint8_t>{0x7E, 0x7F, 0x09, 0x01, 0xF7}));

  struct Expected {
    uint32_t tick;
    uint8_t status, data1, data2;
  };
  const Expected channel[] = {
      {0, 0x90, 60, 100},  {10, 0x90, 64, 90}, {10, 0xC3, 5, 0},  {10, 0xC3, 6, 0},
      {20, 0xE1, 0, 0x40}, {30, 0x80, 60, 0},  {30, 0x90, 64, 0}, {0x0FFFFFFF + 30, 0x90, 67, 1}};
  for (size_t i = 0; i < std::size(channel); ++i) {
    // The first three events are the tempo, the time signature and the sysex, so channel[0]
    // matches events[3] and channel[7] matches events[10].
    const MidiEvent& event = events[3 + i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(event.IsChannel());
    EXPECT_EQ(event.tick, channel[i].tick);
    EXPECT_EQ(event.status, channel[i].status);
    EXPECT_EQ(event.data1, channel[i].data1);
    EXPECT_EQ(event.data2, channel[i].data2);
  }
  EXPECT_TRUE(events[8].IsNoteOff());
  // The table above expects status 0x90 here, so the parser keeps the message as written, and it
  // is IsNoteOff() and IsNoteOn() that take velocity 0 into account.
  EXPECT_TRUE(events[9].IsNoteOff());
  EXPECT_FALSE(events[9].IsNoteOn());
  EXPECT_EQ(events[11].metaType, MidiEvent::kEndOfTrack);

  const MidiEvent& other = file->tracks[1].events[0];
  EXPECT_EQ(other.tick, 5u);
  EXPECT_EQ(other.Command(), 0x90);
  EXPECT_EQ(other.Channel(), 9);
}

TEST(MidiFileTest, RunningStatusGivesTheSameEventsAsFullStatusBytes) {
  MidiWriter full, running;
  FillVarietyTrack(full.AddTrack());
  auto& track = running.AddTrack();
  track.runningStatus = true;
  FillVarietyTrack(track);
  MidiBytes fullBytes = full.Build(), runningBytes = running.Build();
  // Proves that the second file really leaves status bytes out; without this the test could
  // compare two equal encodings. Three messages in the track repeat the status before them: the
  // second 0x90, the second 0xC3 and the last 0x90.
  ASSERT_LT(runningBytes.size(), fullBytes.size());

  auto a = Parse(fullBytes), b = Parse(runningBytes);
  ASSERT_TRUE(a && b);
  const auto& x = a->tracks[0].events;
  const auto& y = b->tracks[0].events;
  ASSERT_EQ(x.size(), y.size());
  for (size_t i = 0; i < x.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(x[i].tick, y[i].tick);
    EXPECT_EQ(x[i].status, y[i].status);
    EXPECT_EQ(x[i].data1, y[i].data1);
    EXPECT_EQ(x[i].data2, y[i].data2);
    EXPECT_EQ(x[i].data, y[i].data);
  }
}

TEST(MidiFileTest, StopsATrackAtEndOfTrackAndAcceptsATrackWithoutOne) {
  // Bytes after End of Track inside the chunk are not events.
  auto file = Parse(FileWithTrackBody({0x00, 0xFF, 0x2F, 0x00, 0x13, 0x37}));
  ASSERT_TRUE(file);
  // The one event is End of Track itself. If the parser read on, 0x13 would be a delta time and
  // 0x37 a data byte with no running status, which is refused.
  EXPECT_EQ(file->tracks[0].events.size(), 1u);

  // A note-on at tick 0, then delta time 5 and a running-status 60, 0. Two events show that no End
  // of Track is made up for a track that lacks one.
  file = Parse(FileWithTrackBody({0x00, 0x90, 60, 1, 0x05, 60, 0}));
  ASSERT_TRUE(file);
  ASSERT_EQ(file->tracks[0].events.size(), 2u);
  EXPECT_EQ(file->tracks[0].events[1].tick, 5u);
}

TEST(MidiFileTest, PaddingTooShortForAChunkAfterTheLastOneIsIgnored) {
  MidiBytes goodTrack = MidiWriter().AddTrack().NoteOn(0, 60, 1).Build();
  // A chunk starts with a four-byte name and a four-byte length, so seven bytes are the longest
  // tail that cannot hold even that.
  for (MidiBytes padding : {MidiBytes{0}, MidiBytes{'M', 'T'}, MidiBytes(7, 0)}) {
    auto file = Parse(Concat({MidiHeader(1, 1, 480), goodTrack, padding}));
    ASSERT_TRUE(file) << padding.size();
    EXPECT_EQ(file->tracks.size(), 1u);
  }
}

TEST(MidiFileTest, RefusesDamagedFilesWithAOneLineReason) {
  MidiBytes goodTrack = MidiWriter().AddTrack().NoteOn(0, 60, 1).Build();
  struct Case {
    const char* name;
    MidiBytes bytes;
    const char* reason;
  };
  // MidiHeader takes format, track count and division, whereas MidiWriter takes the division
  // first. A time signature stores its denominator as a power of two, so 0x08 means 256, the
  // smallest one refused. In the five-byte numbers the first four bytes have the high bit set,
  // which calls for another byte each time.
  const Case cases[] = {
      {"empty", {}, "no MThd header"},
      {"other magic", Chunk("RIFF", {0, 1, 0, 1, 1, 0xE0}), "no MThd header"},
      {"header of five bytes", Chunk("MThd", {0, 1, 0, 1, 1}), "MIDI header is too short"},
      {"header past the end", MidiBytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0},
       "MIDI header runs past"},
      {"division 0", Concat({MidiHeader(1, 1, 0), goodTrack}), "time division is 0"},
      {"SMPTE division", Concat({MidiHeader(1, 1, 0xE728), goodTrack}), "SMPTE"},
      {"chunk past the end", Concat({MidiHeader(1, 1, 480), {'M', 'T', 'r', 'k', 0, 0, 0, 9, 0}}),
       "runs past the end of the file"},
      {"unknown chunk past the end",
       Concat({MidiHeader(1, 1, 480), {'J', 'U', 'N', 'K', 0xFF, 0xFF, 0xFF, 0xFF}}),
       "runs past the end of the file"},
      {"five-byte delta time", FileWithTrackBody({0x81, 0x81, 0x81, 0x81, 0x00, 0x90, 60, 1}),
       "variable-length number of more than four bytes"},
      {"five-byte meta length", FileWithTrackBody({0x00, 0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x00}),
       "variable-length number of more than four bytes"},
      {"delta time cut off", FileWithTrackBody({0x00, 0x90, 60, 1, 0x81}), "ends inside an event"},
      {"status missing", FileWithTrackBody({0x00, 0x90, 60, 1, 0x00}), "ends inside an event"},
      {"velocity missing", FileWithTrackBody({0x00, 0x90, 60}), "ends inside an event"},
      {"meta type missing", FileWithTrackBody({0x00, 0xFF}), "ends inside an event"},
      {"meta data cut off", FileWithTrackBody({0x00, 0xFF, 0x01, 0x05, 'a', 'b'}),
       "ends inside an event"},
      {"sysex data cut off", FileWithTrackBody({0x00, 0xF0, 0x03, 0x7E}), "ends inside an event"},
      {"data byte first", FileWithTrackBody({0x00, 60, 1}), "data byte with no running status"},
      {"data byte after a meta event",
       FileWithTrackBody({0x00, 0x90, 60, 1, 0x00, 0xFF, 0x01, 0x00, 0x00, 60, 0}),
       "data byte with no running status"},
      {"data byte after a sysex event",
       FileWithTrackBody({0x00, 0x90, 60, 1, 0x00, 0xF0, 0x00, 0x00, 60, 0}),
       "data byte with no running status"},
      {"status byte as data", FileWithTrackBody({0x00, 0x90, 60, 0x90}), "data byte above 127"},
      {"system common message", FileWithTrackBody({0x00, 0xF2, 0x00, 0x00}), "cannot hold"},
      {"denominator of 2^255", FileWithTrackBody({0x00, 0xFF, 0x58, 0x04, 0x04, 0xFF, 0x18, 0x08}),
       "time signature with a denominator above 2^7"},
      {"denominator of 2^8", FileWithTrackBody({0x00, 0xFF, 0x58, 0x04, 0x04, 0x08, 0x18, 0x08}),
       "time signature with a denominator above 2^7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Parse(c.bytes, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Asks again with nowhere to put the reason, since each of these refusals must also cope with
    // a null `error`.
    EXPECT_FALSE(Parse(c.bytes, nullptr));
  }
}

// Every cut and every single-byte change of a file either parses or is refused with a reason.
// Each candidate sits in its own exact-size buffer so the sanitizer build catches any read past it.
TEST(MidiFileTest, NeverReadsPastItsBuffer) {
  MidiWriter writer;
  FillVarietyTrack(writer.AddTrack());
  writer.AddChunk("XFIH", {1, 2});
  writer.AddTrack().Meta(0, 0x03, {'p', 'i', 'a', 'n', 'o'}).NoteOn(1, 2, 3);
  const MidiBytes good = writer.Build();

  auto check = [](const MidiBytes& candidate) {
    auto exact = std::make_unique<uint8_t[]>(candidate.size());
    std::copy(candidate.begin(), candidate.end(), exact.get());
    std::string error;
    if (!MidiFile::Parse({exact.get(), candidate.size()}, &error)) {
      // ASSERT in a lambda returns from the lambda only, so the loops below go on with the next
      // candidate.
      ASSERT_FALSE(error.empty());
    }
  };
  for (size_t length = 0; length < good.size(); ++length) {
    check(MidiBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
  }
  for (size_t at = 0; at < good.size(); ++at) {
    // These values sit at edges of the format: 0x7F is the largest data byte, 0x80 has only the
    // high bit set, and 0xF0 and 0xFF start sysex and meta events.
    for (uint8_t value : {0x00, 0x7F, 0x80, 0xF0, 0xFF}) {
      MidiBytes changed = good;
      changed[at] = value;
      check(changed);
    }
  }
}

}  // namespace
}  // namespace keystride
