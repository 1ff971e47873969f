#pragma once
#include <array>
#include <string_view>

#include "toolkit/audio.h"
#include "toolkit/sound_channel.h"

// The game's sound channels: which mixer channel each one owns and how it plays. The Program
// builds one toolkit::SoundChannel per row and hands each window the ones it plays on.
namespace shell {

// One row of the fixed channel table: which mixer channel a sound channel owns and how it plays.
struct ChannelSlot {
  std::string_view name;
  int number;  // mixer channel 0..13
  toolkit::PlayMode mode;
};

// The fourteen sound channels. The game window has three, each player one for the turn sound,
// each panel Form2 to Form8 one for its menu sounds. Arm hooks are not listed: the window whose
// timer waits for a channel's sound sets its hook (Form1 on StartupChannel, Form2 on its own).
inline constexpr ChannelSlot kStartupChannel{"StartupChannel", 0, toolkit::PlayMode::kOnce};
inline constexpr ChannelSlot kLoopChannel{"LoopChannel", 1, toolkit::PlayMode::kLooping};
inline constexpr ChannelSlot kDerezChannel{"DerezChannel", 2, toolkit::PlayMode::kOnce};
inline constexpr std::array<ChannelSlot, 4> kTurnChannels{{
    {"TurnChannel of player 1", 3, toolkit::PlayMode::kOnce},
    {"TurnChannel of player 2", 4, toolkit::PlayMode::kOnce},
    {"TurnChannel of player 3", 5, toolkit::PlayMode::kOnce},
    {"TurnChannel of player 4", 6, toolkit::PlayMode::kOnce},
}};
inline constexpr std::array<ChannelSlot, 7> kPanelChannels{{
    {"PanelChannel of Form2", 7, toolkit::PlayMode::kOnce},
    {"PanelChannel of Form3", 8, toolkit::PlayMode::kOnce},
    {"PanelChannel of Form4", 9, toolkit::PlayMode::kOnce},
    {"PanelChannel of Form5", 10, toolkit::PlayMode::kOnce},
    {"PanelChannel of Form6", 11, toolkit::PlayMode::kOnce},
    {"PanelChannel of Form7", 12, toolkit::PlayMode::kOnce},
    {"PanelChannel of Form8", 13, toolkit::PlayMode::kOnce},
}};

// player 1..4
constexpr const ChannelSlot& TurnChannelSlot(int player) { return kTurnChannels[player - 1]; }
// form 2..8, the number of the panel FormN
constexpr const ChannelSlot& PanelChannelSlot(int form) { return kPanelChannels[form - 2]; }

// Every channel once, in mixer-channel order.
inline constexpr std::array<ChannelSlot, toolkit::AudioDevice::kChannels> kSoundChannels{{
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

}  // namespace shell
