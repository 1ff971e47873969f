/*
 * Rides a recorded round again on the live game's own objects. Start checks the log, loads it into
 * the tape for playback, seats computer riders by their logged level, resets the arena and round,
 * and places every rider as logged with Runner on. Step, Tick and PlayToEnd then advance only
 * while StepsLeft holds, and each ends with StopWhereTheLogEnds.
 */
#include "game/round_playback.h"

#include <memory>

#include "ai/level_rider.h"
#include "game/module2.h"
#include "game/rider_seats.h"
#include "game/round_interval.h"

std::string RoundPlayback::Start(const RoundLog& log) {
  std::string problem = CheckLog(log);
  if (!problem.empty()) return problem;
  RoundModel& round = parts_.round;
  Form1& form1 = parts_.form1;
  RoundStep& step = parts_.cycle.step;

  // PlayBack marks the tape pending, so the first step's NewLogAtFirstStep returns false and the
  // step reads this log instead of recording a new one over it.
  step.tape().PlayBack(log);
  round.GameMode = log.game_mode;
  round.PlayerCount = log.player_count;
  round.KeyboardRiders = log.keyboard_riders;
  for (int p = 1; p <= 4; ++p) {
    const uint8_t level = log.rider_levels[p - 1];
    // A level of 0 leaves the seat empty, so that player is steered by the held slots on the tape.
    parts_.riders.Seat(p, level == 0 ? nullptr : std::make_unique<ai::LevelRider>(level));
  }
  ShowRiderNames(form1, round);

  // Timers are switched off first so that no ring or Warten left over from before ticks into the
  // replayed start.
  for (int p = 1; p <= 4; ++p) form1.CrashTimer(p).SetEnabled(false);
  form1.Warten.SetEnabled(false);
  if (log.arena == RoundLog::Arena::kPads) {
    Module2::ResetArena(form1);
  } else {
    form1.arena.ClearField();
  }
  Module2::ResetRound(round, form1, log.speed_interval_ms);
  for (int p = 1; p <= 4; ++p) {
    const RoundLog::RiderStart& start = log.riders[p - 1];
    Player& player = round.PlayerOf(p);
    player.x = start.x;
    player.y = start.y;
    player.Direction = start.direction;
    player.Alive = start.alive;
    player.Score = start.score;
    // LogHead rejects any log whose rings were still growing, so every logged rider starts with a
    // radius of 0.
    player.CrashRadius = 0;
    form1.ScoreLabel(p).SetText(std::to_string(start.score));
  }
  // With LoopStarted false, the first replayed step starts the loop sound unless the step is
  // quiet.
  round.LoopStarted = false;
  form1.Runner.SetEnabled(true);
  return "";
}

bool RoundPlayback::StepsLeft() const {
  // For example, in a 120-step log, once step 120 has run Steps is 120 and no step is left.
  return parts_.form1.Runner.Enabled() && parts_.round.Steps < parts_.cycle.step.tape().log().steps;
}

void StopWhereTheLogEnds(const RoundParts& parts) {
  RoundStep& step = parts.cycle.step;
  if (step.tape().Live() || !parts.form1.Runner.Enabled() ||
      parts.round.Steps < step.tape().log().steps)
    return;
  parts.form1.Runner.SetEnabled(false);
  step.StopLoop();
}

void RoundPlayback::Step() {
  if (!StepsLeft()) return;
  RunInterval(parts_.form1, parts_.cycle.step_round);
  StopWhereTheLogEnds(parts_);
}

void RoundPlayback::Tick() {
  if (!StepsLeft()) return;
  Form1& form1 = parts_.form1;
  // The crash timers due with Runner tick right after it, unless the fast finish holds them and
  // runs their frames itself.
  const std::array<bool, 4> growing = RingsGrowing(form1);
  form1.Runner.on_tick();
  if (!parts_.cycle.fast_finish.On()) RingFrames(form1, growing);
  StopWhereTheLogEnds(parts_);
}

void RoundPlayback::PlayToEnd() {
  while (StepsLeft()) Step();
  // If Runner was on but no step was left from the start, the loop never ran, and this call stops
  // the round.
  StopWhereTheLogEnds(parts_);
  RunOutRings();
}

void RoundPlayback::RunOutRings() {
  // A ring has ten frames at most; the bound only guards against a timer that never stops.
  for (int frame = 0; frame < 32; ++frame) {
    const std::array<bool, 4> growing = RingsGrowing(parts_.form1);
    bool any = false;
    for (bool g : growing) any = any || g;
    if (!any) return;
    RingFrames(parts_.form1, growing);
  }
}
