/*
 * Sets up a round: ResetRound rewrites the players and the timers' intervals, and ResetArena
 * redraws the start pads. Form3's Space calls the arena reset first, then the round reset.
 */
#include "game/module2.h"

namespace Module2 {

void ResetRound(RoundModel& model, Form1& form1, int16_t speed_interval_ms) {
  if (model.PlayerCount >= 1 && model.PlayerCount <= 4) {
    // PlayerCount 2 makes players 1 and 2 alive and players 3 and 4 dead.
    for (int p = 1; p <= 4; ++p) model.PlayerOf(p).Alive = p <= model.PlayerCount;
  }
  for (int p = 1; p <= 4; ++p) {
    Player& player = model.PlayerOf(p);
    const PlayerLook& look = LookOf(p);
    player.Direction = look.start_direction;
    player.x = look.start_x;
    player.y = look.start_y;
  }
  // The round's own count of steps starts again.
  model.Steps = 0;
  form1.Runner.SetInterval(speed_interval_ms);
  // Runner and all four crash timers tick at the same interval.
  for (int p = 1; p <= 4; ++p) form1.CrashTimer(p).SetInterval(speed_interval_ms);
}

void ResetArena(Form1& form1) {
  form1.arena.ClearField();
  for (int p = 1; p <= 4; ++p) {
    const PlayerLook& look = LookOf(p);
    form1.arena.DrawBox(look.pad_x1, look.pad_y1, look.pad_x2, look.pad_y2, look.color);
  }
  form1.arena.NotePadsAlone();
}

}  // namespace Module2
