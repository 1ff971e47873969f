#pragma once
#include <memory>
#include <set>
#include <string>

#include "platform/audio.h"

namespace platform::sdl {

// The mixer on SDL2_mixer: one mixer channel per sound channel. Opening the audio device happens
// in the constructor; without one the game goes on silent (one line on stderr says so).
class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  std::unique_ptr<SoundData> Load(const std::string& path) override;
  void Play(int channel, SoundData& data, bool looping) override;
  void Halt(int channel) override;
  bool IsPlaying(int channel) const override;

  bool has_device() const { return open_; }

 private:
  void ReportBadFile(const std::string& path, const char* reason);

  bool open_ = false;
  std::set<std::string> reported_files_;  // a broken file is named once, not at every play
};

}  // namespace platform::sdl
