#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/computer_riders.h"
#include "game/round_parts.h"
#include "game/round_tape.h"
#include "model/player.h"
#include "toolkit/picture.h"

// A round's past, kept so that the round can step back in time: every pixel change of the arena
// in an undo journal, and a checkpoint of everything else every few steps (the players, the
// rings and their timers, the computer riders' memory, the scores, the step count, the tape).
// Going back to a step takes the arena back through the journal, the rest from the checkpoint at
// or before it, and rides the steps between again, silently, with the inputs the log holds. The
// fast finish keeps nothing of its own: it follows from Runner and who is still riding.
//
// Whoever steps the round tells the history at every step (Note); a round ridden again by
// RoundPlayback or by RestepTo does.
class RoundHistory {
 public:
  // checkpoint_every: steps between two checkpoints (at least 1).
  RoundHistory(RoundParts parts, uint32_t checkpoint_every);
  ~RoundHistory();
  RoundHistory(const RoundHistory&) = delete;
  RoundHistory& operator=(const RoundHistory&) = delete;

  // Keeps the past from here on, forgetting any before: the round as it stands now is the first
  // checkpoint.
  void Begin();
  // The round stands between two steps: a checkpoint when one is due.
  void Note();
  // Takes the round back to step s, which must lie between the first checkpoint and now; false
  // (and nothing changed) otherwise. The steps after s are forgotten, the log keeps them.
  bool RewindTo(uint32_t s);
  // Rides the round on from where it stands to step s (or to its end), with no sound, reading
  // only the log.
  void RestepTo(uint32_t s);

  // The first step the history can go back to.
  uint32_t FirstStep() const;
  size_t Checkpoints() const { return checkpoints_.size(); }
  size_t JournalEntries() const { return journal_.size(); }

 private:
  struct Checkpoint {
    uint32_t step = 0;
    size_t journal_mark = 0;
    RoundModel model;
    bool runner = false;
    bool warten = false;
    std::array<bool, 4> rings{};
    RoundTape::Position tape;
    ComputerRiders::Memory riders;
  };

  void Save(Checkpoint& checkpoint) const;
  void Restore(const Checkpoint& checkpoint);

  RoundParts parts_;
  uint32_t every_;
  std::vector<toolkit::Picture::PixelUndo> journal_;
  std::vector<Checkpoint> checkpoints_;
};
