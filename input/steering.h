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

// The four slots as steering reads them at one moment: bit (KeySlot - 1) set while the slot is
// held, by its key or by the pad's direction for it.
inline constexpr uint8_t SlotBit(int slot) { return static_cast<uint8_t>(1u << (slot - 1)); }
inline constexpr uint8_t kAllSlots = 0x0F;

// What player p (1 to 4) holds now: the keys of its key map (a key that is down and listed in
// the key table) and the pad in seat p, merged. One keyboard poll.
uint8_t HeldSlots(int p, const Steering& steering);

// Turns a rider going `direction` by the held slots: slots are tested Right, Down, Left, Up, each
// seeing the Direction the earlier ones left, and a held slot for the current Direction ends the
// evaluation. Returns how many times the Direction changed: each change is a "TURN.WAV". There
// is no guard against reversing: that is part of the game (docs/quirks.md).
inline int TurnBySlots(uint8_t held, uint8_t& direction) {
  // The slots in the order they are tested, with the Direction each selects.
  constexpr int kSlots[4] = {KeyMod::kSlotRight, KeyMod::kSlotDown, KeyMod::kSlotLeft,
                             KeyMod::kSlotUp};
  constexpr uint8_t kDirections[4] = {kRight, kDown, kLeft, kUp};
  int turns = 0;
  for (int i = 0; held != 0 && i < 4; ++i) {
    if ((held & SlotBit(kSlots[i])) == 0) continue;
    // Up is the last slot, so its "already going that way" has nothing left to skip.
    if (direction == kDirections[i]) break;
    direction = kDirections[i];
    ++turns;
  }
  return turns;
}

// Turns player p (1 to 4) by what it holds (HeldSlots, then TurnBySlots), with "TURN.WAV" on its
// TurnChannel for each change; only while a round runs.
void SteerPlayer(int p, const Steering& steering);

}  // namespace DIModule
