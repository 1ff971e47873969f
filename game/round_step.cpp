#include "game/round_step.h"

#include <limits>
#include <string>
#include "model/sounds.h"

RoundStep::RoundStep(RoundModel& round, Form1& form1, DIModule::Steering steering,
                     ComputerRiders& riders, toolkit::SoundChannel& loop_channel,
                     toolkit::SoundChannel& derez_channel)
    : round_(round),
      form1_(form1),
      steering_(steering),
      riders_(riders),
      loop_channel_(loop_channel),
      derez_channel_(derez_channel) {}

namespace {

void Move(Player& player) {
  switch (player.Direction) {
    case kRight:
      ++player.x;
      break;
    case kDown:
      ++player.y;
      break;
    case kLeft:
      --player.x;
      break;
    case kUp:
      --player.y;
      break;
    default:
      break;  // an unknown direction stands still
  }
}

}  // namespace

void RoundStep::StepRound() {
  const bool first_step = !round_.LoopStarted;
  if (first_step) {
    loop_channel_.PlaySound(sounds::kLoop);
    // Set even when the sound failed: a silent round is still a round.
    round_.LoopStarted = true;
  }

  // Every living player steers before anyone moves; a computer rider at the same moment, from
  // the arena as it stands.
  riders_.SeeArena(first_step);
  for (int p = 1; p <= 4; ++p) {
    if (!round_.PlayerOf(p).Alive) continue;
    if (riders_.Rides(p)) {
      riders_.SteerPlayer(p);
    } else {
      DIModule::SteerPlayer(p, steering_);
    }
  }

  // Everyone moves before anyone is tested. A rider moves before it paints, so its start pixel
  // stays black: the gap behind each pad is kept on purpose (docs/quirks.md).
  const int count = round_.PlayerCount;
  for (int p = 1; p <= count && p <= 4; ++p) {
    Player& player = round_.PlayerOf(p);
    if (player.Alive) Move(player);
  }

  // Each test sees the field as the earlier players of this step left it: of two players
  // entering one free pixel the lower number paints it first and lives.
  for (int p = 1; p <= count && p <= 4; ++p) {
    Player& player = round_.PlayerOf(p);
    if (!player.Alive) continue;
    if (form1_.arena.ReadPixel(player.x, player.y) != 0) {
      player.Alive = false;
      form1_.CrashTimer(p).SetEnabled(true);
      derez_channel_.PlaySound(sounds::kDerez);
      // The rider's own pad feels its crash; a computer rider's seat has nobody to tell.
      if (!riders_.Rides(p)) steering_.pads.Rumble(p);
    }
    // The crash pixel takes the crashing player's colour too; outside the field nothing paints.
    form1_.arena.SetPixel(player.x, player.y, LookOf(p).color);
  }

  switch (round_.GameMode) {
    case SinglePlayer: {
      bool anyone = false;
      for (const Player& player : round_.players) anyone = anyone || player.Alive;
      if (!anyone) EndRound();
      break;
    }
    case MultiPlayer: {
      int alive = 0;
      int last = 0;
      for (int p = 1; p <= 4; ++p) {
        if (round_.PlayerOf(p).Alive) {
          ++alive;
          last = p;
        }
      }
      if (alive == 1) {
        Player& winner = round_.PlayerOf(last);
        // A score stops at the largest value it can hold rather than wrapping to negative.
        if (winner.Score < std::numeric_limits<int16_t>::max()) ++winner.Score;
        form1_.ScoreLabel(last).SetText(std::to_string(winner.Score));
        EndRound();
      } else if (alive == 0) {
        EndRound();
      }
      break;
    }
    default:
      break;
  }
}

void RoundStep::EndRound() {
  form1_.Runner.SetEnabled(false);
  StopLoop();
  form1_.Warten.SetEnabled(true);
}

void RoundStep::StopLoop() {
  loop_channel_.StopAndRewind();
  round_.LoopStarted = false;
}
