#pragma once
#include <array>

#include "game/computer_riders.h"
#include "game/form1.h"
#include "model/player.h"
#include "input/steering.h"
#include "toolkit/sound_channel.h"

// One round step, the Timer event of Runner, and the end of a round. The arena's pixels are the
// whole playing field: a player crashes on any pixel that is not black.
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

 private:
  RoundModel& round_;
  Form1& form1_;
  DIModule::Steering steering_;
  ComputerRiders& riders_;
  toolkit::SoundChannel& loop_channel_;
  toolkit::SoundChannel& derez_channel_;
};
