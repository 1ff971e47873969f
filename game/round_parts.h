#pragma once
#include "game/computer_riders.h"
#include "game/form1.h"
#include "game/round_cycle.h"
#include "model/player.h"

// The objects a round is made of, as the Program owns them: what riding a round again from its
// log and stepping it back in time work on. The live game's own objects, so a round ridden again
// goes exactly as it went.
struct RoundParts {
  RoundModel& round;
  Form1& form1;
  RoundCycle& cycle;
  ComputerRiders& riders;
};
