/*
 * Checks at compile time that the channel table gives each mixer channel exactly one sound
 * channel.
 */
#include "shell/sound_channels.h"

#include <cstddef>

namespace shell {
namespace {

constexpr bool EveryChannelOnce() {
  std::array<bool, toolkit::AudioDevice::kChannels> seen{};
  for (size_t i = 0; i < kSoundChannels.size(); ++i) {
    const int number = kSoundChannels[i].number;
    // Row i must own mixer channel i, so kDerezChannel, at index 2, must have number 2.
    if (number != static_cast<int>(i) || seen[number]) return false;
    seen[number] = true;
  }
  return true;
}
static_assert(EveryChannelOnce(), "each mixer channel belongs to exactly one sound channel");

}  // namespace
}  // namespace shell
