#include "input/steering.h"

#include "model/sounds.h"

namespace DIModule {

namespace {

// The slots in the order they are tested, with the Direction each one selects and the pad
// direction that holds the slot as its key does.
struct SlotTurn {
  int slot;
  uint8_t direction;
  toolkit::Nav pad;
};
constexpr std::array<SlotTurn, 4> kSlotOrder{{
    {KeyMod::kSlotRight, kRight, toolkit::Nav::Right},
    {KeyMod::kSlotDown, kDown, toolkit::Nav::Down},
    {KeyMod::kSlotLeft, kLeft, toolkit::Nav::Left},
    {KeyMod::kSlotUp, kUp, toolkit::Nav::Up},
}};

}  // namespace

uint8_t HeldSlots(int p, const Steering& steering) {
  // A buffer of this poll's own, on the stack: nothing is allocated per step.
  toolkit::KeyboardState state;
  steering.keyboards.Poll(p, state);
  const uint8_t pad = steering.pads.Held(p);

  const KeyMod::KeyMap& keys = steering.settings.KeysOf(p);
  uint8_t held = 0;
  for (const SlotTurn& turn : kSlotOrder) {
    const uint8_t entry = keys[turn.slot];
    // A slot whose entry is not a listed code has no key to test: it is never pressed. For a
    // listed code the table's row 1 holds the code itself, so no text needs reading; the table is
    // only asked about keys that are down, which keeps a step cheap.
    const bool by_key = toolkit::IsKeyDown(state, entry) && steering.key_table.IsListed(entry);
    const bool by_pad = (pad & toolkit::NavBit(turn.pad)) != 0;
    if (by_key || by_pad) held |= SlotBit(turn.slot);
  }
  return held;
}

int TurnBySlots(uint8_t held, uint8_t& direction) {
  int turns = 0;
  for (const SlotTurn& turn : kSlotOrder) {
    if ((held & SlotBit(turn.slot)) == 0) continue;
    // Up is the last slot, so its "already going that way" has nothing left to skip.
    if (direction == turn.direction) break;
    direction = turn.direction;
    ++turns;
  }
  return turns;
}

void SteerPlayer(int p, const Steering& steering) {
  if (!steering.runner.Enabled()) return;
  // The pad joins the keys before any slot is tested, so every rule holds for it alike.
  const int turns = TurnBySlots(HeldSlots(p, steering), steering.round.PlayerOf(p).Direction);
  for (int i = 0; i < turns; ++i) steering.turn_channels[p - 1]->PlaySound(sounds::kTurn);
}

}  // namespace DIModule
