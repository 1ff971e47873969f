/*
 * Keeps a round's past as an undo journal fed by Picture1, plus checkpoints that each mark the
 * journal's length beside a snapshot. Begin must come first: until it runs there are no
 * checkpoints, so Note does nothing and RewindTo refuses. Note saves every recent_every steps and
 * thins old checkpoints; RewindTo undoes the journal to a checkpoint, restores it and rides
 * forward with RestepTo.
 */
#include "game/round_history.h"

#include <algorithm>

#include "game/round_interval.h"
#include "game/round_playback.h"

RoundHistory::RoundHistory(RoundParts parts, Spacing spacing) : parts_(parts), spacing_(spacing) {
  // A spacing of 0 becomes 1, so Thin never divides by zero.
  spacing_.recent_every = std::max<uint32_t>(1, spacing_.recent_every);
  spacing_.older_every = std::max<uint32_t>(1, spacing_.older_every);
}

// Detaches the journal so Picture1 stops writing into this object's vector.
RoundHistory::~RoundHistory() { parts_.form1.Picture1.SetUndoJournal(nullptr); }

void RoundHistory::Begin() {
  journal_.clear();
  checkpoints_.clear();
  thinned_ = 0;
  parts_.form1.Picture1.SetUndoJournal(&journal_);
  Save();
}

void RoundHistory::Note() {
  if (checkpoints_.empty()) return;
  const uint32_t step = parts_.round.Steps;
  // Due once recent_every steps have passed since the last checkpoint: with the last at 96 and
  // spacing 8, steps 97 to 103 return and 104 saves.
  if (step < checkpoints_.back().state.step() + spacing_.recent_every) return;
  Save();
  Thin();
}

void RoundHistory::Thin() {
  const uint32_t now = parts_.round.Steps;
  // The first checkpoint stays: the history goes back as far as it began.
  if (thinned_ == 0) thinned_ = 1;
  const uint32_t first = FirstStep();
  const auto stretch = [&](size_t i) {
    return (checkpoints_[i].state.step() - first) / spacing_.older_every;
  };
  // Of the old ones, the first of every older_every steps stays.
  while (thinned_ < checkpoints_.size() &&
         checkpoints_[thinned_].state.step() + spacing_.recent_steps < now) {
    // Only checkpoints older than recent_steps are examined. One is kept when it begins a new
    // stretch of older_every steps from the first: with first 0 and spacing 512, 512 is kept after
    // 504 and 520 is dropped. An erase leaves thinned_ on the next one.
    if (stretch(thinned_) != stretch(thinned_ - 1)) {
      ++thinned_;
    } else {
      checkpoints_.erase(checkpoints_.begin() + static_cast<std::ptrdiff_t>(thinned_));
    }
  }
}

void RoundHistory::ChangeInserted(size_t index, uint32_t step) {
  RoundTape& tape = parts_.cycle.step.tape();
  // The tape's read position moves only if the round already passed that step, and only if it
  // reads at or after index.
  if (parts_.round.Steps >= step) {
    RoundTape::Position position = tape.position();
    if (position.next >= index) ++position.next;
    tape.SetPosition(position);
  }
  for (Checkpoint& checkpoint : checkpoints_)
    if (checkpoint.state.step() >= step) checkpoint.state.ChangeInsertedBefore(index);
}

uint32_t RoundHistory::FirstStep() const {
  return checkpoints_.empty() ? 0 : checkpoints_.front().state.step();
}

void RoundHistory::Save() {
  checkpoints_.emplace_back();
  // Undoing the journal back to this length returns the arena to how it stood here.
  checkpoints_.back().journal_mark = journal_.size();
  checkpoints_.back().state.Save(parts_);
}

bool RoundHistory::RewindTo(uint32_t s) {
  // Steps beyond now are refused too: a rewind never moves forward.
  if (checkpoints_.empty() || s < FirstStep() || s > parts_.round.Steps) return false;
  // The last checkpoint at or before s; the ones after it go with the journal they marked.
  auto at =
      std::upper_bound(checkpoints_.begin(), checkpoints_.end(), s,
                       [](uint32_t step, const Checkpoint& c) { return step < c.state.step(); });
  // upper_bound finds the first checkpoint past s; one before it exists since s ≥ FirstStep. With
  // checkpoints 0, 512, 800, 808 and s 805, it lands on 808 and steps back to 800.
  --at;
  parts_.form1.Picture1.UndoTo(journal_, at->journal_mark);
  at->state.Restore(parts_);
  // The later checkpoints go, their journal entries having been undone; thinned_ is clamped to the
  // shorter vector.
  checkpoints_.erase(at + 1, checkpoints_.end());
  thinned_ = std::min(thinned_, checkpoints_.size());
  RoundTape& tape = parts_.cycle.step.tape();
  // Back before the first step, the round's first step rides the same log again.
  if (parts_.round.Steps == 0) tape.TakenBack();
  RestepTo(s);
  return true;
}

void RoundHistory::RestepTo(uint32_t s) {
  RoundStep& step = parts_.cycle.step;
  RoundTape& tape = step.tape();
  // quiet and live are restored after the ride, so a rewind leaves them as they were.
  const bool was_quiet = step.quiet;
  const bool was_live = tape.Live();
  step.quiet = true;
  tape.SetLive(false);
  // Ends early if Runner goes off, as when the round ends before s; Note keeps checkpoints along
  // the way.
  while (parts_.round.Steps < s && parts_.form1.Runner.Enabled()) {
    RunInterval(parts_.form1, parts_.cycle.step_round);
    if (!was_live) StopWhereTheLogEnds(parts_);
    Note();
  }
  step.quiet = was_quiet;
  tape.SetLive(was_live);
}
