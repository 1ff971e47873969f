#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio.h"

namespace shell {

enum class PlayMode { kOnce, kLooping };

// One row of the fixed channel table: which mixer channel a sound channel owns and how it plays.
struct ChannelSlot {
  std::string_view name;
  int number;  // mixer channel 0..13
  PlayMode mode;
};

// The fourteen sound channels. The game window has three, each player one for the turn sound,
// each panel Form2 to Form8 one for its menu sounds. Arm hooks are not listed: they are the
// Program's timers and it attaches them (ST_Start to StartupChannel, Timer1 of Form2 to Form2's
// PanelChannel).
inline constexpr ChannelSlot kStartupChannel{"StartupChannel", 0, PlayMode::kOnce};
inline constexpr ChannelSlot kLoopChannel{"LoopChannel", 1, PlayMode::kLooping};
inline constexpr ChannelSlot kDerezChannel{"DerezChannel", 2, PlayMode::kOnce};
inline constexpr std::array<ChannelSlot, 4> kTurnChannels{{
    {"TurnChannel of player 1", 3, PlayMode::kOnce},
    {"TurnChannel of player 2", 4, PlayMode::kOnce},
    {"TurnChannel of player 3", 5, PlayMode::kOnce},
    {"TurnChannel of player 4", 6, PlayMode::kOnce},
}};
inline constexpr std::array<ChannelSlot, 7> kPanelChannels{{
    {"PanelChannel of Form2", 7, PlayMode::kOnce},
    {"PanelChannel of Form3", 8, PlayMode::kOnce},
    {"PanelChannel of Form4", 9, PlayMode::kOnce},
    {"PanelChannel of Form5", 10, PlayMode::kOnce},
    {"PanelChannel of Form6", 11, PlayMode::kOnce},
    {"PanelChannel of Form7", 12, PlayMode::kOnce},
    {"PanelChannel of Form8", 13, PlayMode::kOnce},
}};

// player 1..4
constexpr const ChannelSlot& TurnChannelSlot(int player) { return kTurnChannels[player - 1]; }
// form 2..8, the number of the panel FormN
constexpr const ChannelSlot& PanelChannelSlot(int form) { return kPanelChannels[form - 2]; }

// Every channel once, in mixer-channel order.
inline constexpr std::array<ChannelSlot, platform::AudioDevice::kChannels> kSoundChannels{{
    kStartupChannel,
    kLoopChannel,
    kDerezChannel,
    kTurnChannels[0],
    kTurnChannels[1],
    kTurnChannels[2],
    kTurnChannels[3],
    kPanelChannels[0],
    kPanelChannels[1],
    kPanelChannels[2],
    kPanelChannels[3],
    kPanelChannels[4],
    kPanelChannels[5],
    kPanelChannels[6],
}};

// A channel holds at most one sound: a new sound on it ends the one before, while sounds on
// different channels mix. Nothing is cached: every play reads its file from disk again, so a
// file changed while the game runs is heard changed at its next play. No operation reports a
// failure to its caller.
class SoundChannel {
 public:
  // folder: the program's folder, where the sound files lie. arm_hook: run each time the
  // channel receives a new sound, before it starts (the Program enables a watcher timer there).
  SoundChannel(platform::AudioDevice& device, std::string folder, int number, PlayMode mode,
               std::function<void()> arm_hook = {});
  SoundChannel(platform::AudioDevice& device, std::string folder, const ChannelSlot& slot,
               std::function<void()> arm_hook = {});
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

  int number() const { return number_; }
  PlayMode mode() const { return mode_; }
  bool HasSound() const { return buffer_ != nullptr; }

 private:
  platform::AudioDevice& device_;
  std::string folder_;
  int number_;
  PlayMode mode_;
  std::function<void()> arm_hook_;
  std::unique_ptr<platform::SoundData> buffer_;
};

}  // namespace shell
