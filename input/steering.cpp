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

void SteerPlayer(int p, const Steering& steering) {
  if (!steering.runner.Enabled()) return;

  // A buffer of this poll's own, on the stack: nothing is allocated per step.
  toolkit::KeyboardState state;
  steering.keyboards.Poll(p, state);
  // The pad joins the keys before any slot is tested, so every rule below holds for it alike.
  const uint8_t pad = steering.pads.Held(p);

  const KeyMod::KeyMap& keys = steering.settings.KeysOf(p);
  uint8_t& direction = steering.round.PlayerOf(p).Direction;
  for (const SlotTurn& turn : kSlotOrder) {
    const uint8_t entry = keys[turn.slot];
    // A slot whose entry is not a listed code has no key to test: it is never pressed. For a
    // listed code the table's row 1 holds the code itself, so no text needs reading; the table is
    // only asked about keys that are down, which keeps a step cheap.
    const bool by_key = toolkit::IsKeyDown(state, entry) && steering.key_table.IsListed(entry);
    const bool by_pad = (pad & toolkit::NavBit(turn.pad)) != 0;
    if (!by_key && !by_pad) continue;
    if (direction == turn.direction) {
      // Up is the last slot, so its "already going that way" has nothing left to skip.
      return;
    }
    direction = turn.direction;
    steering.turn_channels[p - 1]->PlaySound(sounds::kTurn);
  }
}

}  // namespace DIModule
