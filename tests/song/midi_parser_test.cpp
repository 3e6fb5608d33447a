/*
 * Feeds MIDI files built in memory to MidiParser::ParseNotesData and compares the notes, tempo and
 * timing it extracts. MidiWriter takes absolute ticks and produces the bytes, and Extract parses
 * them and insists that no error was reported. The later tests cover the JSON form of the result
 * and files that are refused.
 */
#include "song/midi_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "support/midi_writer.h"

namespace keystride {
namespace {

using testing::MidiBytes;
using testing::MidiTrackWriter;
using testing::MidiWriter;

// ParseNotesData returns 0 for a refused file as well, so the empty error text is what shows that
// the parse succeeded.
MidiData Extract(const MidiBytes& bytes, const std::vector<int32_t>* tracks = nullptr) {
  MidiData data;
  std::string error;
  EXPECT_EQ(MidiParser::ParseNotesData(bytes, data, tracks, &error), 0);
  EXPECT_EQ(error, "");
  return data;
}

void ExpectNote(const NoteData& note, int32_t key, int32_t tick, int32_t length, float start,
                float duration, float volume) {
  EXPECT_EQ(note.nodeID, key);
  EXPECT_EQ(note.tickAppear, tick);
  EXPECT_EQ(note.durationInTick, length);
  EXPECT_FLOAT_EQ(note.timeAppear, start);
  EXPECT_FLOAT_EQ(note.duration, duration);
  EXPECT_FLOAT_EQ(note.volume, volume);
}

// Two tracks at the default tempo, 480 ticks per quarter note: one tick is 1/960 s.
MidiBytes TwoTrackSong() {
  MidiWriter writer(480);
  // Key 60 sounds from tick 0 to 1920 and encloses key 64, so the note that starts first ends
  // last. This is what tells note-off order from note-on order.
  writer.AddTrack()
      .NoteOn(0, 60, 127)
      .Channel(0, 0xB0, {7, 100})  // controller: no note
      .NoteOn(480, 64, 127, 9)     // any channel counts
      .NoteOff(960, 64, 0, 9)
      .NoteOff(1920, 60);
  writer.AddTrack().NoteOn(0, 72, 64).NoteOff(240, 72);
  return writer.Build();
}

// A track's list is reserved for the densest track there can be, so a dense one never grows
// it, and a sparser one gives back the room it did not use.
TEST(MidiParserTest, NoteListsHoldLittleMoreThanTheirNotes) {
  constexpr int kNotes = 1000;
  MidiWriter writer(480);
  MidiTrackWriter& dense = writer.AddTrack();
  // Each event is then a one-byte delta, a key and a velocity: 3 bytes, or 6 for a note's on and
  // off.
  dense.runningStatus = true;                   // 6 bytes a note
  MidiTrackWriter& sparse = writer.AddTrack();  // 12 bytes a note with its pedal event
  for (int i = 0; i < kNotes; ++i) {
    const auto tick = static_cast<uint32_t>(10 * i);
    const auto key = static_cast<uint8_t>(60 + i % 12);
    // Closing with a note-on of velocity 0 keeps the status byte unchanged, which running status
    // depends on. A real note-off would need a status byte of its own.
    dense.NoteOn(tick, key, 90).NoteOn(tick + 5, key, 0);
    sparse.Channel(tick, 0xB0, {64, 127}).NoteOn(tick, key, 90).NoteOff(tick + 5, key);
  }
  MidiData data = Extract(writer.Build());
  for (const auto& [track, notes] : data.notesData) {
    SCOPED_TRACE(track);
    EXPECT_EQ(notes.size(), size_t{kNotes});
    // Allows one eighth of slack: 1125 places for 1000 notes.
    EXPECT_LE(notes.capacity(), notes.size() + notes.size() / 8);
  }
}

TEST(MidiParserTest, ExtractsEveryTrackInNoteOffOrder) {
  MidiData data = Extract(TwoTrackSong());
  EXPECT_FLOAT_EQ(data.beatsPerMinute, 120);
  EXPECT_FLOAT_EQ(data.deltaTickPerQuarterNote, 480);
  // The denominator is kept as the power of two that the file stores, so 2 means quarter notes.
  EXPECT_EQ(data.denominator, 2);
  EXPECT_FLOAT_EQ(data.delay, 0);
  EXPECT_EQ(data.songName, "");
  ASSERT_EQ(data.notesData.size(), 2u);
  const auto& first = data.notesData.at(0);
  ASSERT_EQ(first.size(), 2u);
  // Key 64 closes at tick 960 and comes first; it starts at 480 / 960 = 0.5 s.
  ExpectNote(first[0], 64, 480, 480, 0.5f, 0.5f, 1.0f);
  ExpectNote(first[1], 60, 0, 1920, 0.0f, 2.0f, 1.0f);
  ASSERT_EQ(data.notesData.at(1).size(), 1u);
  ExpectNote(data.notesData.at(1)[0], 72, 0, 240, 0.0f, 0.25f, 64 / 127.0f);
}

TEST(MidiParserTest, ExtractsOnlyTheListedTracks) {
  // Track 5 does not exist in the song, and asking for it adds no entry.
  std::vector<int32_t> second{1, 5};
  MidiData data = Extract(TwoTrackSong(), &second);
  ASSERT_EQ(data.notesData.size(), 1u);
  EXPECT_EQ(data.notesData.at(1).size(), 1u);

  // An empty list selects the same as no list: both tracks.
  std::vector<int32_t> none;
  EXPECT_EQ(Extract(TwoTrackSong(), &none).notesData.size(), 2u);
}

TEST(MidiParserTest, PairsNotesPerKeyLastInFirstOut) {
  MidiWriter writer(480);
  writer.AddTrack()
      .NoteOn(0, 60, 100)
      .NoteOn(10, 60, 50)
      .NoteOff(20, 62)     // no open note of this key: skipped
      .NoteOn(20, 60, 0)   // velocity 0 closes the most recent note-on of key 60
      .NoteOff(30, 60)     // then the earlier one
      .NoteOff(40, 60)     // nothing left open
      .NoteOn(50, 61, 90)  // never closed: dropped
      .NoteOn(60, 62, 90)
      .NoteOff(60, 62);  // same tick: zero length
  auto notes = Extract(writer.Build()).notesData.at(0);
  ASSERT_EQ(notes.size(), 3u);
  // The close at tick 20 takes the note-on from tick 10, giving length 10 and volume 50 / 127. The
  // close at tick 30 then reaches back to tick 0, giving length 30 and volume 100 / 127.
  ExpectNote(notes[0], 60, 10, 10, 10 / 960.0f, 10 / 960.0f, 50 / 127.0f);
  ExpectNote(notes[1], 60, 0, 30, 0, 30 / 960.0f, 100 / 127.0f);
  ExpectNote(notes[2], 62, 60, 0, 60 / 960.0f, 0, 90 / 127.0f);
}

TEST(MidiParserTest, TempoAndTimeSignatureGiveBeatsPerMinuteAndTiming) {
  struct Case {
    const char* name;
    std::optional<uint8_t> exponent;
    std::optional<uint32_t> microsPerQuarter;
    float beatsPerMinute;
    int32_t denominator;
    float secondsAtTick960;  // at 480 ticks per quarter note
  };
  // With a tempo event, the quarter-note rate is made whole and then scaled by 2^exponent / 4,
  // with halves going to the even number. For 495867 the rate is 121.0002, taken as 121, and 121 *
  // 2 / 4 = 60.5 gives 60; without the first step it would round to 61. With no tempo event the
  // result stays at 120 even for exponent 3, and tempo 0 gives 0.
  const Case cases[] = {
      {"4/4 at 500000", 2, 500000, 120, 2, 1.0f},
      {"3/4 at 600000", 2, 600000, 100, 2, 1.2f},
      {"6/8 at 500000", 3, 500000, 240, 3, 1.0f},
      {"6/8 without tempo", 3, std::nullopt, 120, 3, 1.0f},
      {"nothing", std::nullopt, std::nullopt, 120, 2, 1.0f},
      {"tempo without time signature", std::nullopt, 400000, 150, 2, 0.8f},
      {"2/2 at q 121: 60.5 goes to 60", 1, 495867, 60, 1, 0.991734f},
      {"2/2 at q 123: 61.5 goes to 62", 1, 487804, 62, 1, 0.975608f},
      {"4/1 at q 122: 30.5 goes to 30", 0, 491803, 30, 0, 0.983606f},
      {"tempo 0", 2, 0, 0, 2, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiWriter writer(480);
    auto& track = writer.AddTrack();
    // The numerator is the same for all cases, as the expected values vary with the exponent and
    // the tempo alone.
    if (c.exponent) track.TimeSignature(0, 4, *c.exponent);
    if (c.microsPerQuarter) track.Tempo(0, *c.microsPerQuarter);
    // Tick 960 is two quarter notes in, so at 600000 microseconds the note starts at 1.2 s. Its
    // 480 ticks last half that long, and the time signature does not enter into it.
    track.NoteOn(960, 60, 1).NoteOff(1440, 60);
    MidiData data = Extract(writer.Build());
    EXPECT_FLOAT_EQ(data.beatsPerMinute, c.beatsPerMinute);
    EXPECT_EQ(data.denominator, c.denominator);
    const NoteData& note = data.notesData.at(0).at(0);
    EXPECT_NEAR(note.timeAppear, c.secondsAtTick960, 1e-6);
    EXPECT_NEAR(note.duration, c.secondsAtTick960 / 2, 1e-6);
  }
}

TEST(MidiParserTest, OnlyTheFirstTempoAndTimeSignatureInFileOrderCount) {
  MidiWriter writer(480);
  writer.AddTrack().NoteOn(960, 60, 1).NoteOff(1920, 60);
  writer.AddTrack()
      .NoteOn(0, 50, 1)
      .NoteOff(100, 50)  // closed before the tempo event: timed by it all the same
      .TimeSignature(3000, 3, 2)
      .Tempo(3000, 600000)  // later in time than the next track's, but earlier in the file
      .NoteOn(3000, 52, 1)
      .NoteOff(3480, 52)
      .TimeSignature(4000, 6, 3)
      .Tempo(4000, 250000);
  writer.AddTrack().TimeSignature(0, 2, 1).Tempo(0, 1000000).NoteOn(0, 54, 1).NoteOff(480, 54);
  // Track 1 supplies both values, 600000 microseconds and exponent 2, hence 100 beats per minute.
  // That one tempo times the whole file, including track 0 before it and ticks before 3000: tick
  // 3000 is 3000 / 480 * 0.6 = 3.75 s.
  MidiData data = Extract(writer.Build());
  EXPECT_FLOAT_EQ(data.beatsPerMinute, 100);
  EXPECT_EQ(data.denominator, 2);
  ExpectNote(data.notesData.at(0).at(0), 60, 960, 960, 1.2f, 1.2f, 1 / 127.0f);
  ExpectNote(data.notesData.at(1).at(0), 50, 0, 100, 0, 0.125f, 1 / 127.0f);
  ExpectNote(data.notesData.at(1).at(1), 52, 3000, 480, 3.75f, 0.6f, 1 / 127.0f);
  ExpectNote(data.notesData.at(2).at(0), 54, 0, 480, 0, 0.6f, 1 / 127.0f);
}

TEST(MidiParserTest, TheExtractionWrittenNoteByNoteIsItsJsonText) {
  MidiData data;
  MidiParser::ParseNotesData(TwoTrackSong(), data);
  // Indexing inserts an empty list under key 12, so the streamed text must also match where a
  // track has no notes.
  data.notesData[12];  // an empty track among them
  std::ostringstream written;
  WriteJsonText(written, data);
  EXPECT_EQ(written.str(), Json(data).dump());
  auto back = FromJsonText<MidiData>(written.str());
  ASSERT_TRUE(back);
  // The two tracks of the song plus the empty one, which must survive the round trip.
  EXPECT_EQ(back->notesData.size(), 3u);
}

TEST(MidiParserTest, ARefusedFileLeavesNoNotesAndGivesTheReason) {
  MidiBytes cut = TwoTrackSong();
  // The last track now holds fewer bytes than the length in its header announces.
  cut.resize(cut.size() - 3);
  MidiWriter writer;
  writer.AddTrack().NoteOn(0, 60, 1).NoteOff(10, 60);
  // The raw bytes are an empty text meta event, which cancels the running status left by the
  // note-on, then a delta and the data byte 60 with no status to belong to. Track 0 is readable,
  // yet its notes must go too.
  writer.AddTrack().NoteOn(0, 60, 1).Raw({0x00, 0xFF, 0x01, 0x00, 0x00, 60, 0});
  struct Case {
    MidiBytes bytes;
    const char* reason;
  };
  const Case cases[] = {{cut, "runs past the end of the file"},
                        {writer.Build(), "track 1: data byte with no running status"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    MidiData data;
    // A note left from earlier makes sure that the parser empties the map, not merely that it adds
    // nothing.
    data.notesData[0] = {NoteData{}};
    std::string error;
    EXPECT_EQ(MidiParser::ParseNotesData(c.bytes, data, nullptr, &error), 0);
    EXPECT_TRUE(data.notesData.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The error text is optional: a refused file must be handled without a place to put the
    // reason.
    EXPECT_EQ(MidiParser::ParseNotesData(c.bytes, data), 0);
  }
}

}  // namespace
}  // namespace keystride
