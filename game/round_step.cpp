#include "game/round_step.h"

#include <limits>
#include <string>
#include <utility>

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

RoundLog RoundStep::LogHead(std::string& problem) const {
  RoundLog log;
  log.speed_interval_ms = static_cast<int16_t>(form1_.Runner.Interval());
  log.ai_level = steering_.settings.AiLevel;
  log.computer_riders = steering_.settings.ComputerRiders;
  log.game_mode = round_.GameMode;
  log.player_count = round_.PlayerCount;
  log.keyboard_riders = round_.KeyboardRiders;
  for (int p = 1; p <= 4; ++p) {
    log.rider_levels[p - 1] = static_cast<uint8_t>(riders_.LevelOf(p));
    if (riders_.Rides(p) && log.rider_levels[p - 1] == 0)
      problem = "player " + std::to_string(p) + " rides a brain that no level makes";
    const Player& player = round_.PlayerOf(p);
    log.riders[p - 1] = {player.x, player.y, player.Direction, player.Alive, player.Score};
    // Only a round started after its rings were over can start again from its log.
    if (player.CrashRadius != 0 || form1_.CrashTimer(p).Enabled())
      problem = "player " + std::to_string(p) + "'s crash ring was still growing";
  }
  switch (form1_.arena.Freshness()) {
    case ArenaField::Fresh::kPads:
      log.arena = RoundLog::Arena::kPads;
      break;
    case ArenaField::Fresh::kClear:
      log.arena = RoundLog::Arena::kClear;
      break;
    case ArenaField::Fresh::kDrawnOn:
      problem = "the arena was drawn on before the first step";
      break;
  }
  if (problem.empty()) problem = CheckLog(log);
  return log;
}

void RoundStep::SteerByKeys(int p, uint32_t s) {
  if (!steering_.runner.Enabled()) return;
  // The held slots as steering reads them, keys and pad merged: what the log keeps.
  const uint8_t held = tape_.Held(p, s, [&] { return DIModule::HeldSlots(p, steering_); });
  const int turns = DIModule::TurnBySlots(held, round_.PlayerOf(p).Direction);
  if (quiet) return;
  for (int i = 0; i < turns; ++i) steering_.turn_channels[p - 1]->PlaySound(sounds::kTurn);
}

void RoundStep::StepRound() {
  // The round's own count says which step this is; the loop sound's flag only says whether the
  // sound runs, and whatever stops the sound leaves the riders' memory alone.
  const bool first_step = round_.Steps == 0;
  if (first_step && tape_.NewLogAtFirstStep()) {
    std::string problem;
    const RoundLog head = LogHead(problem);
    tape_.Record(head, std::move(problem));
  }
  const uint32_t step = ++round_.Steps;
  tape_.BeginStep(step);

  if (!round_.LoopStarted) {
    if (!quiet) loop_channel_.PlaySound(sounds::kLoop);
    // Set even when the sound failed: a silent round is still a round.
    round_.LoopStarted = true;
  }

  // A rider whose machine left an online round is out before anyone steers.
  for (const RoundLog::Leave& leave : tape_.log().leaves)
    if (leave.step == step) Crash(leave.player);

  // Every living player steers before anyone moves; a computer rider at the same moment, from
  // the arena as it stands.
  riders_.SeeArena(first_step);
  for (int p = 1; p <= 4; ++p) {
    if (!round_.PlayerOf(p).Alive) continue;
    if (riders_.Rides(p)) {
      if (riders_.SteerPlayer(p) && !quiet)
        steering_.turn_channels[p - 1]->PlaySound(sounds::kTurn);
    } else {
      SteerByKeys(p, step);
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
    if (form1_.arena.ReadPixel(player.x, player.y) != 0) Crash(p);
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
  tape_.EndStep(step);
}

void RoundStep::Crash(int p) {
  Player& player = round_.PlayerOf(p);
  if (!player.Alive) return;
  player.Alive = false;
  // The ring's frames follow the steps' own schedule, however late this step came.
  form1_.CrashTimer(p).EnableAlongside(form1_.Runner);
  if (!quiet) {
    derez_channel_.PlaySound(sounds::kDerez);
    // The rider's own pad feels its crash; a computer rider's seat has nobody to tell.
    if (!riders_.Rides(p)) steering_.pads.Rumble(p);
  }
}

void RoundStep::EndRound() {
  form1_.Runner.SetEnabled(false);
  StopLoop();
  form1_.Warten.SetEnabled(true);
}

void RoundStep::StopLoop() {
  if (!quiet) loop_channel_.StopAndRewind();
  round_.LoopStarted = false;
}
