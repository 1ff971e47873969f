#pragma once
#include <memory>
#include <set>
#include <string>

#include "toolkit/audio.h"

namespace toolkit::sdl {

// The mixer on SDL2_mixer: one mixer channel per sound channel. The audio device is opened in the
// constructor, or later by Open (the game opens it once its screen is up, so that a screen that
// cannot open is the first thing said); without one the game goes on silent (one line on stderr
// says so).
class SdlAudioDevice : public AudioDevice {
 public:
  explicit SdlAudioDevice(bool open_now = true);
  // Opens the device if not yet tried.
  void Open();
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
  bool tried_ = false;
  std::set<std::string> reported_files_;  // a broken file is named once, not at every play
};

}  // namespace toolkit::sdl
