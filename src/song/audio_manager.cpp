/*
 * Turns sample ids into sound through the audio device, with `bestPerformance` deciding whether an
 * id goes to the stream pool or indexes `cachedSound`. Loading, playing and the sound switch call
 * Initialize first, so the stored settings are in force before the flag is read. The two load
 * methods don't check the flag: the caller must use the one for the current mode, because
 * PlaySound and UnloadSound interpret the id by it. Volume reaches the sources through
 * SourceVolume, which gives 0 while the sound is off.
 */
#include "song/audio_manager.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/io/settings.h"
#include "song/midi_player.h"

namespace keystride {

AudioDevice& AudioManager::device() const {
  return engine().Service<AudioDevice>();
}

void AudioManager::Initialize() {
  if (isInitialized) return;
  if (!bgmPlayer) bgmPlayer = device().CreateSource();
  Settings& settings = engine().Service<Settings>();
  // Both settings must be read before the set-up call below, which builds voices or a pool
  // according to `bestPerformance`.
  bestPerformance = settings.GetInt(BEST_PERFORMANCE_KEY, 0) != 0;
  soundOn_ = settings.GetInt(SOUND_ON_KEY, 1) != 0;
  InitAudioControllWithDevice();
  isInitialized = true;
}

void AudioManager::InitAudioControllWithDevice() {
  if (bestPerformance) {
    // Clearing first keeps the count at `maxSFXStream` when this runs again.
    sfxPlayers.clear();
    for (int32_t i = 0; i < maxSFXStream; ++i) sfxPlayers.push_back(device().CreateSource());
  } else {
    device().streamPool().Create(maxSFXStream);
  }
  cachedSound.reserve(100);
}

void AudioManager::SetVolume(float volume) {
  m_Volume = volume;
  if (!isInitialized) return;
  if (bgmPlayer) bgmPlayer->SetVolume(SourceVolume());
  for (auto& voice : sfxPlayers) voice->SetVolume(SourceVolume());
}

bool AudioManager::SoundOn() {
  Initialize();
  return soundOn_;
}

void AudioManager::SetSoundOn(bool on) {
  Initialize();
  soundOn_ = on;
  if (!on) {
    for (auto& voice : sfxPlayers) voice->Stop();
  }
  // Passing the unchanged master volume makes the sources take SourceVolume again, so this must
  // follow the change of `soundOn_`.
  SetVolume(m_Volume);
  Settings& settings = engine().Service<Settings>();
  settings.SetInt(SOUND_ON_KEY, on ? 1 : 0);
  settings.Save();
}

int32_t AudioManager::LoadSound(const std::string& path) {
  Initialize();
  auto clip = device().LoadClip(path);
  if (!clip) return -1;
  // Reusing a freed slot leaves other ids alone: with clips in 0 and 2 and slot 1 freed, the new
  // clip gets 1.
  auto slot = std::find(cachedSound.begin(), cachedSound.end(), nullptr);
  if (slot == cachedSound.end()) slot = cachedSound.insert(slot, nullptr);
  *slot = std::move(clip);
  return static_cast<int32_t>(slot - cachedSound.begin());
}

void AudioManager::UnloadSound(int32_t id) {
  if (!bestPerformance) {
    device().streamPool().Unload(id);
  } else if (id >= 0 && static_cast<size_t>(id) < cachedSound.size()) {
    // The slot is emptied, not erased, since erasing would shift the ids of later clips.
    cachedSound[static_cast<size_t>(id)] = nullptr;
  }
}

int32_t AudioManager::LoadSoundForAndroid(const std::string& path) {
  Initialize();
  return device().streamPool().Load(path);
}

void AudioManager::PlaySound(int32_t id, float volume) {
  Initialize();
  if (!soundOn_) return;
  // With a master volume of 0.7, a `volume` of 0.5 plays at 0.35 and -1 plays at 0.7.
  float effective = volume == -1 ? m_Volume : m_Volume * volume;
  if (!bestPerformance) {
    device().streamPool().Play(id, effective, effective, 1, 0, 1.0f);
    return;
  }
  if (id < 0 || static_cast<size_t>(id) >= cachedSound.size()) return;
  const auto& clip = cachedSound[static_cast<size_t>(id)];
  if (!clip) return;
  AudioSource* voice = ChooseVoice();
  if (!voice) return;
  if (voice->isPlaying()) voice->Stop();
  voice->SetVolume(effective);
  voice->SetClip(clip);
  voice->Play();
}

AudioSource* AudioManager::ChooseVoice() const {
  // The first idle voice; else the one that has sounded longest, the earlier on a tie.
  AudioSource* longest = nullptr;
  for (const auto& voice : sfxPlayers) {
    if (!voice->isPlaying()) return voice.get();
    if (!longest || voice->time() > longest->time()) longest = voice.get();
  }
  // Null when there are no voices, which PlaySound checks for.
  return longest;
}

void AudioManager::UnLoadSoundForAndroidNative() {
  device().streamPool().Release();
}

void AudioManager::UnLoadSoundForAudioClip() {
  sfxPlayers.clear();
  cachedSound.clear();
}

void AudioManager::SetAudioType(bool bestPerformanceWanted, std::function<void()> onComplete) {
  // The mode in force is the stored one, so read it before comparing.
  Initialize();
  if (bestPerformanceWanted == bestPerformance) {
    if (onComplete) onComplete();
    return;
  }
  // Set before the note player is called, so that any call it makes back here already sees the new
  // mode.
  bestPerformance = bestPerformanceWanted;
  MidiPlayer::Instance().SwitchAllSoundAndroidWithType(bestPerformanceWanted,
                                                       std::move(onComplete));
  engine().Service<Settings>().SetInt(BEST_PERFORMANCE_KEY, bestPerformanceWanted ? 1 : 0);
  engine().Service<Settings>().Save();
}

}  // namespace keystride
