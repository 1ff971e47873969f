#pragma once
#include <array>
#include <cstdint>

#include "config/settings.h"
#include "game/player.h"
#include "input/key_map.h"
#include "input/key_table.h"
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/sound_channel.h"
#include "platform/timer.h"

// The keyboard devices, steering and the turn sounds.
namespace DIModule {

// Four keyboard devices, one per player, all reading the one system keyboard through the
// backend. Nothing is buffered: every poll reads the whole keyboard afresh.
class Keyboards {
 public:
  static constexpr int kDeviceCount = 4;

  // Creates and acquires devices 1 to 4 over the backend's keyboard. Creating them again
  // changes nothing.
  void CreateKeyboards(platform::Backend& backend);
  // Unacquires devices 1 to 4, then drops them; afterwards every poll reads all keys up.
  void ReleaseKeyboards();
  // Devices are acquired together when created and released together.
  bool Acquired(int device) const {
    return backend_ != nullptr && device >= 1 && device <= kDeviceCount;
  }

  // Acquires device 1 to 4 and reads a fresh keyboard state into state. A device that is not
  // there (never created, or released) reads every key as up, so play goes on without steering
  // instead of failing.
  void Poll(int device, platform::KeyboardState& state);

 private:
  platform::Backend* backend_ = nullptr;
};

// What steering reads and writes, all owned by the Program.
struct Steering {
  Keyboards& keyboards;
  const KeyMod::KeyTable& key_table;
  const GameSettings& settings;                          // the key maps
  const platform::Timer& runner;                         // steering works only while a round runs
  RoundModel& round;                                     // each player's Direction
  std::array<platform::SoundChannel*, 4> turn_channels;  // TurnChannel of player 1 to 4
};

// Turns player p (1 to 4) by the keys of its key map, with "TURN.WAV" on its TurnChannel for
// each change. Slots are tested Right, Down, Left, Up, each seeing the Direction the earlier
// ones left; a held key for the current Direction ends the evaluation. There is no guard against
// reversing: that is part of the game.
void SteerPlayer(int p, const Steering& steering);

}  // namespace DIModule
