/*
 * Turns WAV files into planar float samples for the page's Web Audio buffers, and keeps one Voice
 * record per channel so that IsPlaying can be answered from the game's clock rather than from the
 * page. Each Sound holds a weak pointer to the device's shared voices array. When a Sound is
 * destroyed it clears and halts any channel still naming it, then frees its buffer. Play accepts
 * only sounds whose voices pointer matches this device's.
 */
#include "backends/web/web_audio.h"

#include <cstring>
#include <vector>

#include "backends/web/web_glue.h"
#include "toolkit/wav_header.h"

namespace toolkit::web {

// The pointer is weak, so a sound that outlives its device does not keep the voices alive. An id
// of 0 marks an empty sound, which has no buffer.
class WebAudioDevice::Sound : public SoundData {
 public:
  Sound(std::weak_ptr<Voices> voices, int id, uint64_t length_ms)
      : voices_(std::move(voices)), id_(id), length_ms_(length_ms) {}
  ~Sound() override {
    // Once the device is gone the lock fails, and only the buffer is freed.
    if (std::shared_ptr<Voices> voices = voices_.lock()) {
      for (int channel = 0; channel < kChannels; ++channel) {
        // Channels are matched by the sound's address alone.
        if ((*voices)[channel].sound != this) continue;
        (*voices)[channel] = Voice{};
        vandrel_audio_halt(channel);
      }
    }
    vandrel_audio_free(id_);
  }
  const std::weak_ptr<Voices>& voices() const { return voices_; }
  int id() const { return id_; }
  uint64_t length_ms() const { return length_ms_; }

 private:
  std::weak_ptr<Voices> voices_;
  int id_;
  uint64_t length_ms_;
};

namespace {

// One sample of any accepted format as -1 to 1.
float SampleAt(const uint8_t* p, const WavInfo& info, bool is_float) {
  switch (info.bits_per_sample) {
    case 8:
      // Eight-bit samples are unsigned around 128: byte 0 gives -1 and byte 255 gives 0.9921875.
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v / 32768.0f;
    }
    case 24: {
      // The little-endian 24 bits go into the top three bytes so that their sign lands in bit 31;
      // bytes 00 00 80 give 0x80000000, which scales to -1.
      const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                             static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24);
      return static_cast<float>(v / 2147483648.0);
    }
    case 32: {
      if (is_float) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
      }
      int32_t v;
      std::memcpy(&v, p, 4);
      return static_cast<float>(v / 2147483648.0);
    }
    case 64: {
      double v;
      std::memcpy(&v, p, 8);
      return static_cast<float>(v);
    }
  }
  // Any other width reads as silence.
  return 0;
}

bool IsFloat(const WavFile& file) {
  // PCM 32-bit and float 32-bit share a width; the format tag (or the extensible sub-format)
  // tells them apart.
  constexpr uint16_t kFormatFloat = 3;
  if (file.info.format_tag == kFormatFloat) return true;
  if (file.info.format_tag != 0xFFFE) return false;
  // The sub-format GUID's first two bytes sit 24 bytes into the "fmt " body, which the header
  // parser already accepted; find it again.
  for (size_t i = 12; i + 8 + 26 <= file.bytes.size(); ++i) {
    if (std::memcmp(&file.bytes[i], "fmt ", 4) == 0) return file.bytes[i + 8 + 24] == kFormatFloat;
  }
  return false;
}

}  // namespace

WebAudioDevice::WebAudioDevice(const Clock& clock) : clock_(clock) { vandrel_audio_open(); }

WebAudioDevice::~WebAudioDevice() {
  // Halting every channel ends each page source, so none keeps sounding after the device is gone.
  for (int channel = 0; channel < kChannels; ++channel) Halt(channel);
}

std::unique_ptr<SoundData> WebAudioDevice::Load(const std::string& path) {
  // Without a ready audio context every load fails.
  if (!vandrel_audio_ready()) return nullptr;
  std::optional<WavFile> file = ReadWavFile(path);
  if (!file) return nullptr;
  const WavInfo& info = file->info;
  const int frames = static_cast<int>(info.FrameCount());
  const int channels = info.channels;
  const bool is_float = IsFloat(*file);
  // block_align steps through whole frames and width through the samples in one frame. For stereo
  // 16-bit audio (block_align 4, width 2), the right sample of frame 3 starts at byte 14.
  const int width = info.bits_per_sample / 8;
  // Planar, one run of frames per channel, as an audio buffer keeps them.
  std::vector<float> samples(static_cast<size_t>(frames) * channels);
  const uint8_t* data = file->bytes.data() + info.data_offset;
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      // Channel c's run starts at c * frames.
      samples[static_cast<size_t>(c) * frames + f] =
          SampleAt(data + static_cast<size_t>(f) * info.block_align + c * width, info, is_float);
    }
  }
  // An empty sound cannot become a buffer; it plays as silence of no length.
  const int id = frames > 0 ? vandrel_audio_buffer(samples.data(), channels, frames,
                                                   static_cast<int>(info.sample_rate))
                            : 0;
  // Failing to make a buffer fails the load; an empty sound keeps id 0 on purpose.
  if (frames > 0 && id == 0) return nullptr;
  return std::make_unique<Sound>(voices_, id, info.DurationMs());
}

void WebAudioDevice::Play(int channel, SoundData& data, bool looping) {
  auto* sound = dynamic_cast<Sound*>(&data);
  // A sound from another device, or one whose device is gone, does not match voices_ and is
  // ignored.
  if (!ValidChannel(channel) || sound == nullptr || sound->voices().lock() != voices_) return;
  vandrel_audio_halt(channel);
  (*voices_)[channel] = Voice{sound, clock_.NowMs(), sound->length_ms(), looping};
  if (sound->id() != 0) vandrel_audio_play(channel, sound->id(), looping);
}

void WebAudioDevice::Halt(int channel) {
  if (!ValidChannel(channel)) return;
  (*voices_)[channel] = Voice{};
  vandrel_audio_halt(channel);
}

bool WebAudioDevice::IsPlaying(int channel) const {
  if (!ValidChannel(channel)) return false;
  const Voice& voice = (*voices_)[channel];
  // Example: a one-shot sound started at 1000 with a length of 250 reports playing while NowMs is
  // 1000 to 1249.
  return voice.sound != nullptr &&
         (voice.looping || clock_.NowMs() < voice.start_ms + voice.length_ms);
}

}  // namespace toolkit::web
