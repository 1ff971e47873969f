#include "game/round_history.h"

#include <algorithm>
#include <string>

#include "game/round_interval.h"
#include "game/round_playback.h"

RoundHistory::RoundHistory(RoundParts parts, uint32_t checkpoint_every)
    : parts_(parts), every_(std::max<uint32_t>(1, checkpoint_every)) {}

RoundHistory::~RoundHistory() { parts_.form1.Picture1.SetUndoJournal(nullptr); }

void RoundHistory::Begin() {
  journal_.clear();
  checkpoints_.clear();
  parts_.form1.Picture1.SetUndoJournal(&journal_);
  checkpoints_.emplace_back();
  Save(checkpoints_.back());
}

void RoundHistory::Note() {
  if (checkpoints_.empty()) return;
  const uint32_t step = parts_.round.Steps;
  if (step < checkpoints_.back().step + every_) return;
  checkpoints_.emplace_back();
  Save(checkpoints_.back());
}

uint32_t RoundHistory::FirstStep() const {
  return checkpoints_.empty() ? 0 : checkpoints_.front().step;
}

void RoundHistory::Save(Checkpoint& checkpoint) const {
  const Form1& form1 = parts_.form1;
  checkpoint.step = parts_.round.Steps;
  checkpoint.journal_mark = journal_.size();
  checkpoint.model = parts_.round;
  checkpoint.runner = form1.Runner.Enabled();
  checkpoint.warten = form1.Warten.Enabled();
  for (int p = 1; p <= 4; ++p)
    checkpoint.rings[p - 1] = parts_.form1.CrashTimer(p).Enabled();
  checkpoint.tape = parts_.cycle.step.tape().position();
  parts_.riders.Remember(checkpoint.riders);
}

void RoundHistory::Restore(const Checkpoint& checkpoint) {
  Form1& form1 = parts_.form1;
  form1.Picture1.UndoTo(journal_, checkpoint.journal_mark);
  parts_.round = checkpoint.model;
  form1.Runner.SetEnabled(checkpoint.runner);
  form1.Warten.SetEnabled(checkpoint.warten);
  for (int p = 1; p <= 4; ++p) {
    toolkit::Timer& ring = form1.CrashTimer(p);
    if (!checkpoint.rings[p - 1]) {
      ring.SetEnabled(false);
    } else {
      // A ring's frames keep to the steps' schedule, as when it started.
      ring.EnableAlongside(form1.Runner);
    }
    const std::string score = std::to_string(parts_.round.PlayerOf(p).Score);
    if (form1.ScoreLabel(p).Text() != score) form1.ScoreLabel(p).SetText(score);
  }
  parts_.cycle.step.tape().SetPosition(checkpoint.tape);
  parts_.riders.Recall(checkpoint.riders);
}

bool RoundHistory::RewindTo(uint32_t s) {
  if (checkpoints_.empty() || s < checkpoints_.front().step || s > parts_.round.Steps)
    return false;
  // The last checkpoint at or before s; the ones after it go with the journal they marked.
  auto at = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), s,
                             [](uint32_t step, const Checkpoint& c) { return step < c.step; });
  --at;
  Restore(*at);
  checkpoints_.erase(at + 1, checkpoints_.end());
  RoundTape& tape = parts_.cycle.step.tape();
  // Back before the first step, the round's first step rides the same log again.
  if (parts_.round.Steps == 0) tape.TakenBack();
  RestepTo(s);
  return true;
}

void RoundHistory::RestepTo(uint32_t s) {
  RoundStep& step = parts_.cycle.step;
  RoundTape& tape = step.tape();
  const bool was_quiet = step.quiet;
  const bool was_live = tape.Live();
  step.quiet = true;
  tape.SetLive(false);
  while (parts_.round.Steps < s && parts_.form1.Runner.Enabled()) {
    RunInterval(parts_.form1, parts_.cycle.step_round);
    if (!was_live) StopWhereTheLogEnds(parts_);
    Note();
  }
  step.quiet = was_quiet;
  tape.SetLive(was_live);
}
