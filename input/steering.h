#pragma once
#include <array>

#include "input/gamepads.h"
#include "input/key_table.h"
#include "input/keyboards.h"
#include "model/player.h"
#include "model/settings.h"
#include "toolkit/sound_channel.h"
#include "toolkit/timer.h"

// Steering: the keys of each player's key map turn its rider, with the turn sound.
namespace DIModule {

// What steering reads and writes, all owned by the Program.
struct Steering {
  Keyboards& keyboards;
  const KeyMod::KeyTable& key_table;
  const GameSettings& settings;                          // the key maps
  const toolkit::Timer& runner;                         // steering works only while a round runs
  RoundModel& round;                                     // each player's Direction
  std::array<toolkit::SoundChannel*, 4> turn_channels;  // TurnChannel of player 1 to 4
  const Gamepads& pads;                                  // the pad in each player's seat
};

// Turns player p (1 to 4) by the keys of its key map, with "TURN.WAV" on its TurnChannel for
// each change. A direction the pad in seat p holds counts as the key of that slot held. Slots
// are tested Right, Down, Left, Up, each seeing the Direction the earlier ones left; a held key
// for the current Direction ends the evaluation. There is no guard against reversing: that is
// part of the game (docs/quirks.md).
void SteerPlayer(int p, const Steering& steering);

}  // namespace DIModule
