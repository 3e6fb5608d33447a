#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/single_instance.h"

namespace keystride {

class AudioDevice;

// The one component that makes the piano sound. It keeps the loaded samples and plays them in
// one of two modes, chosen by the player and remembered across starts:
//  - native mode (the default): samples live in the audio device's low-latency stream pool;
//  - engine mode (`bestPerformance`): samples are clips played on `maxSFXStream` audio sources,
//    the voices, a new note taking over the longest-sounding voice when all are busy.
// A sample id is the pool's id in native mode and the index in `cachedSound` in engine mode;
// -1 stands for no sample.
class AudioManager : public SingleInstance<AudioManager> {
 public:
  static constexpr const char* kObjectName = "AudioManager";
  // Settings key: 1 for engine mode, 0 (or absent) for native mode.
  static constexpr const char* BEST_PERFORMANCE_KEY = "onbestperforment";
  // Settings key: 0 when the player turned the sound off, 1 (or absent) otherwise.
  static constexpr const char* SOUND_ON_KEY = "soundOn";

  bool bestPerformance = false;
  int32_t maxSFXStream = 5;
  std::vector<std::unique_ptr<AudioSource>> sfxPlayers;
  std::vector<std::shared_ptr<const AudioClip>> cachedSound;
  std::unique_ptr<AudioSource> bgmPlayer;  // a music source; only its volume is managed here
  bool MuteSFX = false;                    // the background song is not stepped while set
  bool isInitialized = false;

  // Sets up the mode kept in the settings; later calls do nothing.
  void Initialize();
  // Sets up the current mode's pool, or its voices, and the clip list.
  void InitAudioControllWithDevice();

  float Volume() const { return m_Volume; }
  // Stores the master volume and, once initialized, gives it to the music source and the voices.
  void SetVolume(float volume);
  // Whether anything sounds: the piano, the background song and the music source.
  bool SoundOn();
  // Silences or restores every sound and keeps the choice in the settings at once.
  void SetSoundOn(bool on);

  // Engine mode: the audio resource put in the first free slot of `cachedSound`; its index, or
  // -1 when missing.
  int32_t LoadSound(const std::string& path);
  // Native mode: the packaged file loaded into the pool; the pool's id, or -1 without a pool.
  int32_t LoadSoundForAndroid(const std::string& path);
  // Frees a sample of the current mode; its id may be given to a later load.
  void UnloadSound(int32_t id);
  // Plays a sample now at `volume` times the master volume (-1: the master volume).
  void PlaySound(int32_t id, float volume = -1);

  // Releases the pool with all its samples.
  void UnLoadSoundForAndroidNative();
  // Destroys the voices and forgets the clips.
  void UnLoadSoundForAudioClip();

  // Switches mode: the note player reloads every sample for it, then `onComplete` runs. The
  // mode is saved in the settings at once.
  void SetAudioType(bool bestPerformanceWanted, std::function<void()> onComplete);

 private:
  AudioDevice& device() const;
  AudioSource* ChooseVoice() const;
  // The volume the sources get: the master volume, or none while the sound is off.
  float SourceVolume() const { return soundOn_ ? m_Volume : 0; }

  float m_Volume = 0.7f;
  bool soundOn_ = true;
};

}  // namespace keystride
