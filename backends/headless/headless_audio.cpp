/*
 * Simulates an audio device that makes no sound. Loading reads only a WAV header for the length,
 * and playing records a voice per channel with its start time. A voice counts as sounding while it
 * loops, or until its start plus length on the device's clock. Every load, play and halt is added
 * to a log that PlayCount searches by file name. Each Sound holds the voices through a weak
 * pointer, so a Sound destroyed while playing clears its own voices, and a device gone first
 * leaves it nothing to clear.
 */
#include "backends/headless/headless_audio.h"

#include <algorithm>
#include <utility>

#include "toolkit/wav_header.h"

namespace toolkit::headless {

// A loaded file: only what the header tells, the samples are never needed.
class HeadlessAudioDevice::Sound : public SoundData {
 public:
  Sound(std::weak_ptr<Voices> voices, std::string path, uint64_t length_ms)
      : voices_(std::move(voices)), path_(std::move(path)), length_ms_(length_ms) {}
  ~Sound() override {
    if (std::shared_ptr<Voices> voices = voices_.lock()) {
      for (Voice& voice : *voices) {
        // Clears every channel still playing this sound so no voice is left holding a dangling
        // pointer.
        if (voice.sound == this) voice = Voice{};
      }
    }
  }

  const std::weak_ptr<Voices>& voices() const { return voices_; }
  const std::string& path() const { return path_; }
  uint64_t length_ms() const { return length_ms_; }

 private:
  std::weak_ptr<Voices> voices_;
  std::string path_;
  uint64_t length_ms_;
};

namespace {

// Only '/' counts as a separator; a path with no slash is returned whole.
std::string_view FileName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

HeadlessAudioDevice::HeadlessAudioDevice(const Clock& clock, Presence presence)
    : clock_(clock), has_device_(presence == Presence::kDevice) {}

std::unique_ptr<SoundData> HeadlessAudioDevice::Load(const std::string& path) {
  // Without a device nothing is read, so every load fails and is logged as a failed load.
  std::optional<WavFile> file = has_device_ ? ReadWavFile(path) : std::nullopt;
  log_.push_back({clock_.NowMs(), file ? AudioEvent::Op::kLoad : AudioEvent::Op::kLoadFailed, -1,
                  path, false});
  if (!file) return nullptr;
  return std::make_unique<Sound>(voices_, path, file->info.DurationMs());
}

void HeadlessAudioDevice::Play(int channel, SoundData& data, bool looping) {
  auto* sound = dynamic_cast<Sound*>(&data);
  // Sounds of another device cannot play here, just as a chunk of another mixer could not.
  if (!ValidChannel(channel) || sound == nullptr || sound->voices().lock() != voices_) return;
  const uint64_t now_ms = clock_.NowMs();
  (*voices_)[channel] = Voice{sound, sound->path(), now_ms, sound->length_ms(), looping};
  log_.push_back({now_ms, AudioEvent::Op::kPlay, channel, sound->path(), looping});
}

void HeadlessAudioDevice::Halt(int channel) {
  if (!ValidChannel(channel)) return;
  (*voices_)[channel] = Voice{};
  log_.push_back({clock_.NowMs(), AudioEvent::Op::kHalt, channel, "", false});
}

bool HeadlessAudioDevice::Sounding(const Voice& voice) const {
  // E.g. a 500 ms sound started at 1000 ms sounds until the clock reads 1500, then stops counting
  // with no Halt.
  return voice.sound != nullptr &&
         (voice.looping || clock_.NowMs() < voice.start_ms + voice.length_ms);
}

bool HeadlessAudioDevice::IsPlaying(int channel) const {
  return ValidChannel(channel) && Sounding((*voices_)[channel]);
}

int HeadlessAudioDevice::PlayCount(std::string_view file_name, int channel) const {
  return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const AudioEvent& event) {
    // A negative channel counts plays on any channel; only the last path part is compared, so
    // "a/b.wav" matches "b.wav".
    return event.op == AudioEvent::Op::kPlay && (channel < 0 || event.channel == channel) &&
           FileName(event.path) == file_name;
  }));
}

std::string HeadlessAudioDevice::PlayingPath(int channel) const {
  // A channel that is not sounding, or not valid, gives an empty path even if a finished voice is
  // still stored there.
  if (!IsPlaying(channel)) return "";
  return (*voices_)[channel].path;
}

}  // namespace toolkit::headless
