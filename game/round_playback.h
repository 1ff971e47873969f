#pragma once
#include <cstdint>
#include <string>

#include "game/round_log.h"
#include "game/round_parts.h"

// A round ridden from its log stops where the log ends if it still runs there: it was stopped
// from outside at that step (the abort spot, a cap on its steps). Nothing happens to a round
// that records live, for which the log's end is only how far it has come.
void StopWhereTheLogEnds(const RoundParts& parts);

// A round ridden again from its log, on the round's own objects: its start set up, its keyboard
// riders' held slots read from the log, its computer riders riding again, every step and every
// ring frame as in the round that was played.
class RoundPlayback {
 public:
  explicit RoundPlayback(RoundParts parts) : parts_(parts) {}

  // The round as it stood before the log's first step, with Runner on. Returns why the log cannot
  // be ridden (CheckLog), or "" when the round is set up.
  std::string Start(const RoundLog& log);

  // Whether a step of the log is left: the round runs and has not played all of them.
  bool StepsLeft() const;
  // One interval: a step and the frames of the rings that were growing before it. When the log's
  // steps are all played and the round still runs, it is stopped there, as it was.
  void Step();
  // What Runner's tick does live, with the ring frames due with it: one interval at the normal
  // speed, ten in a fast finish.
  void Tick();
  // Every step left, then every crash ring to its end: the round as it stood once over.
  void PlayToEnd();
  // Frames of the rings still growing, until none is.
  void RunOutRings();

 private:
  RoundParts parts_;
};
