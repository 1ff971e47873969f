#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/arena_field.h"
#include "game/computer_riders.h"
#include "game/round_parts.h"
#include "game/round_tape.h"
#include "model/player.h"
#include "toolkit/color.h"

// What watching a round again borrows from the game, kept before and put back after. The round
// is watched on the game's own objects, so that it goes pixel for pixel and sound for sound as it
// went; this is what makes watching leave no trace: the arena's pixels, the players and their
// scores, the side panel's names and scores, the brain on every seat, the round's timers and its
// tape (so the next round is logged as if nothing had been watched).
class StandingGame {
 public:
  void Keep(const RoundParts& parts);
  void PutBack(const RoundParts& parts);

 private:
  struct TimerState {
    bool enabled = false;
    int interval_ms = 0;
  };
  static TimerState Of(const toolkit::Timer& timer) { return {timer.Enabled(), timer.Interval()}; }
  static void Set(toolkit::Timer& timer, const TimerState& state);

  std::vector<toolkit::Color> pixels_;
  ArenaField::Fresh fresh_ = ArenaField::Fresh::kClear;
  RoundModel round_;
  std::array<std::string, 4> names_;
  std::array<std::string, 4> scores_;
  ComputerRiders::Memory riders_;
  TimerState runner_;
  TimerState warten_;
  std::array<TimerState, 4> rings_;
  RoundTape tape_;
};
