/*
 * Keeps the whole game as it stood before watching and puts it back afterwards. This covers the
 * arena pixels, the model, the labels, the timers, the riders' brains and memory, and the tape
 * with its log. Keep must run before PutBack.
 */
#include "game/standing_game.h"

#include <memory>

void StandingGame::Set(toolkit::Timer& timer, const TimerState& state) {
  // The timer is switched off before its interval changes, then set to the kept enabled state.
  timer.SetEnabled(false);
  timer.SetInterval(state.interval_ms);
  timer.SetEnabled(state.enabled);
}

void StandingGame::Keep(const RoundParts& parts) {
  Form1& form1 = parts.form1;
  pixels_ = form1.arena.Pixels();
  fresh_ = form1.arena.Freshness();
  round_ = parts.round;
  for (int p = 1; p <= 4; ++p) {
    names_[p - 1] = form1.NameLabel(p).Text();
    scores_[p - 1] = form1.ScoreLabel(p).Text();
    rings_[p - 1] = Of(form1.CrashTimer(p));
  }
  // A fresh memory takes a copy of every brain, whatever seats the watched round fills.
  riders_ = {};
  parts.riders.Remember(riders_);
  runner_ = Of(form1.Runner);
  warten_ = Of(form1.Warten);
  tape_ = parts.cycle.step.tape();
}

void StandingGame::PutBack(const RoundParts& parts) {
  Form1& form1 = parts.form1;
  form1.arena.Load(pixels_, fresh_);
  parts.round = round_;
  for (int p = 1; p <= 4; ++p) {
    form1.NameLabel(p).SetText(names_[p - 1]);
    form1.ScoreLabel(p).SetText(scores_[p - 1]);
    const std::unique_ptr<ai::Brain>& brain = riders_.brains[p - 1];
    // A clone is seated, so the kept brain stays untouched and unowned by the riders.
    parts.riders.Seat(p, brain ? brain->Clone() : nullptr);
  }
  parts.riders.Recall(riders_);
  Set(form1.Runner, runner_);
  Set(form1.Warten, warten_);
  for (int p = 1; p <= 4; ++p) Set(form1.CrashTimer(p), rings_[p - 1]);
  // The whole tape is copied back: its log, position and flags.
  parts.cycle.step.tape() = tape_;
}
