#include "toolkit/sound_channel.h"

#include <utility>

namespace toolkit {

SoundChannel::SoundChannel(AudioDevice& device, std::string folder, int number, PlayMode mode)
    : device_(device), folder_(std::move(folder)), number_(number), mode_(mode) {}

void SoundChannel::PlaySound(std::string_view name) {
  if (muted_) return;
  std::string path = folder_;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;

  std::unique_ptr<SoundData> fresh = device_.Load(path);
  if (fresh == nullptr) return;  // the previous sound stays this channel's sound

  // The old sound ends before the new one takes its place, so the two are never heard together.
  if (buffer_ != nullptr) {
    device_.Halt(number_);
    buffer_.reset();
  }
  buffer_ = std::move(fresh);
  if (arm_hook_) arm_hook_();
  device_.Play(number_, *buffer_, mode_ == PlayMode::kLooping);
}

void SoundChannel::StopAndRewind() {
  if (buffer_ == nullptr) return;
  // The mixer restarts a halted sound from its beginning, which is the rewind.
  device_.Halt(number_);
}

bool SoundChannel::IsPlaying() const {
  // A channel that never got a sound reports "not playing", so the watchers that poll it still
  // move on when a sound file is missing or there is no audio device.
  return buffer_ != nullptr && device_.IsPlaying(number_);
}

}  // namespace toolkit
