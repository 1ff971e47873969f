#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/round_parts.h"
#include "game/round_snapshot.h"
#include "toolkit/picture.h"

// A round's past, kept so that the round can step back in time: every pixel change of the arena
// in an undo journal, and a snapshot of everything else (RoundSnapshot) now and then. Going back
// to a step takes the arena back through the journal, the rest from the checkpoint at or before
// it, and rides the steps between again, silently, with the inputs the log holds.
//
// Checkpoints stand close together over the last moments (where a late input sends a round
// back) and far apart before (where a replay seeks): a snapshot with computer riders is some
// 35 KB, a pixel change 8 bytes.
//
// Whoever steps the round tells the history at every step (Note); a round ridden again by
// RoundPlayback or by RestepTo does.
class RoundHistory {
 public:
  struct Spacing {
    uint32_t recent_every = 8;    // steps between checkpoints over the last recent_steps
    uint32_t recent_steps = 400;  // two seconds at 5 ms a step
    uint32_t older_every = 512;   // steps between the checkpoints kept from before
  };

  RoundHistory(RoundParts parts, Spacing spacing);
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

  // A late change of step `step` was put into the log at `index`: the tape, and the checkpoints
  // at or after that step, read past it already (the round as played did not have it), so their
  // places in the log move on by one. Whoever puts it in goes back before it, unless it cannot
  // change the round (its rider was out by then).
  void ChangeInserted(size_t index, uint32_t step);

  // The first step the history can go back to.
  uint32_t FirstStep() const;
  size_t Checkpoints() const { return checkpoints_.size(); }
  size_t JournalEntries() const { return journal_.size(); }

 private:
  struct Checkpoint {
    size_t journal_mark = 0;
    RoundSnapshot state;
  };

  void Save();
  // Drops the checkpoints that have grown old, but those on the older spacing.
  void Thin();

  RoundParts parts_;
  Spacing spacing_;
  // Checkpoints before this one are old and thinned already.
  size_t thinned_ = 0;
  std::vector<toolkit::Picture::PixelUndo> journal_;
  std::vector<Checkpoint> checkpoints_;
};
