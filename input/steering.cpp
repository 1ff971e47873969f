#include "input/steering.h"

#include "model/sounds.h"

namespace DIModule {

namespace {

// Each slot with the pad direction that holds it as its key does.
struct SlotPad {
  int slot;
  toolkit::Nav pad;
};
constexpr std::array<SlotPad, 4> kSlotPads{{
    {KeyMod::kSlotUp, toolkit::Nav::Up},
    {KeyMod::kSlotDown, toolkit::Nav::Down},
    {KeyMod::kSlotRight, toolkit::Nav::Right},
    {KeyMod::kSlotLeft, toolkit::Nav::Left},
}};

}  // namespace

uint8_t HeldSlots(int p, const Steering& steering) {
  // A buffer of this poll's own, on the stack: nothing is allocated per step.
  toolkit::KeyboardState state;
  steering.keyboards.Poll(p, state);
  const uint8_t pad = steering.pads.Held(p);

  const KeyMod::KeyMap& keys = steering.settings.KeysOf(p);
  uint8_t held = 0;
  for (const SlotPad& slot : kSlotPads) {
    const uint8_t entry = keys[slot.slot];
    // A slot whose entry is not a listed code has no key to test: it is never pressed. For a
    // listed code the table's row 1 holds the code itself, so no text needs reading; the table is
    // only asked about keys that are down, which keeps a step cheap.
    const bool by_key = toolkit::IsKeyDown(state, entry) && steering.key_table.IsListed(entry);
    const bool by_pad = (pad & toolkit::NavBit(slot.pad)) != 0;
    if (by_key || by_pad) held |= SlotBit(slot.slot);
  }
  return held;
}

void SteerPlayer(int p, const Steering& steering) {
  if (!steering.runner.Enabled()) return;
  // The pad joins the keys before any slot is tested, so every rule holds for it alike.
  const int turns = TurnBySlots(HeldSlots(p, steering), steering.round.PlayerOf(p).Direction);
  for (int i = 0; i < turns; ++i) steering.turn_channels[p - 1]->PlaySound(sounds::kTurn);
}

}  // namespace DIModule
