/*
 * Checks rendered audio by finding each note's piano sample in the sound itself. Song builds a
 * two-track MIDI file from times in seconds, the tool renders one track to a WAV file, and
 * LeftChannel reads that back as numbers. BestShift then slides the start of the sample along the
 * signal to measure how far the note lies from its expected frame. The other tests cover refused
 * input and the choice of the resources folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <tuple>

#include "platform/audio/vorbis_decoder.h"
#include "platform/io/json_record.h"
#include "platform/io/storage.h"
#include "support/midi_writer.h"
#include "support/run_tool.h"
#include "support/test_world.h"

namespace keystride {
namespace {

namespace fs = std::filesystem;

// keystride-tool render-audio with `args`.
testing::ToolResult RenderAudio(std::vector<std::string> args) {
  args.insert(args.begin(), "render-audio");
  return testing::RunTool(args);
}

// The left channel of a 16-bit stereo 48 kHz WAV file as the tool writes it.
std::optional<std::vector<float>> LeftChannel(const fs::path& wav) {
  auto bytes = Storage::ReadFile(wav);
  if (!bytes || bytes->size() < 44) return std::nullopt;
  // WAV numbers are little-endian: the bytes 80 BB 00 00 at offset 24 read as 0xBB80, which is
  // 48000.
  auto u16 = [&](size_t at) { return (*bytes)[at] | (*bytes)[at + 1] << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  // Offsets 22, 24 and 34 hold the channel count, the sample rate and the bits per sample. Another
  // format would make the fixed steps below read the wrong bytes.
  if (std::string(bytes->begin(), bytes->begin() + 4) != "RIFF" || u16(22) != 2 ||
      u32(24) != 48000 || u16(34) != 16) {
    return std::nullopt;
  }
  std::vector<float> left;
  // A frame is four bytes, left then right, so stepping by four skips the right channel. The cast
  // restores the sign: 0xC000 becomes -16384, which scales to -0.5.
  for (size_t at = 44; at + 4 <= bytes->size(); at += 4) {
    left.push_back(static_cast<int16_t>(u16(at)) / 32768.0f);
  }
  return left;
}

// The shift, in frames from `expected`, at which the first 50 ms of `sample` best match the
// signal (normalised cross-correlation), searched within 20 ms either way.
int BestShift(const std::vector<float>& signal, const std::vector<float>& sample, long expected) {
  // At 48000 frames a second, 2400 frames are 50 ms and 960 are 20 ms. `sample` must hold at least
  // kLength values.
  constexpr int kLength = 2400, kSearch = 960;
  int best = 0;
  double bestScore = -2;
  for (int shift = -kSearch; shift <= kSearch; ++shift) {
    long start = expected + shift;
    // Windows that would leave the signal are skipped; for a note at frame 0 that is every
    // negative shift.
    if (start < 0 || start + kLength > static_cast<long>(signal.size())) continue;
    // The tiny starting energy keeps a silent window from dividing by zero.
    double dot = 0, energy = 1e-12;
    for (int i = 0; i < kLength; ++i) {
      dot += signal[start + i] * sample[i];
      energy += signal[start + i] * signal[start + i];
    }
    // Dividing by the window's energy stops a loud passage from winning by loudness alone. The
    // sample's own energy is the same at every shift, so leaving it out does not change which
    // shift is best.
    double score = dot / std::sqrt(energy);
    if (score > bestScore) bestScore = score, best = shift;
  }
  return best;
}

std::vector<float> PianoSample(int key) {
  auto bytes = Storage::ReadFile(testing::SourceDir() / "resources" / "Piano" /
                                 (std::to_string(key) + ".ogg"));
  auto clip = VorbisDecoder().Decode(*bytes, "sample");
  return {clip->samples.begin(), clip->samples.end()};
}

struct Timed {
  double seconds;
  uint8_t key;
};

// Track 0 and track 1 at 120 bpm, 480 ticks per quarter note: 960 ticks a second.
testing::MidiBytes Song(const std::vector<Timed>& track0, const std::vector<Timed>& track1) {
  testing::MidiWriter writer(480);
  for (const auto* notes : {&track0, &track1}) {
    std::vector<std::tuple<uint32_t, bool, uint8_t>> events;  // tick, note-on, key
    for (const Timed& note : *notes) {
      // Rounded, since a product such as 1.3 * 960 may land just below 1248 and a plain cast would
      // cut it to 1247.
      auto tick = static_cast<uint32_t>(std::lround(note.seconds * 960));
      events.emplace_back(tick, true, note.key);
      events.emplace_back(tick + 200, false, note.key);
    }
    // Tuples compare by tick first and then by the flag, where false sorts before true, so
    // releases precede strikes on the same tick.
    std::sort(events.begin(), events.end());
    // An empty list still adds a track, which lets a test ask for one that has no notes.
    auto& track = writer.AddTrack();
    for (auto [tick, on, key] : events)
      on ? track.NoteOn(tick, key, 100) : track.NoteOff(tick, key);
  }
  return writer.Build();
}

TEST(RenderAudioTest, EachNoteStartsWhereItIsInTheSong) {
  testing::TestWorld world;
  // The notes at 1.25 and 1.3 seconds are 2400 frames apart, exactly the length BestShift
  // compares, so the later one starts just as the earlier one's window ends.
  std::vector<Timed> track0{{0.0, 48}, {0.5, 60}, {1.25, 67}, {1.3, 72}, {2.0, 76}};
  std::vector<Timed> track1{{0.3, 55}};
  auto midi = world.dataDir() / "song.mid";
  ASSERT_TRUE(Storage::WriteFileAtomic(midi, Song(track0, track1)));

  for (int track : {0, 1}) {
    const auto& notes = track == 0 ? track0 : track1;
    auto wav = world.dataDir() / ("track" + std::to_string(track) + ".wav");
    auto run =
        RenderAudio({midi.string(), "--out", wav.string(), "--track", std::to_string(track)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Json report = Json::parse(run.out);
    EXPECT_EQ(report["notes"], notes.size());
    EXPECT_EQ(report["sampleRate"], 48000);
    EXPECT_EQ(report["clippedSamples"], 0);

    auto left = LeftChannel(wav);
    ASSERT_TRUE(left);
    // The file runs about 2.5 seconds past the last note's start: near 4.5 seconds for track 0 and
    // 2.8 for track 1.
    EXPECT_NEAR(left->size() / 48000.0, notes.back().seconds + 2.5, 0.15);
    for (const Timed& note : notes) {
      long expected = std::lround(note.seconds * 48000);
      // Two frames are about 0.04 ms, so a start rounded to a coarser step, such as a whole
      // millisecond, could fail here.
      EXPECT_LE(std::abs(BestShift(*left, PianoSample(note.key), expected)), 2)
          << "key " << int(note.key) << " at " << note.seconds << " s";
    }
  }
}

TEST(RenderAudioTest, BadInputIsOneLineOnStderrAndWritesNothing) {
  testing::TestWorld world;
  auto midi = world.dataDir() / "song.mid";
  auto junk = world.dataDir() / "junk.mid";
  auto wav = world.dataDir() / "out.wav";
  ASSERT_TRUE(Storage::WriteFileAtomic(midi, Song({{0, 60}}, {})));
  // Begins with the right four letters, so it takes more than a look at the signature to refuse
  // it.
  ASSERT_TRUE(Storage::WriteFileAtomic(junk, std::string_view("MThd but not really")));
  // In turn: a file that is absent, one that is malformed, a track without notes, a track that is
  // no number, and no output path.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {(world.dataDir() / "missing.mid").string(), "--out", wav.string()},
           {junk.string(), "--out", wav.string()},
           {midi.string(), "--out", wav.string(), "--track", "1"},
           {midi.string(), "--out", wav.string(), "--track", "zero"},
           {midi.string()},
       }) {
    auto run = RenderAudio(args);
    EXPECT_EQ(run.exitCode, 1) << args[0];
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(fs::exists(wav));
  }
}

TEST(RenderAudioTest, ReadsTheSamplesFromTheResourcesItIsGiven) {
  testing::TestWorld world;
  auto midi = world.dataDir() / "song.mid";
  auto wav = world.dataDir() / "out.wav";
  ASSERT_TRUE(Storage::WriteFileAtomic(midi, Song({{0, 60}}, {})));
  const fs::path empty = world.dataDir() / "no-resources";
  fs::create_directories(empty);
  // The option stands before the command here and after it in the second run, so both positions
  // are covered. The empty folder must fail even though the repository has samples, which shows
  // there is no fallback.
  auto run = testing::RunTool(
      {"--resources", empty.string(), "render-audio", midi.string(), "--out", wav.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("no piano samples in " + empty.string()), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(wav));
  run = testing::RunTool({"render-audio", midi.string(), "--out", wav.string(), "--resources",
                          (testing::SourceDir() / "resources").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(wav));
}

}  // namespace
}  // namespace keystride
