#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/audio.h"
#include "toolkit/clock.h"

namespace toolkit::web {

// The fourteen channels on the page's Web Audio context (web_glue.js), made as the game starts,
// inside the player's first click or key, since browsers start no sound before one. A
// load reads the whole WAV file from the page's file system and hands its samples to an audio
// buffer; a play starts a source for it, ending the channel's last one; only the loop channel
// loops, and a looping buffer source wraps sample-exactly, so the seam is as clean as the file.
// Whether a channel plays follows the sound's length on the game's clock, as the mixer's own
// count of played samples would. Without a context every load fails and nothing plays.
class WebAudioDevice : public AudioDevice {
 public:
  explicit WebAudioDevice(const Clock& clock);
  ~WebAudioDevice() override;

  std::unique_ptr<SoundData> Load(const std::string& path) override;
  void Play(int channel, SoundData& data, bool looping) override;
  void Halt(int channel) override;
  bool IsPlaying(int channel) const override;

 private:
  class Sound;
  struct Voice {
    const SoundData* sound = nullptr;  // identity only
    uint64_t start_ms = 0;
    uint64_t length_ms = 0;
    bool looping = false;
  };
  using Voices = std::array<Voice, kChannels>;

  const Clock& clock_;
  // Shared with the loaded sounds, so a sound destroyed while it plays silences its channel.
  std::shared_ptr<Voices> voices_ = std::make_shared<Voices>();
};

}  // namespace toolkit::web
