/*
 * Plays piano notes from one sample per key and keeps samples loaded for the keys in use. UseKeys
 * sets those keys and starts a load; LoadSamples spreads it over frames, while SampleOf loads a
 * key on the spot when a note needs it sooner. Tile notes, delayed notes and background chords all
 * pass through PlayPianoNote. An entry in pianoSoundIndexByID marks a key as loaded, so it must go
 * when its sample is unloaded.
 */
#include "song/midi_player.h"

#include <filesystem>
#include <map>

#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/io/midi_file.h"
#include "platform/io/storage.h"
#include "platform/time/scheduler.h"
#include "song/audio_manager.h"
#include "song/midi_parser.h"

namespace keystride {
namespace {

std::string SamplePath(int32_t key) {
  return std::string(MidiPlayer::SAMPLE_FOLDER) + std::filesystem::path::preferred_separator +
         std::to_string(key);
}

// Native mode loads packaged files, engine mode audio resources named without the extension.
std::string SampleName(int32_t key, bool engineMode) {
  return engineMode ? SamplePath(key) : SamplePath(key) + ".ogg";
}

}  // namespace

void MidiPlayer::Initialize() {
  if (isInitialized || Scheduler::Main(engine()).IsRunning(loading_)) return;
  pianoSoundIndexByID.reserve(100);
  pianoSoundIndexByName.reserve(100);
  StartLoading(nullptr);
  AudioManager::Instance().SetVolume(INITIAL_VOLUME);
}

void MidiPlayer::StartLoading(std::function<void()> onComplete) {
  StopTask(loading_);  // a load for the mode that was left must not go on
  loading_ = StartTask(LoadSamples(std::move(onComplete)));
}

void MidiPlayer::UseKeys(std::span<const int32_t> keys) {
  auto before = std::move(keysInUse_);
  // A moved-from set has an unspecified state, so it is cleared before being filled again.
  keysInUse_.clear();
  for (int32_t key : keys) {
    if (key >= FIRST_KEY && key <= LAST_KEY) keysInUse_.insert(key);
  }
  AudioManager& audio = AudioManager::Instance();
  // A key that leaves before its sample arrived: the decoded sample is not kept for it.
  std::vector<std::string> left;
  for (int32_t key : before) {
    if (!keysInUse_.contains(key)) left.push_back(SampleName(key, audio.bestPerformance));
  }
  engine().Service<AudioDevice>().ForgetPrefetched(left);
  for (auto it = pianoSoundIndexByID.begin(); it != pianoSoundIndexByID.end();) {
    if (keysInUse_.contains(it->first)) {
      ++it;
      continue;
    }
    audio.UnloadSound(it->second);
    pianoSoundIndexByName.erase(std::to_string(it->first));
    it = pianoSoundIndexByID.erase(it);
  }
  // Before any load this goes through Initialize, which also sets the starting volume. Otherwise
  // the volume is left alone, and a load still running is replaced because its list of missing
  // keys came from the old set.
  if (!isInitialized && !Scheduler::Main(engine()).IsRunning(loading_)) {
    Initialize();
  } else {
    StartLoading(nullptr);
  }
}

Task MidiPlayer::LoadSamples(std::function<void()> onComplete) {
  AudioManager& audio = AudioManager::Instance();
  audio.Initialize();  // the mode comes from the settings
  std::vector<int32_t> missing;
  std::vector<std::string> names;
  for (int32_t key : keysInUse_) {
    if (pianoSoundIndexByID.contains(key)) continue;
    missing.push_back(key);
    names.push_back(SampleName(key, audio.bestPerformance));
  }
  engine().Service<AudioDevice>().Prefetch(names);

  Clock& clock = engine().clock();
  double lastPause = clock.Now();
  for (int32_t key : missing) {
    LoadKey(key);
    // Checked after each key, so a slice loads at least one: at 8 ms a key, the pause comes after
    // the third, at 24 ms. The mark is set before the wait, so the time until the next frame
    // counts towards the next slice.
    if (clock.Now() - lastPause >= LOAD_SLICE_SECONDS) {
      lastPause = clock.Now();
      co_await NextFrame();
    }
  }
  if (onComplete) onComplete();
  shouldPlay = true;
  isInitialized = true;
}

void MidiPlayer::LoadKey(int32_t key) {
  if (pianoSoundIndexByID.contains(key)) return;  // played before its turn in the load
  AudioManager& audio = AudioManager::Instance();
  const std::string name = SampleName(key, audio.bestPerformance);
  int32_t id = audio.bestPerformance ? audio.LoadSound(name) : audio.LoadSoundForAndroid(name);
  pianoSoundIndexByName[std::to_string(key)] = id;
  pianoSoundIndexByID[key] = id;
}

std::optional<int32_t> MidiPlayer::SampleOf(int32_t key) {
  auto it = pianoSoundIndexByID.find(key);
  if (it != pianoSoundIndexByID.end()) return it->second;
  if (!keysInUse_.contains(key)) return std::nullopt;
  // Waits for the worker decoding it, if any: a note a frame late is worse than a slow frame.
  LoadKey(key);
  // LoadKey leaves an entry on both of its paths, so at() finds one.
  return pianoSoundIndexByID.at(key);
}

void MidiPlayer::PlayPianoNote(int32_t key, float volume) {
  if (auto sample = SampleOf(key)) AudioManager::Instance().PlaySound(*sample, volume);
}

void MidiPlayer::PlayPianoNotes(std::span<const NoteData> notes, float timeRatio,
                                bool respectTimeStampDifferent, float delay, float gain) {
  if (notes.empty()) return;
  const float first = notes.front().timeAppear;
  for (const NoteData& note : notes) {
    if (!pianoSoundIndexByID.contains(note.nodeID) && !keysInUse_.contains(note.nodeID)) continue;
    // With the first note at 2.0 s, this one at 2.5 s, delay 0.1 and timeRatio 2, the wait is (0.5
    // + 0.1) / 2 = 0.3 s. A note earlier than the first has a negative offset and sounds at once
    // unless the delay outweighs it.
    const float offset = respectTimeStampDifferent ? note.timeAppear - first : 0.0f;
    const float seconds = (offset + delay) / timeRatio;
    // A note due now sounds in this frame rather than with the scheduler's next tick.
    if (seconds <= 0) {
      PlayPianoNote(note.nodeID, note.volume * gain);
    } else {
      StartTask(PlayAfter(seconds, note.nodeID, note.volume * gain));
    }
  }
}

// The sample is looked up after the wait, so a note whose key UseKeys has dropped meanwhile stays
// silent instead of using a freed sample id.
Task MidiPlayer::PlayAfter(double seconds, int32_t key, float volume) {
  co_await Seconds(seconds);
  PlayPianoNote(key, volume);
}

void MidiPlayer::LoadSong(std::span<const uint8_t> bytes) {
  MidiData parsed;
  std::string error;
  // The return value is 0 either way, so the error text tells success from failure. Parsing into a
  // local keeps the current song on failure.
  MidiParser::ParseNotesData(bytes, parsed, nullptr, &error);
  if (!error.empty()) {
    Log::Warning("MidiPlayer: the background song is unreadable: " + error);
    return;
  }
  data = std::move(parsed);
  auto track = data.notesData.find(0);
  notesData = track != data.notesData.end() ? track->second : std::vector<NoteData>{};
  BuildChordQueue();
}

void MidiPlayer::LoadSong(const std::string& path, bool isAbsolute) {
  auto bytes = Storage::ReadFile(isAbsolute ? path : engine().Service<Storage>().WritablePath(path),
                                 MidiFile::kMaxFileBytes);
  if (!bytes) {
    Log::Warning("MidiPlayer: no background song at " + path);
    return;
  }
  LoadSong(*bytes);
}

// Notes with exactly equal times form one chord, and the map sorts the chords, since the notes
// arrive in note-off order. Key 60 at 0.5 s, 64 at 0 s and 67 at 0.5 s become {64}, {60, 67}.
void MidiPlayer::BuildChordQueue() {
  std::map<float, std::vector<int32_t>> chords;
  for (const NoteData& note : notesData) chords[note.timeAppear].push_back(note.nodeID);
  queueNoteData.clear();
  for (auto& [time, keys] : chords) queueNoteData.push_back(std::move(keys));
}

void MidiPlayer::PlayNextNote() {
  AudioManager& audio = AudioManager::Instance();
  if (audio.MuteSFX || !isInitialized || !shouldPlay || queueNoteData.empty()) return;
  // The chord is moved to the back before it is played from there: A B C becomes B C A and A
  // sounds. A single chord simply repeats.
  queueNoteData.push_back(std::move(queueNoteData.front()));
  queueNoteData.pop_front();
  for (int32_t key : queueNoteData.back()) PlayPianoNote(key);
}

void MidiPlayer::SwitchAllSoundAndroidWithType(bool bestPerformance,
                                               std::function<void()> onComplete) {
  AudioManager& audio = AudioManager::Instance();
  if (bestPerformance) {
    audio.UnLoadSoundForAndroidNative();
  } else {
    audio.UnLoadSoundForAudioClip();
  }
  // The ids belong to the mode being left. LoadSamples skips keys that have an entry, so without
  // this the new mode would load nothing for them.
  pianoSoundIndexByID.clear();
  pianoSoundIndexByName.clear();
  audio.InitAudioControllWithDevice();
  StartLoading(std::move(onComplete));
}

}  // namespace keystride
