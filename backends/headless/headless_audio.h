#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/audio.h"
#include "toolkit/clock.h"

namespace toolkit::headless {

// One call that reached the headless audio device, for tests to read back.
struct AudioEvent {
  enum class Op { kLoad, kLoadFailed, kPlay, kHalt };
  uint64_t t_ms = 0;  // clock time of the call
  Op op = Op::kPlay;
  int channel = -1;  // -1 for loads
  std::string path;  // file loaded or played; empty for halts
  bool looping = false;
};

// The test stand-in for the mixer: nothing is heard, but every sound "plays" on the manual clock
// for exactly the length its WAV header gives, and every call is written to a log.
class HeadlessAudioDevice : public AudioDevice {
 public:
  // kNoDevice behaves like a machine without audio: every load fails and nothing ever plays.
  enum class Presence { kDevice, kNoDevice };

  explicit HeadlessAudioDevice(const Clock& clock, Presence presence = Presence::kDevice);

  std::unique_ptr<SoundData> Load(const std::string& path) override;
  void Play(int channel, SoundData& data, bool looping) override;
  void Halt(int channel) override;
  bool IsPlaying(int channel) const override;

  const std::vector<AudioEvent>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // How many plays of the file with this name (no folder, e.g. "TURN.WAV") the log holds;
  // channel -1 counts every channel.
  int PlayCount(std::string_view file_name, int channel = -1) const;
  // The path of the sound playing on the channel now, or "" when it is silent.
  std::string PlayingPath(int channel) const;

 private:
  class Sound;
  // What each channel plays. Shared with the loaded sounds so that a sound destroyed while it
  // plays can silence its channel, as a real mixer does.
  struct Voice {
    const SoundData* sound = nullptr;  // identity only, never dereferenced
    std::string path;
    uint64_t start_ms = 0;
    uint64_t length_ms = 0;
    bool looping = false;
  };
  using Voices = std::array<Voice, kChannels>;

  bool Sounding(const Voice& voice) const;

  const Clock& clock_;
  const bool has_device_;
  std::shared_ptr<Voices> voices_ = std::make_shared<Voices>();
  std::vector<AudioEvent> log_;
};

}  // namespace toolkit::headless
