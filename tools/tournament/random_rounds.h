#pragma once
#include <array>
#include <cstdint>

#include "ai/seeded_random.h"
#include "backends/headless/headless_backend.h"
#include "tools/tournament/rider_arena.h"

namespace tournament {

// Each keyboard rider now and then takes a new hold, by keys, by pad or by both: nothing, one
// slot, or two at once (the slots' order then decides).
class KeyScript {
 public:
  KeyScript(toolkit::headless::HeadlessBackend& backend, int keyboard, uint64_t seed);
  // Before each round step: the new holds, if any.
  void BeforeStep();

 private:
  void Hold(int p, uint8_t held);

  toolkit::headless::HeadlessBackend& backend_;
  int keyboard_;
  ai::SeededRandom random_;
  std::array<int, 4> by_pad_{};
};

// Random rounds, drawn as the tournament draws its starts: 2 to 4 riders, players 1 up to a
// random number of them at the keyboard (steered by a KeyScript), computer riders of random
// levels on the other seats, and every tenth round the game's own start from the four corners.
// The same seed draws the same rounds on every machine.
class RandomRounds {
 public:
  explicit RandomRounds(uint64_t seed) : random_(seed) {}

  struct Round {
    int riders = 0;
    int keyboard = 0;  // players 1 to this are at the keyboard
    RiderArena::Result result;
  };
  // Draws the next round and rides it on arena, stopped at step_cap; its replay is then the
  // arena's LastReplay.
  Round RideNext(RiderArena& arena, int step_cap);

 private:
  ai::SeededRandom random_;
  int index_ = 0;
};

}  // namespace tournament
