/*
 * Holds the round log and the read position within it. Record starts a live log, PlayBack starts a
 * replayed one, BeginStep takes in each step's changes, and EndStep grows a live log.
 */
#include "game/round_tape.h"

#include <utility>

void RoundTape::Record(const RoundLog& head, std::string problem) {
  // Fed, the first step's changes are in the log already.
  std::vector<RoundLog::HeldChange> fed_changes;
  std::vector<RoundLog::Leave> fed_leaves;
  // When fed, the changes and leaves written before the first step are kept across the new head.
  if (fed_) {
    fed_changes = std::move(log_.changes);
    fed_leaves = std::move(log_.leaves);
  }
  log_ = head;
  log_.changes = std::move(fed_changes);
  log_.leaves = std::move(fed_leaves);
  // With steps at 0, Held reads step 1 from the keys and pads while the tape is live.
  log_.steps = 0;
  log_.final_hash = 0;
  problem_ = std::move(problem);
  position_ = {};
  live_ = true;
  taken_back_ = false;
  playback_pending_ = false;
}

void RoundTape::PlayBack(const RoundLog& log) {
  log_ = log;
  problem_.clear();
  position_ = {};
  live_ = false;
  taken_back_ = false;
  playback_pending_ = true;
}

bool RoundTape::NewLogAtFirstStep() {
  const bool rides_a_log = taken_back_ || playback_pending_;
  // The flag is cleared here, so only the first round after PlayBack rides the given log.
  playback_pending_ = false;
  return !rides_a_log;
}

void RoundTape::BeginStep(uint32_t s) {
  taken_back_ = false;
  // Every change due at or before step s is applied in order. For example, a change logged for
  // step 5 comes in at BeginStep(5). A player number outside 1 to 4 is skipped.
  while (position_.next < log_.changes.size() && log_.changes[position_.next].step <= s) {
    const RoundLog::HeldChange& change = log_.changes[position_.next++];
    if (change.player >= 1 && change.player <= 4) position_.held[change.player - 1] = change.held;
  }
}

void RoundTape::EndStep(uint32_t s) {
  if (live_ && s > log_.steps) log_.steps = s;
}
