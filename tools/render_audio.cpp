// keystride-tool render-audio: a track's notes sounded on the game's piano, through the same
// sample bank, mixer and voice limit as the game, into a 48 kHz WAV file.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/audio/null_audio.h"
#include "platform/io/json_record.h"
#include "platform/io/midi_file.h"
#include "platform/io/scratch_folder.h"
#include "platform/io/storage.h"
#include "song/level_loader.h"
#include "song/midi_parser.h"
#include "song/midi_player.h"
#include "tool_command.h"

namespace keystride::tool {
namespace {

constexpr double kStepSeconds = 0.1;    // how far the clock moves while the last notes ring out
constexpr double kMaxTailSeconds = 60;  // a looping sound cannot keep the render going
// Longer songs are refused: an hour of 48 kHz stereo is 660 MB of samples, and a WAV file's
// 32-bit sizes end a little past six hours of it.
constexpr double kMaxSongSeconds = 3600;

// Returns the track's notes in order of start, at least one of them; a missing or empty track
// throws.
std::vector<NoteData> TrackNotes(const std::string& file, int track) {
  auto bytes = Storage::ReadFile(file, MidiFile::kMaxFileBytes);
  if (!bytes) throw UsageError("cannot read " + file);
  MidiData data;
  std::string error;
  // The parser is given this one track, and the result is looked up under the same number.
  std::vector<int32_t> tracks{track};
  MidiParser::ParseNotesData(*bytes, data, &tracks, &error);
  if (!error.empty()) throw UsageError(file + ": " + error);
  auto notes = data.notesData.find(track);
  if (notes == data.notesData.end() || notes->second.empty()) {
    throw UsageError(file + ": track " + std::to_string(track) + " has no notes");
  }
  LevelLoader::SortByStart(notes->second);
  const NoteData& last = notes->second.back();
  // After sorting, the last note has the latest start, so testing it covers the whole track. The
  // negated comparison also refuses a NaN time, which a plain greater-than would let through.
  if (!(last.timeAppear <= kMaxSongSeconds)) {
    throw UsageError(file + ": track " + std::to_string(track) + " lasts past an hour (a note at " +
                     std::to_string(static_cast<int64_t>(last.timeAppear)) +
                     " s); render-audio renders songs of up to an hour");
  }
  return notes->second;
}

bool AnyVoicePlaying(Mixer& mixer) {
  for (int voice = 0; voice < Mixer::kVoices; ++voice) {
    if (mixer.IsPlaying(voice)) return true;
  }
  return false;
}

// Interleaved stereo at 48 kHz, on the game's piano as a fresh installation plays it.
std::vector<float> Render(const std::vector<NoteData>& notes) {
  // Declared before the engine, so it is destroyed after it and the engine's writable folder
  // outlasts the engine.
  ScratchFolder scratch("keystride-tool-");
  auto clock = std::make_unique<ManualClock>();
  // Taken before the pointer is moved into the options; the clock object itself stays where it is,
  // so this reference still drives it afterwards.
  ManualClock& time = *clock;
  EngineOptions options;
  options.clock = std::move(clock);
  options.writableDir = scratch.path();
  options.resourcesDir = ResourcesDir();
  options.targetFrameRate = 0;
  options.seed = 1;
  Engine engine(std::move(options));
  NullAudio& audio = NullAudio::Install(engine);
  MidiPlayer& piano = MidiPlayer::Instance();
  // The keys are handed over before the loop below runs frames until the piano is ready.
  std::vector<int32_t> keys;
  for (const NoteData& note : notes) keys.push_back(note.nodeID);
  piano.UseKeys(keys);
  while (!piano.IsInitialized()) engine.Frame();
  // A negative index marks a key without a sound. One usable key is enough to go on; an empty
  // table counts as no samples.
  if (std::none_of(piano.pianoSoundIndexByID.begin(), piano.pianoSoundIndexByID.end(),
                   [](const auto& entry) { return entry.second >= 0; })) {
    throw UsageError("no piano samples in " + engine.Service<Storage>().resourcesDir().string());
  }

  // Recording begins after the loading frames, so they add no silence at the front, and note times
  // are counted from the clock's reading at this point.
  audio.StartRecording();
  const double start = time.Now();
  for (const NoteData& note : notes) {
    // The clock moves to the note's start and the audio is pumped up to there before the note is
    // struck; the other order would sound it too early. Notes at 1.0, 1.0 and 1.5 s advance the
    // clock by 1.0, 0 and 0.5 s, so a chord shares one moment. The maximum keeps rounding from
    // asking for a step backwards.
    time.Advance(std::max(0.0, start + note.timeAppear - time.Now()));
    audio.Pump();
    // The note's duration is not used: its sound rings on by itself.
    piano.PlayPianoNote(note.nodeID, note.volume);
  }
  // Stops as soon as no voice plays, or after about 600 steps of 0.1 s.
  for (double tail = 0; tail < kMaxTailSeconds && AnyVoicePlaying(audio.mixer());
       tail += kStepSeconds) {
    time.Advance(kStepSeconds);
    audio.Pump();
  }
  return audio.recording();
}

// Writes the lowest byte first: 48000 (0xBB80) in four bytes becomes 80 BB 00 00.
void PutLittleEndian(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// 16-bit PCM stereo; nothing when the sizes would not fit the header's 32 bits.
Bytes WavFile(const std::vector<float>& samples, int sampleRate) {
  // Each sample takes two bytes. The RIFF size field counts the data plus the 36 header bytes that
  // follow it, so that sum must fit, not just the data.
  if (samples.size() * 2 > UINT32_MAX - 36) throw UsageError("the song is too long for a WAV file");
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  Bytes out;
  out.reserve(44 + dataBytes);
  auto text = [&](const char* four) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(four[i]));
  };
  text("RIFF");
  PutLittleEndian(out, 36 + dataBytes, 4);
  text("WAVE");
  text("fmt ");
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);  // PCM
  PutLittleEndian(out, 2, 2);
  PutLittleEndian(out, static_cast<uint32_t>(sampleRate), 4);
  // Bytes per second: two channels of two bytes make four bytes a frame, so 48000 frames give
  // 192000. The next two fields are the frame size and the bits per sample.
  PutLittleEndian(out, static_cast<uint32_t>(sampleRate) * 4, 4);
  PutLittleEndian(out, 4, 2);
  PutLittleEndian(out, 16, 2);
  text("data");
  PutLittleEndian(out, dataBytes, 4);
  for (float sample : samples) {
    // Clamped before the conversion, since a louder sample would not fit in 16 bits: 1.5 becomes
    // 32767, and 0.5 becomes 16384.
    auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    PutLittleEndian(out, static_cast<uint16_t>(value), 2);
  }
  return out;
}

int RenderAudio(const std::vector<std::string>& args) {
  auto files = Positionals(args, {"--out", "--track"});
  if (files.size() != 1) throw UsageError("needs exactly one FILE.mid");
  std::string out = FlagValue(args, "--out");
  if (out.empty()) throw UsageError("needs --out FILE.wav");
  int track = ParseInt(FlagValue(args, "--track", "0"), "--track");

  auto notes = TrackNotes(files[0], track);
  auto samples = Render(notes);
  std::string error;
  if (!Storage::WriteFileAtomic(out, WavFile(samples, AudioDevice::kSampleRate), &error)) {
    throw UsageError("cannot write " + out + ": " + error);
  }
  // Measured on the samples before clamping, so the peak can exceed 1 and clipped counts those the
  // WAV file holds cut off. A sample of exactly 1 is not counted.
  float peak = 0;
  size_t clipped = 0;
  for (float sample : samples) {
    peak = std::max(peak, std::abs(sample));
    clipped += std::abs(sample) > 1.0f ? 1 : 0;
  }
  Json report = {{"out", out},
                 {"track", track},
                 {"notes", notes.size()},
                 {"sampleRate", AudioDevice::kSampleRate},
                 {"seconds", static_cast<double>(samples.size() / 2) / AudioDevice::kSampleRate},
                 {"peak", peak},
                 {"clippedSamples", clipped}};
  std::cout << report.dump() << "\n";
  return 0;
}

// main reads the accepted options from this usage text, so --out and --track must stay in it.
Registration registration({"render-audio", "FILE.mid --out FILE.wav [--track 0]",
                           "sound a track's notes on the game's piano into a 48 kHz WAV file",
                           RenderAudio});

}  // namespace
}  // namespace keystride::tool
