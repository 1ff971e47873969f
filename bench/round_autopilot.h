#pragma once
// What the timing probes of the real loop (desktop and browser) share: rounds that last, with no
// player at the keys.
#include <cstdint>

#include "game/module2.h"
#include "shell/program.h"

namespace round_autopilot {

inline constexpr int kDx[5] = {0, 1, 0, -1, 0};
inline constexpr int kDy[5] = {0, 0, 1, 0, -1};

// Turns a rider whose next pixel is taken to a free side, so that rounds last.
inline void Autopilot(Program& program) {
  ArenaField& arena = program.form1.arena;
  for (Player& p : program.round.players) {
    if (!p.Alive) continue;
    auto free_ahead = [&](int d) { return arena.ReadPixel(p.x + kDx[d], p.y + kDy[d]) == 0; };
    if (free_ahead(p.Direction)) continue;
    const int left = p.Direction == 1 ? 4 : p.Direction - 1;
    const int right = p.Direction == 4 ? 1 : p.Direction + 1;
    if (free_ahead(left)) {
      p.Direction = static_cast<uint8_t>(left);
    } else if (free_ahead(right)) {
      p.Direction = static_cast<uint8_t>(right);
    }
  }
}

// A fresh round running at once: the arena cleared, the riders placed, Runner on.
inline void ArmRound(Program& program) {
  Module2::ResetArena(program.form1);
  Module2::ResetRound(program.round, program.form1, program.settings.SpeedInterval);
  program.round.LoopStarted = false;
  program.form1.Warten.SetEnabled(false);
  program.form1.Runner.SetEnabled(true);
}

}  // namespace round_autopilot
