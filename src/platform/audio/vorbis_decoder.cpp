#include "platform/audio/vorbis_decoder.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace keystride {
namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The packets of the first logical stream in memory; pages of other streams and bytes between
// pages are passed over, as players do.
class PacketReader {
 public:
  explicit PacketReader(std::span<const uint8_t> bytes) {
    ogg_sync_init(&sync_);
    char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(bytes.size()));
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync_, static_cast<long>(bytes.size()));
  }
  ~PacketReader() {
    if (started_) ogg_stream_clear(&stream_);
    ogg_sync_clear(&sync_);
  }
  PacketReader(const PacketReader&) = delete;
  PacketReader& operator=(const PacketReader&) = delete;

  // 1 with the next packet, 0 at the stream's end, -1 where pages are missing.
  int Next(ogg_packet& packet) {
    for (;;) {
      if (started_) {
        int got = ogg_stream_packetout(&stream_, &packet);
        if (got != 0) return got > 0 ? 1 : -1;
        if (ended_) return 0;
      }
      ogg_page page;
      int paged = ogg_sync_pageout(&sync_, &page);
      if (paged == 0) return 0;
      if (paged < 0) continue;
      if (!started_) {
        ogg_stream_init(&stream_, ogg_page_serialno(&page));
        started_ = true;
      }
      if (ogg_stream_pagein(&stream_, &page) == 0 && ogg_page_eos(&page)) ended_ = true;
    }
  }

 private:
  ogg_sync_state sync_;
  ogg_stream_state stream_;
  bool started_ = false;
  bool ended_ = false;
};

// A header packet, copied out of the reader, whose next page may move it.
struct HeaderPacket {
  std::vector<uint8_t> bytes;
  ogg_packet packet;
};

// The granule position of the last page: the stream's length in frames, or 0 when unknown.
// Found from the end, as the sample count is only a hint for the clip's reservation.
uint64_t LastGranule(std::span<const uint8_t> bytes) {
  constexpr size_t kHeader = 27;
  if (bytes.size() < kHeader) return 0;
  for (size_t at = bytes.size() - kHeader + 1; at-- > 0;) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) != 0 || bytes[at + 4] != 0) continue;
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = granule << 8 | bytes[at + 6 + i];
    return granule >> 63 ? 0 : granule;
  }
  return 0;
}

// Round to nearest (ties to even, as lrint) and clip to 16 bits, in a form the compiler can
// vectorise.
int16_t ToSample(float value) {
  constexpr float kRound = 12582912.0f;  // 1.5 * 2^23: adding it leaves only the whole part
  float scaled = std::clamp(value * 32768.0f, -32768.0f, 32767.0f);
  return static_cast<int16_t>((scaled + kRound) - kRound);
}

}  // namespace

struct VorbisDecoder::Setup {
  std::vector<uint8_t> headers;  // the identification and setup headers it was built from
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  bool synthesis = false;

  Setup() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Setup() {
    if (synthesis) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  Setup(const Setup&) = delete;
  Setup& operator=(const Setup&) = delete;

  bool Build(std::array<HeaderPacket, 3>& packets, std::string* error) {
    for (auto& header : packets) {
      header.packet.packet = header.bytes.data();
      if (vorbis_synthesis_headerin(&info, &comment, &header.packet) != 0) {
        return Fail(error, "not an Ogg Vorbis stream");
      }
    }
    if (info.channels < 1 || info.channels > 2 || info.rate <= 0) {
      return Fail(error, "only mono and stereo sounds are supported");
    }
    if (vorbis_synthesis_init(&dsp, &info) != 0) return Fail(error, "not an Ogg Vorbis stream");
    synthesis = true;
    vorbis_block_init(&dsp, &block);
    return true;
  }

  // Moves what the decoder has ready into the clip, interleaved.
  void Drain(AudioClip& clip) {
    float** pcm = nullptr;
    for (int frames; (frames = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0;) {
      size_t base = clip.samples.size();
      clip.samples.resize(base + static_cast<size_t>(frames) * clip.channels);
      int16_t* out = clip.samples.data() + base;
      for (int channel = 0; channel < clip.channels; ++channel) {
        const float* in = pcm[channel];
        for (int i = 0; i < frames; ++i) out[i * clip.channels + channel] = ToSample(in[i]);
      }
      vorbis_synthesis_read(&dsp, frames);
    }
  }
};

VorbisDecoder::VorbisDecoder() = default;
VorbisDecoder::~VorbisDecoder() = default;

std::shared_ptr<const AudioClip> VorbisDecoder::Decode(std::span<const uint8_t> bytes,
                                                       std::string name, std::string* error) {
  PacketReader reader(bytes);
  std::array<HeaderPacket, 3> headers;
  std::vector<uint8_t> key;  // the comment header may differ between streams of one setup
  for (size_t i = 0; i < headers.size(); ++i) {
    ogg_packet packet;
    if (reader.Next(packet) != 1) {
      Fail(error, "not an Ogg Vorbis stream");
      return nullptr;
    }
    headers[i].bytes.assign(packet.packet, packet.packet + packet.bytes);
    headers[i].packet = packet;
    if (i != 1) key.insert(key.end(), packet.packet, packet.packet + packet.bytes);
  }
  if (setup_ && setup_->headers == key) {
    vorbis_synthesis_restart(&setup_->dsp);
  } else {
    setup_.reset();
    auto setup = std::make_unique<Setup>();
    if (!setup->Build(headers, error)) return nullptr;
    setup->headers = std::move(key);
    setup_ = std::move(setup);
  }

  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = setup_->info.channels;
  clip->sampleRate = static_cast<int>(setup_->info.rate);
  // A length no stream of this size could hold is a damaged page; the clip then grows instead.
  uint64_t frames = LastGranule(bytes);
  if (frames > 0 && frames / 256 <= bytes.size()) clip->samples.reserve(frames * clip->channels);
  ogg_packet packet;
  for (int got; (got = reader.Next(packet)) != 0;) {
    if (got < 0) {
      Fail(error, "damaged Vorbis data");
      return nullptr;
    }
    // A packet that is no audio is passed over, as players do.
    if (vorbis_synthesis(&setup_->block, &packet) == 0) {
      vorbis_synthesis_blockin(&setup_->dsp, &setup_->block);
    }
    // The block-in trims the last block to where the last page says the sound ends.
    setup_->Drain(*clip);
  }
  if (clip->samples.capacity() > clip->samples.size()) clip->samples.shrink_to_fit();
  return clip;
}

}  // namespace keystride
