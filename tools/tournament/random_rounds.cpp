/*
 * Draws and rides random mixed rounds for replay files. RideNext draws the rider count, the
 * keyboard seats and the computer levels from one seeded generator. It then hooks a KeyScript into
 * the arena's around_step, so scripted key and pad holds are applied before every step, rides the
 * round and removes the hook. Each KeyScript draws from its own generator, seeded from
 * RandomRounds', so every round follows from the seed alone.
 */
#include "tools/tournament/random_rounds.h"

#include <memory>
#include <utility>
#include <vector>

#include "ai/level_rider.h"
#include "input/steering.h"
#include "model/key_map.h"

namespace tournament {

KeyScript::KeyScript(toolkit::headless::HeadlessBackend& backend, int keyboard, uint64_t seed)
    : backend_(backend), keyboard_(keyboard), random_(seed) {
  // The backend is reused across rounds, so holds left by the previous script are cleared first.
  backend_.ReleaseAllKeys();
  for (int p = 1; p <= 4; ++p) {
    backend_.HoldPad(p, 0);
    // Chosen once per player for the whole round.
    by_pad_[p - 1] = random_.Below(3);  // 0 keys, 1 pad, 2 both
  }
}

void KeyScript::BeforeStep() {
  for (int p = 1; p <= keyboard_; ++p) {
    // On average a keyboard player takes a new hold once every 12 steps.
    if (random_.Below(12) != 0) continue;
    // kind 0 to 4 releases everything, 5 to 8 holds one slot, and 9 holds two; the two draws may
    // pick the same slot.
    const int kind = random_.Below(10);
    uint8_t held = 0;
    if (kind >= 5) held |= DIModule::SlotBit(1 + random_.Below(4));
    if (kind >= 9) held |= DIModule::SlotBit(1 + random_.Below(4));
    Hold(p, held);
  }
}

void KeyScript::Hold(int p, uint8_t held) {
  const KeyMod::KeyMap keys = KeyMod::DefaultKeyMap(p);
  constexpr toolkit::Nav kNav[4] = {toolkit::Nav::Up, toolkit::Nav::Down, toolkit::Nav::Right,
                                    toolkit::Nav::Left};
  uint8_t pad = 0;
  for (int slot = 1; slot <= 4; ++slot) {
    const bool on = (held & DIModule::SlotBit(slot)) != 0;
    // For a player using both, one value is drawn per slot whether or not the slot is held, and
    // each held slot goes to the pad as well half the time.
    const bool pad_too = by_pad_[p - 1] == 2 && random_.Below(2) == 0;
    // Keys are pressed unless the player is pad-only.
    backend_.SetKey(keys[slot], on && (by_pad_[p - 1] != 1));
    if (on && (by_pad_[p - 1] == 1 || pad_too)) pad |= toolkit::NavBit(kNav[slot - 1]);
  }
  backend_.HoldPad(p, pad);
}

RandomRounds::Round RandomRounds::RideNext(RiderArena& arena, int step_cap) {
  Round round;
  // 2 to 4 riders; 0 up to all of them at the keyboard.
  round.riders = 2 + random_.Below(3);
  round.keyboard = random_.Below(round.riders + 1);
  std::vector<std::unique_ptr<ai::Brain>> brains;
  for (int p = 1; p <= round.riders; ++p) {
    // Null brains are the keyboard seats, placed first because Ride counts only leading nulls as
    // keyboard riders.
    brains.push_back(p <= round.keyboard ? nullptr
                                         : std::make_unique<ai::LevelRider>(1 + random_.Below(5)));
  }
  // Held by shared_ptr so that the copyable std::function hook can own the script.
  auto script = std::make_shared<KeyScript>(arena.backend(), round.keyboard, random_.Next());
  arena.around_step = [script](const std::function<void()>& step) {
    script->BeforeStep();
    step();
  };
  // Now and then the game's own start from the four corners, else a random one.
  const uint64_t seed = index_++ % 10 == 0 ? 0 : random_.Next() | 1;
  round.result = arena.Ride(std::move(brains), seed, step_cap);
  // Removed so that later rides on this arena are not steered by this round's script.
  arena.around_step = nullptr;
  return round;
}

}  // namespace tournament
