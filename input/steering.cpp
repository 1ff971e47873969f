#include "input/steering.h"

#include "model/sounds.h"

namespace DIModule {

namespace {

// The slots in the order they are tested, with the Direction each one selects.
struct SlotTurn {
  int slot;
  uint8_t direction;
};
constexpr std::array<SlotTurn, 4> kSlotOrder{{
    {KeyMod::kSlotRight, kRight},
    {KeyMod::kSlotDown, kDown},
    {KeyMod::kSlotLeft, kLeft},
    {KeyMod::kSlotUp, kUp},
}};

}  // namespace

void SteerPlayer(int p, const Steering& steering) {
  if (!steering.runner.Enabled()) return;

  // A buffer of this poll's own, on the stack: nothing is allocated per step.
  platform::KeyboardState state;
  steering.keyboards.Poll(p, state);

  const KeyMod::KeyMap& keys = steering.settings.KeysOf(p);
  uint8_t& direction = steering.round.PlayerOf(p).Direction;
  for (const SlotTurn& turn : kSlotOrder) {
    const uint8_t entry = keys[turn.slot];
    // A slot whose entry is not a listed code has no key to test: it is never pressed. For a
    // listed code the table's row 1 holds the code itself, so no text needs reading; the table is
    // only asked about keys that are down, which keeps a step cheap.
    if (!platform::IsKeyDown(state, entry) || !steering.key_table.IsListed(entry)) continue;
    if (direction == turn.direction) {
      // Up is the last slot, so its "already going that way" has nothing left to skip.
      return;
    }
    direction = turn.direction;
    steering.turn_channels[p - 1]->PlaySound(sounds::kTurn);
  }
}

}  // namespace DIModule
