#pragma once
#include <memory>
#include <string>

namespace toolkit {

// One loaded sound (a whole WAV file), owned by the sound channel that plays it.
// Destroying it ends its sound if it still plays.
class SoundData {
 public:
  virtual ~SoundData() = default;
};

// The mixer behind the fourteen sound channels. Channel numbers are 0 to 13.
// Every operation is safe without an audio device: loads fail, plays do nothing,
// nothing is playing.
class AudioDevice {
 public:
  static constexpr int kChannels = 14;
  // Channels outside 0 to kChannels - 1 are ignored by every operation.
  static constexpr bool ValidChannel(int channel) { return channel >= 0 && channel < kChannels; }
  virtual ~AudioDevice() = default;

  // Reads the whole file at path as a RIFF WAVE file; nullptr when there is no device or the file
  // is missing, unreadable or not a WAV file.
  virtual std::unique_ptr<SoundData> Load(const std::string& path) = 0;
  // Starts data from its beginning on the channel, ending whatever the channel played before.
  virtual void Play(int channel, SoundData& data, bool looping) = 0;
  // Stops the channel at once; the next Play starts from the beginning.
  virtual void Halt(int channel) = 0;
  virtual bool IsPlaying(int channel) const = 0;
};

}  // namespace toolkit
