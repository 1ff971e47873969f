#pragma once
#include <array>
#include <string>

#include "game/computer_riders.h"
#include "game/form1.h"
#include "game/round_log.h"
#include "game/round_tape.h"
#include "model/player.h"
#include "input/steering.h"
#include "toolkit/sound_channel.h"

// One round step, the Timer event of Runner, and the end of a round. The arena's pixels are the
// whole playing field: a player crashes on any pixel that is not black. Every round is logged as
// it is played (its tape), so that it can be ridden again.
class RoundStep {
 public:
  RoundStep(RoundModel& round, Form1& form1, DIModule::Steering steering, ComputerRiders& riders,
            toolkit::SoundChannel& loop_channel, toolkit::SoundChannel& derez_channel);

  // Loop sound on the first step; every living player steers, then every one moves, then in
  // player order each is tested against the pixel it reached and paints it; last, the outcome.
  void StepRound();
  // Runner off, the loop sound stopped, and Warten on: the prompt returns two seconds later.
  void EndRound();
  // The loop sound stopped and rewound; the next step starts it again.
  void StopLoop();

  // Steps with no sound and no rumble: a stretch ridden again (stepping back in time, a replay
  // checked) is never heard twice. The round itself goes exactly as with them.
  bool quiet = false;

  // What the riders at this machine's keys and pads are read from.
  const DIModule::Steering& steering() const { return steering_; }

  // The log of the round under way (or of the last one), written and read at each step.
  RoundTape& tape() { return tape_; }
  const RoundTape& tape() const { return tape_; }

 private:
  // What the round is played with and how it stands before its first step; problem: why it
  // could not be ridden again from that, if so.
  RoundLog LogHead(std::string& problem) const;
  // Player p crashes where it stands: its ring starts, the crash is heard and felt.
  void Crash(int p);
  // Player p's turn by its keys and pad, as the tape gives them for step s.
  void SteerByKeys(int p, uint32_t s);

  RoundModel& round_;
  Form1& form1_;
  DIModule::Steering steering_;
  ComputerRiders& riders_;
  toolkit::SoundChannel& loop_channel_;
  toolkit::SoundChannel& derez_channel_;
  RoundTape tape_;
};
