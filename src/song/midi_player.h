#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/single_instance.h"
#include "platform/time/behaviour.h"
#include "song/midi_data.h"
#include "song/note_data.h"

namespace keystride {

// The application-wide piano: one recorded sample per key from 21 (A0) to 108 (C8), no pitch
// shifting, so a note of any other key is silent. Only the keys the songs on screen use are
// decoded (about 230 kB each), ahead of their first note and on worker threads. It sounds a played
// tile's notes with their relative timing, single notes, and between runs a background song stepped
// chord by chord. Everything goes through the audio manager.
class MidiPlayer : public SingleInstance<MidiPlayer, Behaviour> {
 public:
  static constexpr const char* kObjectName = "MidiPlayer";
  static constexpr int32_t FIRST_KEY = 21;
  static constexpr int32_t LAST_KEY = 108;
  static constexpr const char* SAMPLE_FOLDER = "Piano";
  static constexpr float INITIAL_VOLUME = 0.8f;
  // Samples load in slices of this much real time, so that start-up frames keep coming.
  static constexpr double LOAD_SLICE_SECONDS = 0.02;

  std::unordered_map<int32_t, int32_t> pianoSoundIndexByID;        // key → sample id
  std::unordered_map<std::string, int32_t> pianoSoundIndexByName;  // decimal key → sample id
  MidiData data;                                   // extraction of the background song
  std::vector<NoteData> notesData;                 // its track 0
  std::deque<std::vector<int32_t>> queueNoteData;  // its chords in time order, used as a ring
  std::string backgroundMidiFile = "background";   // resource name of the background song

  // Starts loading the samples of the keys in use; does nothing once initialized or while loading.
  void Initialize();
  // True once the samples of the keys in use have been loaded the first time.
  bool IsInitialized() const { return isInitialized; }
  // The keys the songs on screen play. Samples of other keys are freed; the missing ones decode
  // on worker threads and load over the next frames. A key in use played before its sample has
  // come loads it at once, so that no note starts late.
  void UseKeys(std::span<const int32_t> keys);

  bool ShouldPlay() const { return shouldPlay; }
  void SetShouldPlay(bool value) { shouldPlay = value; }
  void Play() { shouldPlay = true; }
  void Pause() { shouldPlay = false; }
  void Stop() { shouldPlay = false; }

  // Makes the file the background song. A file that is missing or that the MIDI reader rejects
  // leaves the song as it was. A relative path is taken from the writable folder.
  void LoadSong(std::span<const uint8_t> bytes);
  void LoadSong(const std::string& path, bool isAbsolute);
  // Sounds the next chord of the background song at the audio manager's volume, starting
  // again from the first after the last.
  void PlayNextNote();

  // Sounds one key now (`volume` -1: the audio manager's volume).
  void PlayPianoNote(int32_t key, float volume = -1);
  // Sounds a tile's notes: each after ((its time - the first note's time) + delay) / timeRatio
  // seconds of game time, at its own volume times `gain`. Without `respectTimeStampDifferent` they
  // all sound together after delay / timeRatio.
  void PlayPianoNotes(std::span<const NoteData> notes, float timeRatio,
                      bool respectTimeStampDifferent, float delay, float gain = 1);

  // Drops the samples of the mode being left, lets the audio manager set up the other one and
  // loads the samples of the keys in use again, then runs `onComplete`.
  void SwitchAllSoundAndroidWithType(bool bestPerformance, std::function<void()> onComplete);

 private:
  void StartLoading(std::function<void()> onComplete);
  Task LoadSamples(std::function<void()> onComplete);
  Task PlayAfter(double seconds, int32_t key, float volume);
  std::optional<int32_t> SampleOf(int32_t key);
  void LoadKey(int32_t key);
  void BuildChordQueue();

  bool shouldPlay = false;
  bool isInitialized = false;
  std::set<int32_t> keysInUse_;
  TaskHandle loading_;
};

}  // namespace keystride
