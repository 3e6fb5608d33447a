/*
 * Turns voice commands from the main thread into a stereo mix. Play, Stop, SetVolume and Seek each
 * build a MixerCommand for Submit, which numbers and queues it; Render drains the queue through
 * Apply, mixes the voices and publishes the outcome. The numbers tie the two sides together:
 * StateOf compares them to choose between the published state and the main thread's own view, and
 * Reclaim to decide which retired clips can go. Except when the queue is full, voices_ and
 * appliedSeq_ are touched by the render side alone.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace keystride {
namespace {

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {}

int Mixer::AcquireVoice() {
  for (int i = 0; i < kVoices; ++i) {
    if (!views_[i].taken) {
      views_[i].taken = true;
      return i;
    }
  }
  return -1;
}

void Mixer::ReleaseVoice(int voice) {
  Stop(voice);
  views_[voice].taken = false;
}

void Mixer::Play(int voice, std::shared_ptr<const AudioClip> clip, float left, float right,
                 float rate, int loops) {
  // Mix takes the last frame as frames() - 1, which would wrap round for an empty clip, so one
  // must not reach the render side.
  if (!clip || clip->frames() == 0) {
    Stop(voice);
    return;
  }
  // A positive, bounded rate keeps every sound moving towards its end.
  rate = std::clamp(rate, 0.125f, 8.0f);
  MixerCommand command;
  command.kind = MixerCommand::Kind::Play;
  command.voice = static_cast<uint8_t>(voice);
  command.loops = loops;
  command.clip = clip.get();
  command.left = left;
  command.right = right;
  // A 44100 Hz clip at rate 1 on a 48000 Hz output advances 0.91875 clip frames per output frame.
  command.value = static_cast<double>(rate) * clip->sampleRate / sampleRate_;
  uint64_t seq = Submit(command);
  View& view = views_[voice];
  if (playListener_) playListener_(voice, *clip, left, right, rate, loops);
  // The replaced clip is retired under this command's number: the render side may read it until
  // the command is applied and the fade it starts has ended.
  Retire(std::exchange(view.clip, std::move(clip)), seq);
  view.seq = seq;
  view.playing = true;
  view.position = 0;
}

void Mixer::Stop(int voice) {
  MixerCommand command;
  command.kind = MixerCommand::Kind::Stop;
  command.voice = static_cast<uint8_t>(voice);
  uint64_t seq = Submit(command);
  View& view = views_[voice];
  Retire(std::move(view.clip), seq);
  view.clip = nullptr;
  view.seq = seq;
  view.playing = false;
  view.position = 0;
}

// The view keeps its old number: volume changes neither the playing flag nor the position, so
// StateOf can go on using the published state.
void Mixer::SetVolume(int voice, float left, float right) {
  MixerCommand command;
  command.kind = MixerCommand::Kind::Volume;
  command.voice = static_cast<uint8_t>(voice);
  command.left = left;
  command.right = right;
  Submit(command);
}

void Mixer::Seek(int voice, double seconds) {
  View& view = views_[voice];
  // After Stop there is no clip whose sample rate could turn seconds into frames, so the seek is
  // dropped.
  if (!view.clip) return;
  bool playing = StateOf(voice).first;
  MixerCommand command;
  command.kind = MixerCommand::Kind::Seek;
  command.voice = static_cast<uint8_t>(voice);
  command.value = std::max(0.0, seconds) * view.clip->sampleRate;
  view.seq = Submit(command);
  view.playing = playing;
  view.position = command.value;
}

bool Mixer::IsPlaying(int voice) const {
  return StateOf(voice).first;
}

double Mixer::Position(int voice) const {
  auto [playing, frames] = StateOf(voice);
  const auto& clip = views_[voice].clip;
  if (!playing || !clip) return 0;
  return frames / clip->sampleRate;
}

std::pair<bool, double> Mixer::StateOf(int voice) const {
  const Published& published = published_[voice];
  const View& view = views_[voice];
  // Publish stores the state before the number, so seeing a recent enough number here guarantees a
  // state at least as recent.
  if (published.seq.load(std::memory_order_acquire) >= view.seq) {
    uint64_t state = published.state.load(std::memory_order_acquire);
    return {(state & 1) != 0, static_cast<double>(state >> 1)};
  }
  return {view.playing, view.position};
}

void Mixer::Reclaim() {
  uint64_t done = doneSeq_.load(std::memory_order_acquire);
  std::erase_if(retired_, [done](const auto& entry) { return entry.first <= done; });
}

uint64_t Mixer::Submit(MixerCommand command) {
  command.seq = ++nextSeq_;
  if (!queue_.TryPush(command)) {
    // The render side is behind (a paused device): stop it and catch up here.
    if (renderLock_) renderLock_(true);
    // This thread now acts as the queue's consumer and changes voices_, which is why the render
    // side has to be held. The queued commands go first so that numbers are applied in rising
    // order.
    ApplyCommands();
    Apply(command);
    PublishDone();
    if (renderLock_) renderLock_(false);
  }
  Reclaim();
  return command.seq;
}

void Mixer::Retire(std::shared_ptr<const AudioClip> clip, uint64_t seq) {
  if (clip) retired_.emplace_back(seq, std::move(clip));
}

void Mixer::Render(float* out, int frames) {
  std::fill_n(out, static_cast<size_t>(frames) * 2, 0.0f);
  ApplyCommands();
  for (int i = 0; i < kVoices; ++i) {
    Voice& voice = voices_[i];
    if (!voice.playing && voice.tailFrames == 0) continue;
    if (voice.playing && !Mix(voice.sound, out, frames, 1, 0)) {
      voice.playing = false;
      voice.sound.position = 0;
    }
    if (voice.tailFrames > 0) {
      int count = std::min(frames, voice.tailFrames);
      // The fade continues across buffers: with 48-frame buffers the first starts at gain 1, and
      // the second at 16/64 = 0.25 for the 16 frames left.
      float gain = static_cast<float>(voice.tailFrames) / kFadeFrames;
      bool more = Mix(voice.tail, out, count, gain, -1.0f / kFadeFrames);
      voice.tailFrames = more ? voice.tailFrames - count : 0;
    }
    Publish(i);
  }
  // Fades that ended in this buffer no longer hold back their clips, so the number from
  // ApplyCommands may be out of date.
  PublishDone();
}

bool Mixer::Idle() const {
  if (!queue_.Empty()) return false;
  return std::none_of(voices_.begin(), voices_.end(),
                      [](const Voice& voice) { return voice.playing || voice.tailFrames > 0; });
}

// Works in runs that stop at the end of the buffer or the clip: at position 98.5 of 100 with step
// 0.5, a run is 3 frames. The end is noticed at the start of the next run, so a sound that
// finishes exactly with the buffer still returns true and gives false on the next call.
bool Mixer::Mix(Sound& sound, float* out, int frames, float gain, float gainStep) {
  const AudioClip& clip = *sound.clip;
  const int16_t* data = clip.samples.data();
  constexpr float kScale = AudioClip::kSampleScale;
  const size_t last = clip.frames() - 1;
  const double length = static_cast<double>(clip.frames());
  const bool stereo = clip.channels == 2;
  for (int done = 0; done < frames;) {
    if (sound.position >= length) {
      if (sound.loops == 0) return false;
      // A negative count is left as it is, so -1 repeats for ever, while 2 gives three passes in
      // all.
      if (sound.loops > 0) --sound.loops;
      // Subtracting keeps the fraction: 100.25 in a clip of 100 frames goes on at 0.25, without a
      // timing jump.
      sound.position -= length;
    }
    // The frames before the clip's end need no end test.
    int run = static_cast<int>(
        std::min<double>(frames - done, std::ceil((length - sound.position) / sound.step)));
    float* to = out + 2 * done;
    float g = gain + gainStep * static_cast<float>(done);
    const bool whole = sound.step == 1.0 && sound.position == std::floor(sound.position);
    if (whole && gainStep == 0 && !stereo) {
      // The common case: a mono sample at its own rate, a steady gain.
      const int16_t* from = data + static_cast<size_t>(sound.position);
      const float left = sound.left * g * kScale, right = sound.right * g * kScale;
      for (int i = 0; i < run; ++i) {
        const auto sample = static_cast<float>(from[i]);
        to[2 * i] += sample * left;
        to[2 * i + 1] += sample * right;
      }
      sound.position += run;
    } else {
      for (int i = 0; i < run; ++i, g += gainStep) {
        size_t index = static_cast<size_t>(sound.position);
        // The last frame is blended with itself instead of reading past the samples.
        size_t next = std::min(index + 1, last);
        float t = static_cast<float>(sound.position - static_cast<double>(index));
        float left, right;
        if (stereo) {
          left = Lerp(data[2 * index], data[2 * next], t);
          right = Lerp(data[2 * index + 1], data[2 * next + 1], t);
        } else {
          left = right = Lerp(data[index], data[next], t);
        }
        to[2 * i] += left * sound.left * g * kScale;
        to[2 * i + 1] += right * sound.right * g * kScale;
        sound.position += sound.step;
      }
    }
    done += run;
  }
  return true;
}

void Mixer::ApplyCommands() {
  MixerCommand command;
  while (queue_.TryPop(command)) Apply(command);
  PublishDone();
}

void Mixer::Apply(const MixerCommand& command) {
  Voice& voice = voices_[command.voice];
  switch (command.kind) {
    case MixerCommand::Kind::Play:
      // Must come before the sound is overwritten, as the tail is a copy of it.
      CutToTail(voice, command.seq);
      voice.sound =
          Sound{command.clip, 0, command.value, command.left, command.right, command.loops};
      voice.playing = true;
      break;
    case MixerCommand::Kind::Stop:
      CutToTail(voice, command.seq);
      voice.sound = Sound{};
      voice.playing = false;
      break;
    case MixerCommand::Kind::Volume:
      // A tail keeps the volume it was cut at; only the current sound changes.
      voice.sound.left = command.left;
      voice.sound.right = command.right;
      break;
    case MixerCommand::Kind::Seek:
      voice.sound.position = command.value;
      break;
  }
  voice.seq = command.seq;
  appliedSeq_ = command.seq;
  Publish(command.voice);
}

void Mixer::CutToTail(Voice& voice, uint64_t seq) {
  // A silent voice leaves an earlier fade running; a playing one replaces it with its own.
  if (!voice.playing) return;
  voice.tail = voice.sound;
  voice.tailFrames = kFadeFrames;
  voice.tailSeq = seq;
}

void Mixer::Publish(int index) {
  const Voice& voice = voices_[index];
  uint64_t position = voice.playing ? static_cast<uint64_t>(voice.sound.position) : 0;
  // Frame 100 while playing is stored as 201, so one atomic load gives a matching position and
  // flag.
  published_[index].state.store(position << 1 | (voice.playing ? 1 : 0), std::memory_order_release);
  published_[index].seq.store(voice.seq, std::memory_order_release);
}

void Mixer::PublishDone() {
  // A fading tail still reads the clip retired by the command that cut it.
  uint64_t done = appliedSeq_;
  for (const Voice& voice : voices_) {
    // If command 12 cut the sound, its clip is retired under 12; holding the number at 11 keeps
    // the clip until the fade is over.
    if (voice.tailFrames > 0) done = std::min(done, voice.tailSeq - 1);
  }
  doneSeq_.store(done, std::memory_order_release);
}

}  // namespace keystride
