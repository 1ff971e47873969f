/*
 * Saves and restores a round's state between two steps. Save copies the model, the timer flags,
 * the tape position and the riders' memory. Restore writes all of these back.
 */
#include "game/round_snapshot.h"

#include <string>

void RoundSnapshot::Save(const RoundParts& parts) {
  const Form1& form1 = parts.form1;
  model_ = parts.round;
  runner_ = form1.Runner.Enabled();
  warten_ = form1.Warten.Enabled();
  for (int p = 1; p <= 4; ++p) rings_[p - 1] = parts.form1.CrashTimer(p).Enabled();
  tape_ = parts.cycle.step.tape().position();
  parts.riders.Remember(riders_);
}

void RoundSnapshot::Restore(const RoundParts& parts) const {
  Form1& form1 = parts.form1;
  parts.round = model_;
  form1.Runner.SetEnabled(runner_);
  form1.Warten.SetEnabled(warten_);
  for (int p = 1; p <= 4; ++p) {
    toolkit::Timer& ring = form1.CrashTimer(p);
    // A ring that was idle in the snapshot is switched off, even if it is growing now.
    if (!rings_[p - 1]) {
      ring.SetEnabled(false);
    } else {
      // A ring's frames keep to the steps' schedule, as when it started.
      ring.EnableAlongside(form1.Runner);
    }
    const std::string score = std::to_string(parts.round.PlayerOf(p).Score);
    // The label is set only when its text differs, so an unchanged score is left alone.
    if (form1.ScoreLabel(p).Text() != score) form1.ScoreLabel(p).SetText(score);
  }
  // The position's next index and held slots make the replayed steps read the log's changes from
  // the same point again.
  parts.cycle.step.tape().SetPosition(tape_);
  parts.riders.Recall(riders_);
}
