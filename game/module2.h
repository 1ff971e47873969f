#pragma once
#include <cstdint>

#include "game/form1.h"
#include "model/player.h"

// Preparing a round: the players and the timers (ResetRound), and the arena (ResetArena).
namespace Module2 {

// Alive flags from PlayerCount (left alone for any other count), start directions and
// positions, the round's step count back to 0, and SpeedInterval into Runner and the four crash
// timers. Scores, crash radii, LoopStarted and the arena are not touched.
void ResetRound(RoundModel& model, Form1& form1, int16_t speed_interval_ms);

// The arena cleared down to the four start pads, whatever the number of players.
void ResetArena(Form1& form1);

}  // namespace Module2
