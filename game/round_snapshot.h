#pragma once
#include <array>

#include "game/computer_riders.h"
#include "game/round_parts.h"
#include "game/round_tape.h"
#include "model/player.h"

// Everything of a round's state but its arena's pixels, as it stands between two steps: the
// players and their scores, the step count, the round timer, the rings and their timers, the
// computer riders' memory, and where the tape stands. The rings' timers keep to the round timer's
// schedule, so whether each runs is all there is of their phase. The fast finish keeps nothing of
// its own: it follows from Runner and who is still riding. Saving into the same snapshot again
// allocates nothing.
class RoundSnapshot {
 public:
  void Save(const RoundParts& parts);
  void Restore(const RoundParts& parts) const;

  uint32_t step() const { return model_.Steps; }
  // A change was put into the log at `index`, among those this snapshot's tape had read: its
  // place moves on with the changes it had read.
  void ChangeInsertedBefore(size_t index) {
    if (tape_.next >= index) ++tape_.next;
  }

 private:
  RoundModel model_;
  bool runner_ = false;
  bool warten_ = false;
  std::array<bool, 4> rings_{};
  RoundTape::Position tape_;
  ComputerRiders::Memory riders_;
};
