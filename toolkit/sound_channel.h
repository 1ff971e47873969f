#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/audio.h"

namespace toolkit {

// A sound plays once, or over and over until it is stopped or replaced.
enum class PlayMode { kOnce, kLooping };

// A channel holds at most one sound: a new sound on it ends the one before, while sounds on
// different channels mix. Nothing is cached: every play reads its file from disk again, so a
// file changed while the game runs is heard changed at its next play. No operation reports a
// failure to its caller.
class SoundChannel {
 public:
  // folder: the program's folder, where the sound files lie. number: the mixer channel, 0 to
  // AudioDevice::kChannels - 1.
  SoundChannel(AudioDevice& device, std::string folder, int number, PlayMode mode);
  SoundChannel(const SoundChannel&) = delete;
  SoundChannel& operator=(const SoundChannel&) = delete;
  SoundChannel(SoundChannel&&) = default;

  // Starts the named file (no folder, e.g. "TURN.WAV") from its beginning. When the file cannot
  // be loaded the channel keeps its previous sound and the arm hook does not run.
  void PlaySound(std::string_view name);
  // Stops the sound and rewinds it; the sound stays the channel's. No sound: nothing happens.
  void StopAndRewind();
  // False when the channel has no sound, when its sound has ended and when it was stopped.
  bool IsPlaying() const;

  // While muted, plays are dropped before their file is read: the channel keeps what it had and
  // the arm hook does not run. Stopping still works. For steps that are run but not heard.
  void SetMuted(bool muted) { muted_ = muted; }
  bool Muted() const { return muted_; }

  // Run each time the channel receives a new sound, before it starts: the window whose timer
  // waits for the sound's end enables it here. One hook per channel; a new one replaces it.
  void SetArmHook(std::function<void()> arm_hook) { arm_hook_ = std::move(arm_hook); }

  int number() const { return number_; }
  PlayMode mode() const { return mode_; }
  bool HasSound() const { return buffer_ != nullptr; }

 private:
  AudioDevice& device_;
  std::string folder_;
  int number_;
  PlayMode mode_;
  std::function<void()> arm_hook_;
  std::unique_ptr<SoundData> buffer_;
  bool muted_ = false;
};

}  // namespace toolkit
